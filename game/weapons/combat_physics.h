// The weapons' view of the physics: a shot's ray and its hit, the colliders around a
// point, and the push of an explosion on the nearest body at or above a collider. Thin
// over the scene's physics; kept in one place so every weapon queries the same way.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/math/math.h"

namespace sky {

class Collider;
class GameObject;
class Rigidbody;
class Scene;

struct ShotRay {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f};
};

// A copy of a ray hit that outlives the query (impact routines keep their own).
struct ShotHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
  Ref<Collider> collider;
  // The hit collider's object; nullptr when nothing was hit or it is gone.
  GameObject* object() const;
};

// The nearest collider on a layer of `layerMask` along the ray within `maxDistance`.
bool castShot(Scene& scene, const ShotRay& ray, float maxDistance, uint32_t layerMask,
              ShotHit& hit);
// Every collider touching the sphere, on every layer, in the order the query gives them.
// `found` is cleared first; its storage is reused.
void collidersInSphere(Scene& scene, Vec3 centre, float radius, std::vector<Ref<Collider>>& found);
// The nearest rigid body on the collider's object or above it; nullptr when none.
Rigidbody* bodyAtOrAbove(Collider& collider);
// An explosion as a continuous force on `body` (nothing for a null body).
void pushBody(Rigidbody* body, float force, Vec3 centre, float radius, float upwardsModifier);

}  // namespace sky
