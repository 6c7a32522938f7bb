// Enemy_Health: on the root object of every enemy, beside its navigation agent, animator,
// collider and rigid body. Holds the hit points and ends the enemy in one of three ways:
//   Death        (health at or below 0 from TakeDamage) die animation, score, the body
//                sinks 10 s later and is removed 2 s after that;
//   Collisioned  (the flying cockroach's own explosion) die animation, no score, removal
//                left to the caller;
//   Kill         (left the world, or an exploded flyer cleared away) removed at once.
// Callers: the machine gun and the missile (TakeDamage, then read isDead), the flying
// cockroach (Collisioned, Kill), the world limits (Kill).
//
// The body is kinematic while the enemy is alive (the agent walks it) and its collider a
// trigger, so that a crowd of walking cockroaches does not shove a landed helicopter
// about; Death makes it dynamic and solid so that the killing blow can throw it, it rests
// on the ground, and it sinks once its collider is a trigger again.
#pragma once

#include "engine/core/component.h"

namespace sky {

class Animator;
class Collider;
class NavMeshAgent;
class Rigidbody;
class ScoreManager;

class Enemy_Health : public Component {
  SKY_COMPONENT(Enemy_Health)
 public:
  int startingHealth = 100;
  int currentHealth = 0;  // set to startingHealth at creation; may go below zero
  int scoreValue = 10;
  bool isDead = false;  // set by every way of ending, never cleared
  Ref<ScoreManager> scoreManager;
  Ref<NavMeshAgent> nav;
  Ref<Animator> anim;
  Ref<Collider> collider;
  Ref<Rigidbody> rb;

  // Seconds from the fatal hit to the collider turning into a trigger, then to removal.
  static constexpr float kSinkDelay = 10.0f;
  static constexpr float kRemoveDelay = 2.0f;

  void describe(Fields& f) override;
  // Finds the score counter by tag and takes the partners of its own object.
  void onCreate() override;

  // No effect once dead. Sets the body's angular drag to 0 on every hit that counts.
  void TakeDamage(int amount);
  void Collisioned();
  void Kill();
  // currentHealth x 100 / startingHealth, truncated toward zero; 0 when startingHealth is 0.
  int GetHealthPercentage() const;

 private:
  void Death();
  Routine StartSinking();
  // The first child goes to the default layer, so the auto-aim stops seeing the body.
  void DropFirstChildLayer();
  void SetAngularDragZero();
  int GetHealthPercentageOp() { return GetHealthPercentage(); }
};

}  // namespace sky
