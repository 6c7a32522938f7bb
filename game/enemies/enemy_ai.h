// Enemy_AI: on the root of every cockroach, beside its navigation agent and animator.
// Patrols a ring of way points and chases the helicopter while the helicopter is down on
// a walkable surface, alive and closer than kChaseRange; after any chase it stands
// kPauseAfterChase seconds before patrolling again. Reads csHellicopter::currentLocation.
//
// Way points: scene data, or (for enemies the waves create) the ring of the respawn point
// they were created at, handed over by Enemy_Respawn. An enemy without way points stands
// where it is while not chasing.
//
// Callers: Enemy_Attack reads isChasing and isPlayerInRange(); Cucaracha_Projectile reads
// isChasing and disables this component before take-off.
#pragma once

#include <vector>

#include "engine/core/component.h"

namespace sky {

class Animator;
class NavMeshAgent;
class csHellicopter;

class Enemy_AI : public Component {
  SKY_COMPONENT(Enemy_AI)
 public:
  std::vector<Ref<GameObject>> patrolWayPoints;  // visited in order, then from the first again
  int wayPointIndex = 0;
  float patrolSpeed = 10;    // units per second, patrolling and chasing
  float patrolWaitTime = 3;  // seconds at each way point
  float patrolTimer = 0;
  float waitTimer = 0;  // seconds standing since a chase ended
  bool isChasing = false;
  bool waitTimeAfterChasing = false;
  Ref<NavMeshAgent> nav;
  Ref<Animator> anim;
  Ref<csHellicopter> helicopter;

  static constexpr float kChaseRange = 20;   // strictly closer than this
  static constexpr float kBiteRange = 1.5f;  // strictly closer than this
  static constexpr float kPauseAfterChase = 2;
  static constexpr float kChaseStoppingDistance = 1;
  static constexpr float kPatrolStoppingDistance = 3;

  void describe(Fields& f) override;
  void onCreate() override;
  void onFrame() override;

  // The helicopter's hull is closer than kBiteRange (Enemy_Attack, every frame of a chase).
  bool isPlayerInRange() const;

 private:
  void Init();
  void Chasing();
  void Patrolling();
  bool isPlayerInRangeOp() { return isPlayerInRange(); }
};

}  // namespace sky
