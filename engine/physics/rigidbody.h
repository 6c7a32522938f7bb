// Rigidbody: makes its object a simulated body. Its colliders (on the object and below
// it, up to another Rigidbody) are its shapes; its centre of mass is the object's origin.
//
// Fields (scene names): "mass" (kg), "drag" and "angularDrag" (per second: each step the
// velocity is multiplied by 1 / (1 + drag * dt)), "useGravity", "isKinematic" (moved by
// the game only, pushing others). Written fields take effect at the next physics step.
//
// Who calls what, and when: components apply forces and moves in their physics step
// (Component::onPhysicsStep); the scene's PhysicsSystem then steps the world and writes
// the body's pose to the transform. Forces are continuous (newtons, for that one step);
// movePosition/moveRotation take effect in the next step (a kinematic body travels there
// and pushes what is in the way); setPosition/setRotation and writes to the transform
// place the body at once. Before the component is enabled, forces are dropped and
// placements go to the transform.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/physics/physics_world.h"

namespace sky {

class Collider;
class PhysicsSystem;

class Rigidbody : public Component {
  SKY_COMPONENT(Rigidbody)
 public:
  void describe(Fields& f) override;
  void onEnable() override;
  void onDisable() override;

  float mass() const { return mass_; }
  void setMass(float mass);
  float drag() const { return drag_; }
  void setDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on);
  bool isKinematic() const { return isKinematic_; }
  void setKinematic(bool kinematic);
  // The world's gravity acceleration, (0, -9.81, 0).
  Vec3 gravity() const;

  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  Vec3 angularVelocity() const;  // radians per second
  void setAngularVelocity(Vec3 w);
  Vec3 position() const;
  Quat rotation() const;
  void setPosition(Vec3 p);
  void setRotation(Quat q);

  void addForce(Vec3 worldForce);
  void addRelativeForce(Vec3 bodyForce);  // in the body's own axes
  void addImpulse(Vec3 worldImpulse);     // changes the velocity at once
  // See PhysicsWorld::explosionForce for the formula.
  void addExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier = 0);
  // The same blast delivered at once as an impulse (newton-seconds): a force of a few
  // hundred lifts no body of a hundred kilograms, the impulse throws it.
  void addExplosionImpulse(float force, Vec3 centre, float radius, float upwardsModifier = 0);
  void movePosition(Vec3 p);
  void moveRotation(Quat q);

  // Its body in the scene's PhysicsWorld (none while the component is disabled).
  BodyId body() const { return body_; }

 private:
  friend class PhysicsSystem;
  PhysicsWorld* world() const;

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;

  PhysicsSystem* system_ = nullptr;  // set while the body is in the world
  BodyId body_;
  int index_ = -1;                    // in the system's list of rigid bodies
  std::vector<Collider*> colliders_;  // its shapes
  bool moved_ = false;                // a move is due in the next step
  // What the world was last given, and where the transform was last synced.
  float appliedMass_ = 1.0f, appliedDrag_ = 0.0f, appliedAngularDrag_ = 0.05f;
  bool appliedGravity_ = true, appliedKinematic_ = false;
  int appliedLayer_ = 0;
  Vec3 syncedPosition_{0.0f};
  Quat syncedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  uint64_t syncedStamp_ = 0;                 // the transform's changeStamp at the last sync
  uint64_t syncedSubtree_ = 0;               // its subtreeStamp when its colliders were last synced
  Vec3 syncedScale_{1.0f};                   // and its scale then
  uint8_t appliedHearing_ = kTriggerEvents;  // PhysicsWorld::setHearing as last told
};

}  // namespace sky
