/*
 * Wraps the scene's physics queries and turns the raw colliders they return into handles, so a
 * weapon can keep a result over several frames and notice when the collider is gone. Both queries
 * look the physics system up on each call and find nothing in a scene without one.
 */
#include "game/weapons/combat_physics.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace sky {

GameObject* ShotHit::object() const {
  Collider* c = collider.get();
  return c ? &c->gameObject() : nullptr;
}

bool castShot(Scene& scene, const ShotRay& ray, float maxDistance, uint32_t layerMask,
              ShotHit& hit) {
  PhysicsSystem* physics = PhysicsSystem::of(scene);
  if (!physics) return false;
  RaycastHit h;
  // `hit` is written only past this test, so a miss leaves the caller's earlier values in it.
  if (!physics->raycast(ray.origin, ray.direction, h, maxDistance, layerMask) || !h.collider)
    return false;
  hit.point = h.point;
  hit.normal = h.normal;
  hit.distance = h.distance;
  hit.collider = h.collider->selfRef<Collider>();
  return true;
}

void collidersInSphere(Scene& scene, Vec3 centre, float radius, std::vector<Ref<Collider>>& found) {
  // Cleared before the physics check, so an early return gives an empty list and not the previous
  // result.
  found.clear();
  PhysicsSystem* physics = PhysicsSystem::of(scene);
  if (!physics) return;
  // The query's own list is reused from call to call; the weapons keep handles.
  static thread_local std::vector<Collider*> raw;
  physics->overlapSphere(centre, radius, raw);
  for (Collider* c : raw) found.push_back(c->selfRef<Collider>());
}

Rigidbody* bodyAtOrAbove(Collider& collider) {
  // The collider's attached body wins; the search up the parents is the fallback.
  if (Rigidbody* body = collider.attachedRigidbody()) return body;
  return collider.gameObject().getComponentInParent<Rigidbody>();
}

void pushBody(Rigidbody* body, float force, Vec3 centre, float radius, float upwardsModifier) {
  if (body) body->addExplosionForce(force, centre, radius, upwardsModifier);
}

}  // namespace sky
