// PhysicsWorld: the shapes of bodies, the collision shape Bullet sees, and mass.
#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/body_record.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/shape_geometry.h"

namespace sky {

namespace {

bool isIdentity(const btTransform& t) {
  return t.getOrigin() == btVector3(0, 0, 0) && t.getBasis() == btMatrix3x3::getIdentity();
}

// Everything but the placement: two such descriptions make the same Bullet shape.
bool sameGeometry(const ShapeDesc& a, const ShapeDesc& b) {
  return a.type == b.type && a.halfExtents == b.halfExtents && a.radius == b.radius &&
         a.height == b.height && a.axis == b.axis && a.mesh == b.mesh &&
         a.heightField == b.heightField && a.isTrigger == b.isTrigger && a.layer == b.layer &&
         a.user == b.user;
}

}  // namespace

static btVector3 inertiaOf(const PhysicsWorld::Body& b);

// ---------------------------------------------------------------- shapes

namespace {
PhysicsWorld::Body* withShape(PhysicsWorld::Body* b, int shape) {
  return b && shape >= 0 && shape < static_cast<int>(b->shapes.size()) && !b->shapes[shape].removed
             ? b
             : nullptr;
}
}  // namespace

// Builds the Bullet shape of record `index`; an unusable one stays in place, never live.
void PhysicsWorld::buildRecord(Body& b, ShapeRecord& r, int index) {
  std::string error;
  if (r.desc.layer < -1 || r.desc.layer >= kLayerCount) {
    error += "layer " + std::to_string(r.desc.layer) + " is outside 0..31; the body's is used; ";
    r.desc.layer = -1;
  }
  r.layer = r.desc.layer >= 0 ? r.desc.layer : b.layer;
  buildShape(r, error);
  bool concaveElsewhere = false;
  int others = 0;
  for (size_t i = 0; i < b.shapes.size(); ++i) {
    const ShapeRecord& o = b.shapes[i];
    if (static_cast<int>(i) == index || o.removed || !o.shape) continue;
    ++others;
    concaveElsewhere = concaveElsewhere || o.concave();
  }
  if (r.shape &&
      ((r.concave() && (b.motion != Motion::Static || others > 0)) || concaveElsewhere)) {
    error += "a triangle mesh or height field must be the only shape of a static body; ";
    r.shape.reset();
    r.meshInterface.reset();
  }
  shareShape(r);
  tagShape(r);
  if (!error.empty() && log_) log_->error("physics: shape " + std::to_string(index) + ": " + error);
}

// Boxes, spheres and capsules alike in size, trigger flag and layer are one Bullet shape
// (Bullet shapes are read-only to the bodies using them): a crowd of one kind of object
// shares a handful. Triangle meshes and height fields belong to one static body each.
void PhysicsWorld::shareShape(ShapeRecord& r) {
  if (!r.shape || r.concave()) return;
  const ShapeDesc& d = r.desc;
  for (float v : {d.halfExtents.x, d.halfExtents.y, d.halfExtents.z, d.radius, d.height})
    if (!std::isfinite(v)) return;  // not a key a map can order
  std::weak_ptr<btCollisionShape>& slot =
      sharedShapes_[{static_cast<int>(d.type), d.halfExtents.x, d.halfExtents.y, d.halfExtents.z,
                     d.radius, d.height, static_cast<int>(d.axis), d.isTrigger, r.layer}];
  if (auto same = slot.lock())
    r.shape = std::move(same);
  else
    slot = r.shape;
}

// The compound of `on` (live shapes of b, in order) placed as they are: one shared by every
// body whose shapes are the same shared ones placed alike.
std::shared_ptr<btCompoundShape> PhysicsWorld::sharedCompound(const Body& b,
                                                              const std::vector<int>& on) {
  std::vector<uint64_t> key;
  key.reserve(on.size() * 13);
  for (int i : on) {
    const ShapeRecord& r = b.shapes[i];
    key.push_back(reinterpret_cast<uintptr_t>(r.shape.get()));
    const btMatrix3x3& m = r.local.getBasis();
    const btVector3& o = r.local.getOrigin();
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) key.push_back(std::bit_cast<uint32_t>(float(m[row][col])));
    for (int k = 0; k < 3; ++k) key.push_back(std::bit_cast<uint32_t>(float(o[k])));
  }
  std::weak_ptr<btCompoundShape>& slot = sharedCompounds_[std::move(key)];
  if (auto same = slot.lock()) return same;
  auto made = std::make_shared<btCompoundShape>(on.size() > 8, static_cast<int>(on.size()));
  for (int i : on) made->addChildShape(b.shapes[i].local, b.shapes[i].shape.get());
  slot = made;
  return made;
}

void PhysicsWorld::tagShape(ShapeRecord& r) {
  if (!r.shape) return;
  r.shape->setUserIndex(r.trigger() ? kTriggerShapeIndex : -1);
  r.shape->setUserIndex2(r.layer);
  r.shape->setUserPointer(layerRows_.data());
}

