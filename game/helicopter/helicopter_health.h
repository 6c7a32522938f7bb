// The class-wide fields of the helicopter's health component, which the flight model reads
// every step. Health, damage and death themselves are added to this class by the health
// work; until then the class carries only these fields and is not registered.
#pragma once

#include "engine/core/component.h"

namespace sky {

class csHellicopterHealth : public Component {
  SKY_COMPONENT(csHellicopterHealth)
 public:
  // True from a helicopter's death until the next helicopter is created; while set the
  // flight model, its published position and the engine sound are frozen.
  static inline bool isDead = false;
  // Lives left for the whole program run.
  static inline int currentLives = 0;
};

}  // namespace sky
