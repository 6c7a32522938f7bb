/*
 * Gives a scene object's component control of one body in the scene's PhysicsWorld, reached
 * through the system it attaches to when enabled. Settings such as mass and drag are stored here
 * first and then passed on, so they survive without a world. Velocities and forces are not stored:
 * without a world, reads give zero and writes are dropped. Pose calls fall back to the object's
 * transform instead.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics_system.h"

namespace sky {

void Rigidbody::describe(Fields& f) {
  Component::describe(f);
  // These strings are the names used in scenes, so renaming one breaks scenes that already use it.
  f.field("mass", mass_);
  f.field("drag", drag_);
  f.field("angularDrag", angularDrag_);
  f.field("useGravity", useGravity_);
  f.field("isKinematic", isKinematic_);
}

void Rigidbody::onEnable() {
  if (PhysicsSystem* s = PhysicsSystem::of(scene())) s->attach(*this);
}

void Rigidbody::onDisable() {
  // Still null if onEnable found no physics system, so there is nothing to detach.
  if (system_) system_->detach(*this);
}

PhysicsWorld* Rigidbody::world() const { return system_ ? &system_->world() : nullptr; }

// Setters reach the world at once; fields written from outside at the next step.
void Rigidbody::setMass(float mass) {
  mass_ = mass;
  if (auto* w = world()) w->setMass(body_, mass);
  // Keeps the applied copy equal to the field; only a write that bypasses the setter leaves the
  // two different.
  appliedMass_ = mass;
}

void Rigidbody::setDrag(float drag) {
  drag_ = drag;
  if (auto* w = world()) w->setDrag(body_, drag);
  appliedDrag_ = drag;
}

void Rigidbody::setAngularDrag(float drag) {
  angularDrag_ = drag;
  if (auto* w = world()) w->setAngularDrag(body_, drag);
  appliedAngularDrag_ = drag;
}

void Rigidbody::setUseGravity(bool on) {
  useGravity_ = on;
  if (auto* w = world()) w->setUseGravity(body_, on);
  appliedGravity_ = on;
}

void Rigidbody::setKinematic(bool kinematic) {
  isKinematic_ = kinematic;
  if (auto* w = world()) w->setMotion(body_, kinematic ? Motion::Kinematic : Motion::Dynamic);
  appliedKinematic_ = kinematic;
}

Vec3 Rigidbody::gravity() const { return PhysicsWorld::gravity(); }

Vec3 Rigidbody::velocity() const {
  auto* w = world();
  return w ? w->velocity(body_) : Vec3(0.0f);
}

void Rigidbody::setVelocity(Vec3 v) {
  if (auto* w = world()) w->setVelocity(body_, v);
}

Vec3 Rigidbody::angularVelocity() const {
  auto* w = world();
  return w ? w->angularVelocity(body_) : Vec3(0.0f);
}

void Rigidbody::setAngularVelocity(Vec3 v) {
  if (auto* w = world()) w->setAngularVelocity(body_, v);
}

Vec3 Rigidbody::position() const {
  auto* w = world();
  return w ? w->position(body_) : gameObject().transform().position();
}

Quat Rigidbody::rotation() const {
  auto* w = world();
  return w ? w->rotation(body_) : gameObject().transform().rotation();
}

// The body and its transform move together, so the next sync sees no change.
void Rigidbody::setPosition(Vec3 p) {
  Transform& t = gameObject().transform();
  t.setPosition(p);
  if (auto* w = world()) {
    // Read back from the transform rather than taken from p, so body and synced copy match what
    // the transform reports.
    syncedPosition_ = t.position();
    w->setPose(body_, syncedPosition_, w->rotation(body_));
  }
}

void Rigidbody::setRotation(Quat q) {
  Transform& t = gameObject().transform();
  t.setRotation(q);
  if (auto* w = world()) {
    syncedRotation_ = t.rotation();
    w->setPose(body_, w->position(body_), syncedRotation_);
  }
}

void Rigidbody::addForce(Vec3 f) {
  if (auto* w = world()) w->addForce(body_, f);
}

void Rigidbody::addRelativeForce(Vec3 f) {
  if (auto* w = world()) w->addRelativeForce(body_, f);
}

void Rigidbody::addImpulse(Vec3 impulse) {
  if (auto* w = world()) w->addImpulse(body_, impulse);
}

void Rigidbody::addExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier) {
  if (auto* w = world()) w->addExplosionForce(body_, force, centre, radius, upwardsModifier);
}

void Rigidbody::addExplosionImpulse(float force, Vec3 centre, float radius, float upwardsModifier) {
  if (auto* w = world())
    w->addImpulse(body_, w->explosionForce(body_, force, centre, radius, upwardsModifier));
}

void Rigidbody::movePosition(Vec3 p) {
  if (auto* w = world()) {
    // The transform is left alone here, as the body only gets there in the next step.
    w->movePosition(body_, p);
    moved_ = true;
  } else {
    gameObject().transform().setPosition(p);
  }
}

void Rigidbody::moveRotation(Quat q) {
  if (auto* w = world()) {
    w->moveRotation(body_, q);
    moved_ = true;
  } else {
    gameObject().transform().setRotation(q);
  }
}

}  // namespace sky
