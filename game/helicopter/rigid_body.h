// The rigid body and collider the helicopter uses. Until the physics components are part of
// engine/physics, a stand-in with the same calls keeps the flight logic building (it
// applies no forces); the real header replaces it as soon as it exists.
#pragma once

#if __has_include("engine/physics/rigidbody.h")
#include "engine/physics/rigidbody.h"
#else
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace sky {

class Rigidbody : public Component {
  SKY_COMPONENT(Rigidbody)
 public:
  float mass() const { return 1; }
  Vec3 gravity() const { return Vec3(0, -9.81f, 0); }
  void addRelativeForce(Vec3) {}
  void setRotation(Quat q) { transform().setRotation(q); }
};

class Collider : public Component {
  SKY_COMPONENT(Collider)
};

}  // namespace sky
#endif
