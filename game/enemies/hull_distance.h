// How far a point is from the helicopter's hull: the nearest point of the solid box
// colliders on the helicopter's own object (its body), not its origin. The origin sits
// under the middle of a body some 5 long and 1.5 wide, so a cockroach pressing its head
// against the side or the nose is 1 to 3 away from it; measured to the hull, touching is
// touching whatever the model's size.
//
// Callers: Enemy_AI::isPlayerInRange. A helicopter without an enabled solid box collider
// is measured to `origin` (csHellicopter::currentLocation) instead.
#pragma once

#include "engine/math/math.h"

namespace sky {

class GameObject;

float distanceToHull(const GameObject* helicopter, Vec3 point, Vec3 origin);

}  // namespace sky
