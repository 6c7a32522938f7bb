// PhysicsWorld: the Bullet set-up, bodies, stepping, body state and forces. Shapes and mass
// are in physics_shapes.cpp, settings and layers in physics_settings.cpp, queries in
// physics_queries.cpp, contact events in physics_contacts.cpp and physics_triggers.cpp.
#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/body_record.h"
#include "engine/physics/shape_geometry.h"

namespace sky {

namespace {

// Pools for a thousand solid pairs touching (with a dynamic body: only those get manifolds
// and algorithms), so a busy step stays off the heap; Bullet takes more from the heap
// past that. Each slot is made when the world is: 8,192 of each cost about 9 MB and a
// millisecond of every level load.
constexpr int kManifoldPool = 1024;
constexpr int kAlgorithmPool = 1024;
constexpr float kBoundsPrediction = 0.5f;

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Quat normalizedOr(Quat q, Quat fallback) {
  const float n = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  if (!std::isfinite(n) || n < 1e-6f) return fallback;
  return Quat(q.w / n, q.x / n, q.y / n, q.z / n);
}

// Pairs are made only between bodies with layers that collide (a body's group holds the
// layers of all its shapes, its mask their rows: see insert), and only where something
// can happen: a dynamic body is involved, or trigger shapes with a kinematic body. Static
// and kinematic bodies never push each other, so a pair of them without triggers never
// reaches the dispatcher, nor does one of two quiet bodies (their trigger pairs are never
// tested). Called for every pair of overlapping bounds, so it reads only the proxies and
// the objects' flags (kHasTriggersFlag is set by applyMassProps, kQuietFlag by setQuiet).
struct LayerFilter : public btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    constexpr int kFixed =
        btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT;
    const int f0 = static_cast<const btCollisionObject*>(p0->m_clientObject)->getCollisionFlags();
    const int f1 = static_cast<const btCollisionObject*>(p1->m_clientObject)->getCollisionFlags();
    if (!(f0 & kFixed) || !(f1 & kFixed)) return true;
    if (!((f0 | f1) & kHasTriggersFlag) || (f0 & f1 & kQuietFlag)) return false;
    // Static bodies have no kinematic flag (both have Bullet's static flag: mass 0).
    return (f0 | f1) & btCollisionObject::CF_KINEMATIC_OBJECT;
  }
};

// Bullet's world with the engine's drag: after the solver has set this step's
// velocities and before they move the bodies, v *= 1 / (1 + drag * dt).
class DragWorld : public btDiscreteDynamicsWorld {
 public:
  DragWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
            btCollisionConfiguration* c, PhysicsWorld* owner)
      : btDiscreteDynamicsWorld(d, b, s, c), owner_(owner) {}
  void updateAabbs() override;

 protected:
  void integrateTransforms(btScalar dt) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* rb = m_nonStaticRigidBodies[i];
      if (!rb->isActive() || rb->isStaticOrKinematicObject()) continue;
      const auto* b = bodyOf(rb);
      if (b->drag > 0) rb->setLinearVelocity(rb->getLinearVelocity() * (1 / (1 + b->drag * dt)));
      if (b->angularDrag > 0)
        rb->setAngularVelocity(rb->getAngularVelocity() * (1 / (1 + b->angularDrag * dt)));
    }
    btDiscreteDynamicsWorld::integrateTransforms(dt);
  }
  // Bullet works out every kinematic body's velocity from its last two poses each step. A
  // body at rest that was not moved for this step would get zero again (a placement sets
  // both poses): a standing crowd skips the sums.
  void saveKinematicState(btScalar dt) override {
    const long step = owner_->stepCount();
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
      btRigidBody* rb = btRigidBody::upcast(m_collisionObjects[i]);
      if (!rb || !rb->isKinematicObject() || rb->getActivationState() == ISLAND_SLEEPING) continue;
      const auto* b = bodyOf(rb);
      if (b && b->movedAt < step && rb->getLinearVelocity().isZero() &&
          rb->getAngularVelocity().isZero())
        continue;
      rb->saveKinematicState(dt);
    }
  }

 private:
  PhysicsWorld* owner_;
};

btDefaultCollisionConstructionInfo poolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = kManifoldPool;
  info.m_defaultMaxCollisionAlgorithmPoolSize = kAlgorithmPool;
  return info;
}

}  // namespace

