// Internal to engine/physics: what the world keeps per body, and glm <-> Bullet glue.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/physics_world.h"

namespace sky {

inline btVector3 toBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion toBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Vec3 toVec(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform toBt(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }

// Bullet shapes of trigger shapes carry this user index, so that compound collisions
// skip them (they are tested by physics_triggers.cpp instead). Every Bullet shape also
// carries its layer in user index 2 and the world's layer rows in its user pointer, so
// that compound collisions can leave out children whose layers do not collide.
constexpr int kTriggerShapeIndex = 1;
// A collision flag of our own (Bullet's end at bit 11): the body has trigger shapes.
constexpr int kHasTriggersFlag = 1 << 24;
// And: the body is quiet (PhysicsWorld::setQuiet).
constexpr int kQuietFlag = 1 << 25;

// One shape of a body: its description, the Bullet shape and where it sits in the body.
struct ShapeRecord {
  ShapeDesc desc;
  std::unique_ptr<btStridingMeshInterface> meshInterface;  // triangle meshes only
  // Empty when the data was unusable. Boxes, spheres and capsules are shared between
  // records alike in size, trigger flag and layer (PhysicsWorld::shareShape).
  std::shared_ptr<btCollisionShape> shape;
  btTransform local = btTransform::getIdentity();  // in the body's frame, Bullet's origin
  int layer = 0;  // what it collides and is found as: desc.layer, or the body's
  bool enabled = true;
  bool removed = false;  // a free slot, reused by the next addShape
  bool live() const { return enabled && !removed && shape; }
  bool trigger() const { return desc.isTrigger; }
  bool concave() const {
    return desc.type == ShapeType::TriangleMesh || desc.type == ShapeType::HeightField;
  }
};

// What every step touches comes first, within one cache line.
struct PhysicsWorld::Body {
  uint32_t slot = 0;
  uint32_t generation = 0;
  bool alive = false;
  bool enabled = true;
  bool inWorld = false;
  Motion motion = Motion::Dynamic;
  bool movePending = false;
  bool hasMovePosition = false;
  bool hasMoveRotation = false;
  bool hasOffset = false;    // see offset
  bool quiet = false;        // see PhysicsWorld::setQuiet
  bool hearsEnters = true;   // see PhysicsWorld::setHearing
  bool boundsStale = false;  // a kinematic body moved without its bounds refreshed
  Vec3 movePosition{0.0f, 0.0f, 0.0f};
  Quat moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
  // In place and next to the fields above: a move touches neighbouring cache lines only.
  std::optional<btRigidBody> rb;
  uint16_t solidShapes = 0;    // live shapes that collide
  uint16_t triggerShapes = 0;  // live trigger shapes
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  int layer = 0;
  // The step (PhysicsWorld::stepCount() while it runs) for which the body was last moved,
  // placed, reshaped or put into the world: trigger pairs of bodies that did not stir are
  // not tested again.
  long movedAt = -1;
  void* user = nullptr;
  std::vector<ShapeRecord> shapes;
  // The shape Bullet sees: one live shape placed at the body's origin is used as is,
  // anything else goes into a compound whose child i is shapes[childToShape[i]].
  // Shared by bodies whose live shapes are the same shared shapes placed alike (a crowd
  // of one kind has one); `compoundShared` until a child moves on its own, which gives
  // the body a copy of its own first.
  std::shared_ptr<btCompoundShape> compound;
  bool compoundShared = false;
  std::vector<uint16_t> childToShape;
  int directShape = -1;  // the shape used as is, when there is no compound
  // Bullet's transform is the body's pose times `offset`: a static body whose one shape
  // sits off its origin (every height field does) keeps that placement here rather than
  // in a compound, which would cost every contact with it an extra indirection.
  btTransform offset = btTransform::getIdentity();

  BodyId id() const { return BodyId{slot, generation}; }
  bool hasSolid() const { return solidShapes > 0; }
  bool hasTriggers() const { return triggerShapes > 0; }
  btTransform pose() const {
    return hasOffset ? rb->getWorldTransform() * offset.inverse() : rb->getWorldTransform();
  }
  btTransform bulletTransform(const btTransform& pose) const {
    return hasOffset ? pose * offset : pose;
  }
  // Where shape i lies in the world, given Bullet's transform `t` of the body.
  btTransform shapeWorld(const btTransform& t, size_t i) const {
    return compound ? t * shapes[i].local : t;
  }
  // The shape index that a contact or ray on Bullet child `child` names.
  int shapeOfChild(int child) const {
    if (!compound) return directShape;
    if (childToShape.size() == 1) return childToShape[0];  // concave children report triangles
    if (child >= 0 && child < static_cast<int>(childToShape.size())) return childToShape[child];
    return childToShape.empty() ? 0 : childToShape[0];
  }
};

inline PhysicsWorld::Body& PhysicsWorld::body(uint32_t slot) const {
  return chunks_[slot / kChunk][slot % kChunk];
}

// Marks between steps and at a step's start both name the step to come.
inline void PhysicsWorld::markMoved(Body& b) { b.movedAt = stepCount_; }

inline PhysicsWorld::Body* bodyOf(const btCollisionObject* o) {
  return static_cast<PhysicsWorld::Body*>(o->getUserPointer());
}

}  // namespace sky
