// csHellicopterHealth: the health of the player's helicopter, on its root object beside
// csHellicopter. Damage comes from the enemies' bites and blasts (TakeDamage); at zero the
// helicopter dies: one life is lost and the class-wide isDead freezes the flight model and
// the enemies until the next helicopter is created.
#pragma once

#include "engine/core/component.h"

namespace sky {

class csHellicopterHealth : public Component {
  SKY_COMPONENT(csHellicopterHealth)
 public:
  float currentHealth = 100;  // may go below zero

  // True from a helicopter's death until the next helicopter is created; while set the
  // flight model, its published position and the engine sound are frozen.
  static inline bool isDead = false;
  // Lives left for the whole program run: 3 at a game's start from the menu, -1 per death.
  static inline int currentLives = 0;

  void describe(Fields& f) override;
  void onCreate() override;

  // Called by the enemies' bites (5) and blasts (30). After death it lowers the health
  // and starts nothing.
  void TakeDamage(int amount);

 private:
  void Death();
};

}  // namespace sky