// The dispatcher knows its world, so that trigger pairs can be tested by it.
struct Dispatcher : public btCollisionDispatcher {
  Dispatcher(btCollisionConfiguration* c, PhysicsWorld* w) : btCollisionDispatcher(c), owner(w) {}
  PhysicsWorld* owner;
};

struct PhysicsWorld::Bullet {
  explicit Bullet(PhysicsWorld* owner)
      : dispatcher(&config, owner), world(&dispatcher, &broadphase, &solver, &config, owner) {
    dispatcher.setNearCallback(&Bullet::nearCallback);
    gCompoundChildShapePairCallback = &solidChildren;
    gCompoundCompoundChildShapePairCallback = &solidChildren;
  }
  // Trigger shapes are tested by the world; solid shapes go through Bullet's manifolds,
  // except between two static or kinematic bodies (a pair that only their triggers made):
  // neither can push the other, so Bullet's narrow phase has nothing to do for them.
  static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d,
                           const btDispatcherInfo& info) {
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const Body* a = bodyOf(o0);
    const Body* b = bodyOf(o1);
    if (a->hasTriggers() || b->hasTriggers())
      static_cast<Dispatcher&>(d).owner->testTriggerPair(o0, o1);
    if (a->hasSolid() && b->hasSolid() &&
        !(o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject()))
      btCollisionDispatcher::defaultNearCallback(pair, d, info);
  }
  // Compound collisions leave out trigger children and children whose layers do not
  // collide (Bullet calls this for every child that a compound pairs with the other
  // body's shape or children; see kTriggerShapeIndex for the tags).
  static bool solidChildren(const btCollisionShape* s0, const btCollisionShape* s1) {
    if (s0->getUserIndex() == kTriggerShapeIndex || s1->getUserIndex() == kTriggerShapeIndex)
      return false;
    const auto* rows = static_cast<const uint32_t*>(s0->getUserPointer());
    const int l0 = s0->getUserIndex2(), l1 = s1->getUserIndex2();
    if (!rows || l0 < 0 || l1 < 0 || l0 >= kLayerCount || l1 >= kLayerCount) return true;
    return (rows[l0] >> l1) & 1u;
  }
  // Bullet refreshes the bounds of every awake body, and kinematic bodies never sleep (so
  // that they push what they walk into): a standing crowd would cost a bounds refresh per
  // body per step. Here dynamic bodies are refreshed while awake, kinematic ones only when
  // a move was applied for this step (a placement refreshes them at once). The others are
  // told their bounds unchanged, a few comparisons: Bullet's broadphase moves a body whose
  // bounds were not set for two steps to its tree of resting bodies, and back when it
  // moves again, taking a tree node from the heap each way (a patrolling crowd stops at
  // every way point). A refresh between steps (for a query) leaves those alone: the step
  // told them, which keeps them where they are until the next step tells them again.
  static void updateBounds(PhysicsWorld& w, bool forStep) {
    Bullet& bt = *w.bt_;
    const btCollisionObjectArray& objects = bt.world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
      btCollisionObject* o = objects[i];
      Body* b = bodyOf(o);
      if (!b || b->motion == Motion::Dynamic) {
        if (o->isActive()) bt.world.updateSingleAabb(o);
      } else if (b->motion == Motion::Kinematic) {
        if (b->boundsStale) {
          b->boundsStale = false;
          bt.world.updateSingleAabb(o);
        } else if (forStep) {
          btBroadphaseProxy* p = o->getBroadphaseHandle();
          bt.broadphase.setAabb(p, p->m_aabbMin, p->m_aabbMax, &bt.dispatcher);
        }
      }
    }
  }
  btDefaultCollisionConfiguration config{poolSizes()};
  Dispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  LayerFilter filter;
  DragWorld world;
};

void DragWorld::updateAabbs() { PhysicsWorld::Bullet::updateBounds(*owner_, true); }

