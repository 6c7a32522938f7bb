// The helicopter's hull as the cockroaches meet it: the solid box colliders on the
// helicopter's own object (its body), not its origin. The origin sits under the middle of
// a body some 5 long and 1.5 wide, so a cockroach pressing its head against the side or
// the nose is 1 to 3 away from it; measured to the hull, touching is touching whatever the
// model's size.
//
// Callers: Enemy_AI::isPlayerInRange (the bite range) and Enemy_AI's chase (it walks to
// the hull's nearest point, so the crowd gathers round the body instead of walking into it:
// the helicopter is no obstacle on the navigation mesh). A helicopter without an enabled
// solid box collider is met at `origin` (csHellicopter::currentLocation) instead.
#pragma once

#include "engine/math/math.h"

namespace sky {

class GameObject;

// The hull's point nearest to `point`; a point inside the hull is taken to the nearest of
// its sides (left, right, nose or tail).
Vec3 nearestHullPoint(const GameObject* helicopter, Vec3 point, Vec3 origin);
// Distance from `point` to the hull: 0 inside it.
float distanceToHull(const GameObject* helicopter, Vec3 point, Vec3 origin);

}  // namespace sky
