/*
 * Moves an enemy either round its ring of way points or towards the helicopter, choosing anew
 * every frame. onCreate caches the agent and animator and looks the helicopter up; onFrame repeats
 * that lookup whenever the reference is empty, and reaches Chasing or Patrolling only with a
 * helicopter and an enabled agent. The two share waitTimeAfterChasing and waitTimer: a chase arms
 * the pause, and patrolling has to run it out before the enemy walks again.
 */
#include "game/enemies/enemy_ai.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/nav/nav_components.h"
#include "game/enemies/hull_distance.h"
#include "game/helicopter/helicopter.h"
#include "game/helicopter/helicopter_health.h"
#include "game/helicopter/helicopter_lookup.h"

namespace sky {

void Enemy_AI::describe(Fields& f) {
  Component::describe(f);
  f.field("patrolWayPoints", patrolWayPoints);
  f.field("wayPointIndex", wayPointIndex);
  f.field("patrolSpeed", patrolSpeed);
  f.field("patrolWaitTime", patrolWaitTime);
  f.field("patrolTimer", patrolTimer);
  f.field("waitTimer", waitTimer);
  f.field("isChasing", isChasing);
  f.field("waitTimeAfterChasing", waitTimeAfterChasing);
  f.field("nav", nav);
  f.field("anim", anim);
  f.field("helicopter", helicopter);
  f.op("isPlayerInRange", this, &Enemy_AI::isPlayerInRangeOp);
}

void Enemy_AI::onCreate() {
  if (auto* agent = gameObject().getComponent<NavMeshAgent>()) nav = agent->selfRef<NavMeshAgent>();
  if (auto* a = gameObject().getComponent<Animator>()) anim = a->selfRef<Animator>();
  Init();
}

void Enemy_AI::Init() {
  GameObject* player = findLivePlayer(scene());
  auto* flight = player ? player->getComponent<csHellicopter>() : nullptr;
  helicopter = flight ? flight->selfRef<csHellicopter>() : Ref<csHellicopter>();
}

// Measured to the helicopter's hull: a cockroach at its side is touching it, however far
// the helicopter's origin is (see hull_distance.h).
bool Enemy_AI::isPlayerInRange() const {
  const csHellicopter* flight = helicopter.get();
  return distanceToHull(flight ? &flight->gameObject() : nullptr, transform().position(),
                        csHellicopter::currentLocation) < kBiteRange;
}

void Enemy_AI::onFrame() {
  csHellicopter* flight = helicopter.get();
  if (!flight) {
    // This frame is spent on the lookup; a helicopter found here is acted on from the next one.
    Init();
    return;
  }
  NavMeshAgent* agent = nav.get();
  // Comes before the agent's enabled check, so the animator still receives a speed while the agent
  // is switched off.
  if (Animator* a = anim.get()) a->setFloat("speed", agent ? magnitude(agent->velocity()) : 0.0f);
  if (!agent || !agent->isActiveAndEnabled()) return;
  // Measured to currentLocation, not to the hull as in isPlayerInRange().
  const bool near = distance(csHellicopter::currentLocation, transform().position()) < kChaseRange;
  if (flight->isPlayerGrounded && near && !csHellicopterHealth::isDead)
    Chasing();
  else
    Patrolling();
}

void Enemy_AI::Chasing() {
  isChasing = true;
  waitTimeAfterChasing = true;
  // Zeroed on every frame of the chase, so the pause is counted from the chase's last frame.
  waitTimer = 0;
  NavMeshAgent& agent = *nav.get();
  // Patrolling may have left the agent at speed 0, in the pause or at a way point.
  agent.setSpeed(patrolSpeed);
  agent.setStoppingDistance(kChaseStoppingDistance);
  // To the body's nearest point rather than its origin: the crowd gathers round the hull
  // within bite range instead of walking into it (see hull_distance.h).
  const csHellicopter* flight = helicopter.get();
  agent.setDestination(nearestHullPoint(flight ? &flight->gameObject() : nullptr,
                                        transform().position(), csHellicopter::currentLocation));
}

void Enemy_AI::Patrolling() {
  isChasing = false;
  NavMeshAgent& agent = *nav.get();
  if (waitTimeAfterChasing) {
    // Stands on its old destination until the pause is over.
    agent.setSpeed(0);
    waitTimer += engine().time.deltaTime;
    // The frame that completes the pause still returns: with frames of 0.5 s the fourth one ends
    // it and the fifth walks.
    if (waitTimer >= kPauseAfterChase) waitTimeAfterChasing = false;
    return;
  }
  if (patrolWayPoints.empty()) {
    agent.setSpeed(0);
    return;
  }
  if (wayPointIndex < 0 || wayPointIndex >= static_cast<int>(patrolWayPoints.size()))
    wayPointIndex = 0;  // a scene value out of the ring
  agent.setStoppingDistance(kPatrolStoppingDistance);
  if (GameObject* point = patrolWayPoints[wayPointIndex].get())
    agent.setDestination(point->transform().position());
  // Arrival means less than 3 units left. patrolTimer is cleared only on moving to the next point,
  // so a wait cut short by a chase resumes where it stopped.
  if (agent.remainingDistance() < agent.stoppingDistance()) {
    patrolTimer += engine().time.deltaTime;
    if (patrolTimer >= patrolWaitTime) {
      // Wraps round the ring: with four points, index 3 gives (3 + 1) % 4 = 0. The speed is left
      // alone here; a later frame raises it once the new destination is found to lie beyond the
      // stopping distance.
      wayPointIndex = (wayPointIndex + 1) % static_cast<int>(patrolWayPoints.size());
      patrolTimer = 0;
    } else {
      agent.setSpeed(0);
    }
  } else {
    agent.setSpeed(patrolSpeed);
  }
}

}  // namespace sky