ShapeDesc ShapeDesc::box(Vec3 halfExtents) {
  ShapeDesc d;
  d.type = ShapeType::Box;
  d.halfExtents = halfExtents;
  return d;
}
ShapeDesc ShapeDesc::sphere(float radius) {
  ShapeDesc d;
  d.type = ShapeType::Sphere;
  d.radius = radius;
  return d;
}
ShapeDesc ShapeDesc::capsule(float radius, float height, Axis axis) {
  ShapeDesc d;
  d.type = ShapeType::Capsule;
  d.radius = radius;
  d.height = height;
  d.axis = axis;
  return d;
}
ShapeDesc ShapeDesc::triangleMesh(std::shared_ptr<const TriangleMeshData> mesh) {
  ShapeDesc d;
  d.type = ShapeType::TriangleMesh;
  d.mesh = std::move(mesh);
  return d;
}
ShapeDesc ShapeDesc::heightFieldOf(std::shared_ptr<const HeightFieldData> field) {
  ShapeDesc d;
  d.type = ShapeType::HeightField;
  d.heightField = std::move(field);
  return d;
}

PhysicsWorld::PhysicsWorld(Log* log) : log_(log), bt_(std::make_unique<Bullet>(this)) {
  layerRows_.fill(0xffffffffu);
  btDiscreteDynamicsWorld& w = bt_->world;
  w.setGravity(toBt(gravity()));
  w.getPairCache()->setOverlapFilterCallback(&bt_->filter);
  // Static bodies get their bounds refreshed when they are placed, not every step.
  w.setForceUpdateAllAabbs(false);
  // A moved body's broadphase bounds stretch half their size ahead in the direction it
  // moves, so a body on the move is taken out of and put back into the tree (and its
  // pairs looked for anew) every few steps instead of every step.
  bt_->broadphase.m_prediction = kBoundsPrediction;
}

PhysicsWorld::~PhysicsWorld() {
  for (uint32_t i = 0; i < slotCount_; ++i)
    if (Body& b = body(i); b.inWorld) bt_->world.removeRigidBody(&*b.rb);
}

btDiscreteDynamicsWorld& PhysicsWorld::bullet() { return bt_->world; }

PhysicsWorld::Body* PhysicsWorld::find(BodyId id) const {
  if (id.generation == 0 || id.slot >= slotCount_) return nullptr;
  Body& b = body(id.slot);
  return b.alive && b.generation == id.generation ? &b : nullptr;
}

bool PhysicsWorld::contains(BodyId id) const { return find(id) != nullptr; }

// ---------------------------------------------------------------- bodies

BodyId PhysicsWorld::addBody(const BodyDesc& in) {
  BodyDesc d = in;
  std::string error;
  auto fix = [&](float& v, float fallback, float lo, const char* what) {
    if (!std::isfinite(v) || v < lo) {
      error += std::string(what) + " " + std::to_string(v) + " is out of range; ";
      v = fallback;
    }
  };
  if (!finite(d.position) || std::fabs(d.position.x) > 1e6f || std::fabs(d.position.y) > 1e6f ||
      std::fabs(d.position.z) > 1e6f) {
    error += "position is not finite; ";
    d.position = Vec3(0.0f);
  }
  d.rotation = normalizedOr(d.rotation, identityRotation());
  fix(d.drag, 0.0f, 0.0f, "drag");
  fix(d.angularDrag, 0.05f, 0.0f, "angular drag");
  fix(d.friction, 0.6f, 0.0f, "friction");
  fix(d.restitution, 0.0f, 0.0f, "restitution");
  if (!std::isfinite(d.mass) || d.mass <= 0) {
    if (d.motion == Motion::Dynamic) error += "mass must be positive; ";
    d.mass = 1.0f;
  }
  if (d.layer < 0 || d.layer >= kLayerCount) {
    error += "layer " + std::to_string(d.layer) + " is outside 0..31; ";
    d.layer = 0;
  }
  if (d.shapes.size() > kMaxShapes) {
    error += "more than " + std::to_string(kMaxShapes) + " shapes; the rest are left out; ";
    d.shapes.resize(kMaxShapes);
  }

  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    // Bodies live in chunks, side by side: Bullet walks them every step.
    if (slotCount_ % kChunk == 0) chunks_.push_back(std::make_unique<Body[]>(kChunk));
    slot = slotCount_++;
  }
  Body& b = body(slot);
  b.slot = slot;
  b.generation += 1;
  b.alive = true;
  b.motion = d.motion;
  b.mass = d.mass;
  b.drag = d.drag;
  b.angularDrag = d.angularDrag;
  b.useGravity = d.useGravity;
  b.layer = d.layer;
  b.user = d.user;

  b.shapes.resize(d.shapes.size());
  for (size_t i = 0; i < d.shapes.size(); ++i) {
    b.shapes[i].desc = d.shapes[i];
    buildRecord(b, b.shapes[i], static_cast<int>(i));
  }

  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, nullptr);
  info.m_startWorldTransform = toBt(d.position, d.rotation);
  info.m_friction = d.friction;
  info.m_restitution = d.restitution;
  b.rb.emplace(info);
  b.rb->setUserPointer(&b);
  rebuildShape(b);
  applyMassProps(b);
  if (d.quiet) {  // as setHearing(id, false, false) would make it, without a re-insert
    b.quiet = true;
    b.hearsEnters = false;
    b.rb->setCollisionFlags(b.rb->getCollisionFlags() | kQuietFlag);
  }

  if (!error.empty() && log_) log_->error("physics: body: " + error);
  ++liveBodies_;
  insert(b);
  return b.id();
}