// A shape of a compound body that only moved: its child placement changes in place, so a
// child collider carried along by an animation costs no new Bullet shapes. False when the
// shape must be built anew.
bool PhysicsWorld::placeShape(Body& b, int shape, const ShapeDesc& desc) {
  ShapeRecord& r = b.shapes[shape];
  if (!b.compound || !r.live() || !sameGeometry(r.desc, desc)) return false;
  const auto child = std::find(b.childToShape.begin(), b.childToShape.end(), shape);
  if (child == b.childToShape.end()) return false;
  if (b.compoundShared) {
    if (b.compound.use_count() > 1) {
      // Others use this compound as it is: the body moves its child in a copy of its own.
      auto own = std::make_shared<btCompoundShape>(b.compound->getNumChildShapes() > 8,
                                                   b.compound->getNumChildShapes());
      for (int i = 0; i < b.compound->getNumChildShapes(); ++i)
        own->addChildShape(b.compound->getChildTransform(i), b.compound->getChildShape(i));
      b.compound = std::move(own);
      b.rb->setCollisionShape(b.compound.get());
      if (b.inWorld)
        bullet().getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
            b.rb->getBroadphaseHandle(), bullet().getDispatcher());
    } else {
      // Its own already: it changes in place, and is no longer offered to others.
      std::erase_if(sharedCompounds_, [&](const auto& e) { return e.second.lock() == b.compound; });
    }
    b.compoundShared = false;
  }
  std::string error;
  const btTransform local = shapePlacement(desc, error);
  if (!error.empty()) return false;  // the full path reports it
  r.desc.position = desc.position;
  r.desc.rotation = desc.rotation;
  r.local = local;
  b.compound->updateChildTransform(static_cast<int>(child - b.childToShape.begin()), local, true);
  btRigidBody& rb = *b.rb;
  if (b.motion == Motion::Dynamic) {
    rb.setMassProps(b.mass, inertiaOf(b));
    rb.updateInertiaTensor();
    rb.activate(true);
  }
  if (b.inWorld) bullet().updateSingleAabb(&rb);
  markMoved(b);
  return true;
}

int PhysicsWorld::addShape(BodyId id, const ShapeDesc& desc) {
  Body* b = find(id);
  if (!b) return -1;
  int index = 0;
  while (index < static_cast<int>(b->shapes.size()) && !b->shapes[index].removed) ++index;
  if (index >= static_cast<int>(kMaxShapes)) {
    if (log_) log_->error("physics: a body has at most " + std::to_string(kMaxShapes) + " shapes");
    return -1;
  }
  if (index == static_cast<int>(b->shapes.size())) {
    // Most bodies have a few shapes: room for exactly those (a crowd's bodies add up).
    if (b->shapes.size() < 4) b->shapes.reserve(b->shapes.size() + 1);
    b->shapes.emplace_back();
  }
  ShapeRecord& r = b->shapes[index];
  r = ShapeRecord{};
  r.desc = desc;
  buildRecord(*b, r, index);
  if (!r.shape) {
    r.removed = true;
    return -1;
  }
  rebuildShape(*b);
  reinsert(*b);
  return index;
}

void PhysicsWorld::removeShape(BodyId id, int shape) {
  Body* b = withShape(find(id), shape);
  if (!b) return;
  if (b->inWorld) forgetPairs(b->slot, shape);
  b->shapes[shape] = ShapeRecord{};
  b->shapes[shape].removed = true;
  rebuildShape(*b);
  reinsert(*b);
}

void PhysicsWorld::setShape(BodyId id, int shape, const ShapeDesc& desc) {
  Body* b = withShape(find(id), shape);
  if (!b || placeShape(*b, shape, desc)) return;
  ShapeRecord& r = b->shapes[shape];
  // The old Bullet shape stays alive until the body no longer refers to it.
  std::shared_ptr<btCollisionShape> oldShape = std::move(r.shape);
  std::unique_ptr<btStridingMeshInterface> oldMesh = std::move(r.meshInterface);
  ShapeDesc oldDesc = std::move(r.desc);
  r.desc = desc;
  buildRecord(*b, r, shape);
  if (!r.shape && b->inWorld) forgetPairs(b->slot, shape);
  rebuildShape(*b);
  reinsert(*b);
}

void PhysicsWorld::setShapeEnabled(BodyId id, int shape, bool enabled) {
  Body* b = withShape(find(id), shape);
  if (!b) return;
  ShapeRecord& r = b->shapes[shape];
  if (!r.shape || r.enabled == enabled) return;
  if (!enabled && b->inWorld) forgetPairs(b->slot, shape);
  r.enabled = enabled;
  rebuildShape(*b);
  reinsert(*b);
}

