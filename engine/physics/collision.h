// What contact callbacks and queries hand to components: a collision with its contact
// points, and a ray hit. Both name colliders, which stay valid until the end of the frame
// in which they are destroyed (keep a Ref<Collider> to hold one longer).
#pragma once

#include <array>

#include "engine/math/types.h"

namespace sky {

class Collider;
class GameObject;
class Rigidbody;

struct CollisionContact {
  Vec3 point{0.0f, 0.0f, 0.0f};   // on the surface of the other collider
  Vec3 normal{0.0f, 0.0f, 0.0f};  // unit, from the other collider towards this one
  float separation = 0.0f;        // negative while the two overlap
};

// Given to Component::onCollisionEnter of the components of both objects of a contact.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  Collider* thisCollider = nullptr;  // the collider of the object receiving the call
  Rigidbody* rigidbody = nullptr;    // the other collider's rigid body; nullptr when static
  int count = 0;
  std::array<CollisionContact, 4> contacts{};

  GameObject* gameObject() const;  // the other collider's object
  int contactCount() const { return count; }
  const CollisionContact& contact(int i) const { return contacts[i]; }
};

struct RaycastHit {
  Vec3 point{0.0f, 0.0f, 0.0f};
  Vec3 normal{0.0f, 0.0f, 0.0f};  // of the surface hit, facing the ray's origin
  float distance = 0.0f;
  Collider* collider = nullptr;

  GameObject* gameObject() const;
  Rigidbody* rigidbody() const;  // the collider's rigid body; nullptr when static
};

}  // namespace sky