void PhysicsWorld::removeBody(BodyId id) {
  Body* b = find(id);
  if (!b) return;
  extract(*b);
  if (b->movePending)
    pendingMoves_.erase(std::find(pendingMoves_.begin(), pendingMoves_.end(), b->slot));
  const uint32_t generation = b->generation;
  const uint32_t slot = b->slot;
  std::destroy_at(b);  // frees Bullet objects; the slot keeps its generation
  std::construct_at(b);
  b->generation = generation;
  freeSlots_.push_back(slot);
  --liveBodies_;
}

// The body's broadphase group holds the layers of its live shapes and its mask their
// rows of the layer table, so two bodies pair when any two of their shapes could collide;
// shape pairs are then told apart per shape (solidChildren, the trigger tests, queries).
void PhysicsWorld::insert(Body& b) {
  if (b.inWorld || !b.enabled) return;
  uint32_t group = 0, mask = 0;
  for (const ShapeRecord& r : b.shapes)
    if (r.live()) {
      group |= 1u << r.layer;
      mask |= layerRows_[r.layer];
    }
  if (group == 0) {
    group = 1u << b.layer;
    mask = layerRows_[b.layer];
  }
  bt_->world.addRigidBody(&*b.rb, static_cast<int>(group), static_cast<int>(mask));
  if (!b.useGravity) b.rb->setGravity(btVector3(0, 0, 0));
  b.inWorld = true;
  markMoved(b);  // its pairs are new
}

void PhysicsWorld::extract(Body& b) {
  if (!b.inWorld) return;
  forgetPairs(b.slot, -1);
  bt_->world.removeRigidBody(&*b.rb);
  b.inWorld = false;
}

void PhysicsWorld::reinsert(Body& b) {
  if (!b.inWorld) {
    applyMassProps(b);
    return;
  }
  // Pairs are filtered when made; new settings need new pairs. Tracked contacts survive:
  // the next step finds the same pairs again.
  bt_->world.removeRigidBody(&*b.rb);
  b.inWorld = false;
  applyMassProps(b);
  insert(b);
}

void PhysicsWorld::setEnabled(BodyId id, bool enabled) {
  Body* b = find(id);
  if (!b || b->enabled == enabled) return;
  if (!enabled) {
    extract(*b);
    b->enabled = false;
  } else {
    b->enabled = true;
    insert(*b);
  }
}

bool PhysicsWorld::isEnabled(BodyId id) const {
  const Body* b = find(id);
  return b && b->enabled;
}

void PhysicsWorld::setQuiet(BodyId id, bool quiet) {
  Body* b = find(id);
  if (!b || b->quiet == quiet) return;
  b->quiet = quiet;
  btRigidBody& rb = *b->rb;
  rb.setCollisionFlags(quiet ? rb.getCollisionFlags() | kQuietFlag
                             : rb.getCollisionFlags() & ~kQuietFlag);
  // Pairs are filtered when made: a static or kinematic body that falls quiet leaves the
  // pairs with other quiet ones behind, one that no longer is finds them again.
  if (b->motion != Motion::Dynamic) reinsert(*b);
  markMoved(*b);  // its pairs are tested anew at the next step
}

void PhysicsWorld::setHearing(BodyId id, bool enters, bool exits) {
  setQuiet(id, !enters && !exits);
  if (Body* b = find(id)) b->hearsEnters = enters;
}