bool PhysicsWorld::isShapeEnabled(BodyId id, int shape) const {
  const Body* b = withShape(find(id), shape);
  return b && b->shapes[shape].live();
}

bool PhysicsWorld::isShapeTrigger(BodyId id, int shape) const {
  const Body* b = withShape(find(id), shape);
  return b && b->shapes[shape].trigger();
}

int PhysicsWorld::shapeLayer(BodyId id, int shape) const {
  const Body* b = withShape(find(id), shape);
  return b ? b->shapes[shape].layer : 0;
}

int PhysicsWorld::shapeCount(BodyId id) const {
  const Body* b = find(id);
  return b ? static_cast<int>(b->shapes.size()) : 0;
}

void* PhysicsWorld::shapeUser(BodyId id, int shape) const {
  const Body* b = withShape(find(id), shape);
  return b ? b->shapes[shape].desc.user : nullptr;
}

// Gives the rigid body the collision shape of its live shapes.
void PhysicsWorld::rebuildShape(Body& b) {
  std::vector<int>& on = liveShapes_;
  on.clear();
  b.solidShapes = b.triggerShapes = 0;
  for (size_t i = 0; i < b.shapes.size(); ++i) {
    if (!b.shapes[i].live()) continue;
    on.push_back(static_cast<int>(i));
    ++(b.shapes[i].trigger() ? b.triggerShapes : b.solidShapes);
  }
  const btTransform pose = b.pose();
  std::shared_ptr<btCompoundShape> old = std::move(b.compound);
  b.compoundShared = false;
  b.childToShape.clear();
  b.directShape = -1;
  b.offset.setIdentity();
  b.hasOffset = false;
  btCollisionShape* use;
  if (on.size() == 1 && (isIdentity(b.shapes[on[0]].local) || b.motion == Motion::Static)) {
    b.directShape = on[0];
    b.offset = b.shapes[on[0]].local;
    b.hasOffset = !isIdentity(b.offset);
    use = b.shapes[on[0]].shape.get();
  } else {
    // Concave children stay in a compound of the body's own (it is never shared between
    // bodies anyway).
    const bool shareable =
        std::none_of(on.begin(), on.end(), [&](int i) { return b.shapes[i].concave(); });
    if (shareable) {
      b.compound = sharedCompound(b, on);
      b.compoundShared = true;
    } else {
      b.compound = std::make_shared<btCompoundShape>(on.size() > 8, static_cast<int>(on.size()));
      for (int i : on) b.compound->addChildShape(b.shapes[i].local, b.shapes[i].shape.get());
    }
    for (int i : on) b.childToShape.push_back(static_cast<uint16_t>(i));
    use = b.compound.get();
  }
  b.rb->setCollisionShape(use);
  b.rb->setWorldTransform(b.bulletTransform(pose));
  b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
  if (b.inWorld) {
    // Cached contact algorithms belong to the old shape.
    bullet().getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
        b.rb->getBroadphaseHandle(), bullet().getDispatcher());
    bullet().updateSingleAabb(&*b.rb);
  }
  markMoved(b);
}

// The inertia of the solid shapes: Bullet's box approximation over their bounds.
static btVector3 inertiaOf(const PhysicsWorld::Body& b) {
  if (b.directShape >= 0 && b.hasSolid()) {
    btVector3 inertia;
    b.shapes[b.directShape].shape->calculateLocalInertia(b.mass, inertia);
    return inertia;
  }
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  for (const ShapeRecord& r : b.shapes) {
    if (!r.live() || r.trigger()) continue;
    btVector3 a, z;
    r.shape->getAabb(r.local, a, z);
    lo.setMin(a);
    hi.setMax(z);
  }
  if (!b.hasSolid()) lo = btVector3(-0.5f, -0.5f, -0.5f), hi = -lo;  // a unit cube's
  const btVector3 l = hi - lo;
  return btVector3(l.y() * l.y() + l.z() * l.z(), l.x() * l.x() + l.z() * l.z(),
                   l.x() * l.x() + l.y() * l.y()) *
         (b.mass / 12);
}

void PhysicsWorld::applyMassProps(Body& b) {
  btRigidBody& rb = *b.rb;
  int flags =
      rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE | kHasTriggersFlag);
  if (!b.hasSolid()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (b.hasTriggers()) flags |= kHasTriggersFlag;
  if (b.motion == Motion::Dynamic) {
    rb.setCollisionFlags(flags);
    rb.setMassProps(b.mass, inertiaOf(b));
    rb.forceActivationState(ACTIVE_TAG);
    rb.setDeactivationTime(0);
  } else {
    if (b.motion == Motion::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setCollisionFlags(flags);
    rb.setMassProps(0, btVector3(0, 0, 0));
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.forceActivationState(b.motion == Motion::Kinematic ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  }
  rb.updateInertiaTensor();
  if (b.useGravity && b.motion == Motion::Dynamic) {
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(toBt(gravity()));
  } else {
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
}

}  // namespace sky