void* PhysicsWorld::user(BodyId id) const {
  const Body* b = find(id);
  return b ? b->user : nullptr;
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::step(float dt) {
  if (!(dt > 0) || !std::isfinite(dt)) return;
  applyPendingMoves();
  candidates_.clear();  // trigger pairs add theirs during the step
  // One step of exactly dt: no substeps, no interpolation.
  bt_->world.stepSimulation(dt, 0, dt);
  aabbsStale_ = true;
  collectContacts();
  ++stepCount_;
}

void PhysicsWorld::applyPendingMoves() {
  for (uint32_t slot : pendingMoves_) {
    Body& b = body(slot);
    b.movePending = false;
    btRigidBody& rb = *b.rb;
    // A kinematic body keeps its last pose as the interpolation start, so Bullet gives
    // it the velocity of this move; others are simply placed. A move to where the body
    // stands is none: its trigger pairs stay as they were.
    bool moved = false;
    if (!b.hasOffset) {
      btTransform& t = rb.getWorldTransform();
      if (b.hasMovePosition) {
        const btVector3 p = toBt(b.movePosition);
        moved = !(t.getOrigin() == p);
        t.setOrigin(p);
      }
      if (b.hasMoveRotation) {
        const btMatrix3x3 basis = t.getBasis();
        t.setRotation(toBt(b.moveRotation));
        moved = moved || !(t.getBasis() == basis);
      }
    } else {
      btTransform pose = b.pose();
      if (b.hasMovePosition) pose.setOrigin(toBt(b.movePosition));
      if (b.hasMoveRotation) pose.setRotation(toBt(b.moveRotation));
      const btTransform before = rb.getWorldTransform();
      rb.setWorldTransform(b.bulletTransform(pose));
      moved = !(rb.getWorldTransform() == before);
    }
    b.hasMovePosition = b.hasMoveRotation = false;
    if (moved) markMoved(b);
    if (moved && b.motion == Motion::Kinematic) b.boundsStale = true;  // the step refreshes them
    if (b.motion != Motion::Kinematic) rb.setInterpolationWorldTransform(rb.getWorldTransform());
    if (b.motion == Motion::Dynamic) rb.activate(true);
    if (b.inWorld && b.motion == Motion::Static) bt_->world.updateSingleAabb(&rb);
  }
  pendingMoves_.clear();
}

void PhysicsWorld::refreshAabbs() {
  if (!aabbsStale_) return;
  Bullet::updateBounds(*this, false);
  aabbsStale_ = false;
}

// ---------------------------------------------------------------- state and forces

bool PhysicsWorld::isAwake(BodyId id) const {
  const Body* b = find(id);
  return b && b->inWorld && b->motion != Motion::Static && b->rb->isActive();
}

Vec3 PhysicsWorld::position(BodyId id) const {
  const Body* b = find(id);
  return b ? toVec(b->pose().getOrigin()) : Vec3(0.0f);
}

Quat PhysicsWorld::rotation(BodyId id) const {
  const Body* b = find(id);
  return b ? toQuat(b->pose().getRotation()) : identityRotation();
}

void PhysicsWorld::setPose(BodyId id, Vec3 p, Quat q) {
  Body* b = find(id);
  if (!b || !finite(p)) return;
  const btTransform t = toBt(p, normalizedOr(q, rotation(id)));
  btRigidBody& rb = *b->rb;
  rb.setWorldTransform(b->bulletTransform(t));
  rb.setInterpolationWorldTransform(rb.getWorldTransform());
  if (b->motion == Motion::Dynamic) rb.activate(true);
  if (b->inWorld) bt_->world.updateSingleAabb(&rb);
  markMoved(*b);
}

bool PhysicsWorld::stirred(const Body& b) const {
  if (b.movedAt == stepCount_) return true;
  return b.motion == Motion::Dynamic && b.rb->isActive();
}

void PhysicsWorld::movePosition(BodyId id, Vec3 p) {
  Body* b = find(id);
  if (!b || !finite(p)) return;
  b->movePosition = p;
  b->hasMovePosition = true;
  if (!b->movePending) pendingMoves_.push_back(b->slot);
  b->movePending = true;
}

void PhysicsWorld::moveRotation(BodyId id, Quat q) {
  Body* b = find(id);
  if (!b) return;
  b->moveRotation = normalizedOr(q, rotation(id));
  b->hasMoveRotation = true;
  if (!b->movePending) pendingMoves_.push_back(b->slot);
  b->movePending = true;
}

Vec3 PhysicsWorld::velocity(BodyId id) const {
  const Body* b = find(id);
  return b ? toVec(b->rb->getLinearVelocity()) : Vec3(0.0f);
}

void PhysicsWorld::setVelocity(BodyId id, Vec3 v) {
  Body* b = find(id);
  if (!b || b->motion != Motion::Dynamic || !finite(v)) return;
  b->rb->setLinearVelocity(toBt(v));
  b->rb->activate(true);
}

Vec3 PhysicsWorld::angularVelocity(BodyId id) const {
  const Body* b = find(id);
  return b ? toVec(b->rb->getAngularVelocity()) : Vec3(0.0f);
}

void PhysicsWorld::setAngularVelocity(BodyId id, Vec3 w) {
  Body* b = find(id);
  if (!b || b->motion != Motion::Dynamic || !finite(w)) return;
  b->rb->setAngularVelocity(toBt(w));
  b->rb->activate(true);
}

void PhysicsWorld::addForce(BodyId id, Vec3 f) {
  Body* b = find(id);
  if (!b || b->motion != Motion::Dynamic || !finite(f)) return;
  b->rb->applyCentralForce(toBt(f));
  b->rb->activate(true);
}

void PhysicsWorld::addRelativeForce(BodyId id, Vec3 f) {
  Body* b = find(id);
  if (!b || b->motion != Motion::Dynamic || !finite(f)) return;
  b->rb->applyCentralForce(b->rb->getWorldTransform().getBasis() * toBt(f));
  b->rb->activate(true);
}

void PhysicsWorld::addImpulse(BodyId id, Vec3 impulse) {
  Body* b = find(id);
  if (!b || b->motion != Motion::Dynamic || !finite(impulse)) return;
  b->rb->applyCentralImpulse(toBt(impulse));
  b->rb->activate(true);
}

// The explosion force on a body (applied at its centre of mass, so it turns nothing):
//   d   = distance from `centre` to the nearest point of the body's enabled shapes
//         (0 when the centre is inside one; the body's position when it has none)
//   k   = 1 - d / radius      when radius > 0 and d < radius
//       = 0                   when radius > 0 and d >= radius
//       = 1                   when radius <= 0 (full force at any distance)
//   c'  = centre - (0, upwardsModifier, 0)     the centre lowered by the modifier
//   dir = (position - c') / |position - c'|    ((0, 1, 0) when the body sits at c')
//   F   = force * k * dir
// Static and kinematic bodies get none.
Vec3 PhysicsWorld::explosionForce(BodyId id, float force, Vec3 centre, float radius,
                                  float upwardsModifier) const {
  const Body* b = find(id);
  if (!b || b->motion != Motion::Dynamic || !std::isfinite(force) || !finite(centre) ||
      !std::isfinite(radius) || !std::isfinite(upwardsModifier))
    return Vec3(0.0f);
  const btTransform& t = b->rb->getWorldTransform();
  const btVector3 c = toBt(centre);
  float d = -1;
  for (size_t i = 0; i < b->shapes.size(); ++i) {
    const ShapeRecord& r = b->shapes[i];
    if (!r.live()) continue;
    const float dr = distanceToConvex(r, b->shapeWorld(t, i), c);
    d = d < 0 ? dr : std::min(d, dr);
  }
  if (d < 0) d = (b->pose().getOrigin() - c).length();
  float k = 1;
  if (radius > 0) {
    if (d >= radius) return Vec3(0.0f);
    k = 1 - d / radius;
  }
  const btVector3 lowered = c - btVector3(0, upwardsModifier, 0);
  btVector3 dir = t.getOrigin() - lowered;
  const btScalar len = dir.length();
  dir = len > 1e-6f ? dir / len : btVector3(0, 1, 0);
  return toVec(dir * (force * k));
}

void PhysicsWorld::addExplosionForce(BodyId id, float force, Vec3 centre, float radius,
                                     float upwardsModifier) {
  const Vec3 f = explosionForce(id, force, centre, radius, upwardsModifier);
  if (f != Vec3(0.0f)) addForce(id, f);
}

}  // namespace sky
