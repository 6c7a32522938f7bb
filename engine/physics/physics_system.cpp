// PhysicsSystem: components in, bodies out. Index: lifetime · attaching colliders and
// rigid bodies · syncing transforms and fields · the step · contact delivery · queries.
#include "engine/physics/physics_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/walk_ahead.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace sky {

namespace {

bool concave(const ShapeDesc& d) {
  return d.type == ShapeType::TriangleMesh || d.type == ShapeType::HeightField;
}

}  // namespace

// Removes `item` from `list` in O(1) by moving the last entry into its place.
template <class T>
void PhysicsSystem::swapRemove(std::vector<T*>& list, T& item) {
  const int i = item.index_;
  if (i < 0 || i >= static_cast<int>(list.size()) || list[i] != &item) return;
  list[i] = list.back();
  list[i]->index_ = i;
  list.pop_back();
  item.index_ = -1;
}

// The object of the other collider.
GameObject* Collision::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Rigidbody* RaycastHit::rigidbody() const {
  return collider ? collider->attachedRigidbody() : nullptr;
}

// ---------------------------------------------------------------- lifetime

PhysicsSystem::PhysicsSystem(Scene& scene) : scene_(scene), world_(&scene.engine().log) {}

// The scene disables its components before its systems go; anything left is let go.
PhysicsSystem::~PhysicsSystem() {
  for (Rigidbody* r : bodies_) r->system_ = nullptr;
  for (Collider* c : statics_) c->system_ = nullptr;
  for (Rigidbody* r : bodies_)
    for (Collider* c : r->colliders_) c->system_ = nullptr;
}

bool PhysicsSystem::setLayersCollide(std::string_view a, std::string_view b, bool collide) {
  const LayerTable& layers = scene_.engine().layers;
  const int ia = layers.indexOf(a), ib = layers.indexOf(b);
  if (ia < 0 || ib < 0) {
    scene_.engine().log.error("physics: no layer called \"" + std::string(ia < 0 ? a : b) + "\"");
    return false;
  }
  world_.setLayersCollide(ia, ib, collide);
  return true;
}

// ---------------------------------------------------------------- attaching

// The nearest Rigidbody on the collider's object or above it, when it is in this world;
// a collider whose rigid body is not (yet) in the world is static until it is.
Rigidbody* PhysicsSystem::ownerOf(Collider& c) const {
  for (Transform* t = &c.transform(); t; t = t->parent())
    if (Rigidbody* r = t->gameObject().getComponent<Rigidbody>())
      return r->system_ == this ? r : nullptr;
  return nullptr;
}

// What collider `c` gives the world: its fields, scale and layer, and where it is: in
// its rigid body's frame, or its object's pose when it is static. The placement under a
// rigid body is made from the local values of the objects from the collider up to the
// body's, never from world poses, so a child that stays where it is in its body gives the
// same numbers frame after frame however the body moves (world poses differ in their
// last bits). Called each sync for every collider; allocates nothing.
Collider::Applied PhysicsSystem::appliedOf(const Collider& c, const Rigidbody* owner) {
  const Transform& t = c.transform();
  Collider::Applied a;
  a.params = c.params();
  a.center = c.center_;
  a.trigger = c.isTrigger_;
  a.scale = t.lossyScale();
  a.layer = c.gameObject().layer();
  if (!owner) {
    a.position = t.position();
    a.rotation = t.rotation();
    return a;
  }
  const Transform& rt = owner->transform();
  Vec3 p(0.0f);
  Quat q = identityRotation();
  const Transform* x = &t;
  for (; x && x != &rt; x = x->parent()) {
    p = x->localPosition() + x->localRotation() * (x->localScale() * p);
    q = x->localRotation() * q;
  }
  if (x) {
    a.position = rt.lossyScale() * p;  // the body's frame has the body's pose, not its scale
    a.rotation = glm::normalize(q);
  } else {  // moved out from under its body since it joined it: until it is attached anew
    const Quat inv = glm::inverse(rt.rotation());
    a.position = inv * (t.position() - rt.position());
    a.rotation = glm::normalize(inv * t.rotation());
  }
  return a;
}

// The collider's shape, placed in its rigid body's frame (or its own object's when static),
// with what it was made from noted in c.applied_. False when it has no shape to give.
bool PhysicsSystem::describeShape(Collider& c, Rigidbody* owner, ShapeDesc& desc) {
  const Collider::Applied a = appliedOf(c, owner);
  c.applied_ = a;
  if (!c.shape(a.scale, desc)) return false;
  if (owner && concave(desc)) {
    scene_.engine().log.error("physics: object \"" + c.gameObject().name() + "\": a " +
                              c.typeName() + " under a Rigidbody is not supported; it is left out");
    return false;
  }
  desc.isTrigger = c.isTrigger_;
  desc.user = &c;
  if (owner) {
    desc.position = a.position + a.rotation * desc.position;
    desc.rotation = a.rotation;
    // A child on a layer of its own collides and is found as that layer; a static
    // collider's shape follows its body's layer.
    desc.layer = a.layer;
  }
  return true;
}

// A collider without a usable shape waits in the static list, shapeless, for a change.
void PhysicsSystem::addShape(Collider& c, Rigidbody* owner) {
  c.syncedStamp_ = kNeverSynced;
  c.appliedHearing_ = kTriggerEvents;  // a new body hears everything
  ShapeDesc desc;
  const bool usable = describeShape(c, owner, desc);
  if (usable && owner) c.shape_ = world_.addShape(owner->body_, desc);
  if (!usable || (owner && c.shape_ < 0)) {
    c.shape_ = -1;
    c.index_ = static_cast<int>(statics_.size());
    statics_.push_back(&c);
    return;
  }
  if (owner) {
    resync(*owner);  // its hearing may change with this shape
    c.body_ = owner->body_;
    c.rigidbody_ = owner;
    c.index_ = static_cast<int>(owner->colliders_.size());
    owner->colliders_.push_back(&c);
    return;
  }
  BodyDesc d;
  d.motion = Motion::Static;
  d.position = c.applied_.position;
  d.rotation = c.applied_.rotation;
  d.layer = c.applied_.layer;
  d.shapes.push_back(desc);
  d.quiet = !(c.gameObject().componentSteps() & kTriggerEvents);
  c.body_ = world_.addBody(d);
  if (d.quiet) c.appliedHearing_ = 0;
  c.shape_ = 0;
  c.index_ = static_cast<int>(statics_.size());
  statics_.push_back(&c);
}

void PhysicsSystem::removeShape(Collider& c) {
  if (c.shape_ < 0) {
    swapRemove(statics_, c);
    return;
  }
  if (Rigidbody* r = c.rigidbody_) {
    resync(*r);
    world_.removeShape(r->body_, c.shape_);
    swapRemove(r->colliders_, c);
  } else {
    world_.removeBody(c.body_);
    swapRemove(statics_, c);
  }
  c.rigidbody_ = nullptr;
  c.body_ = BodyId{};
  c.shape_ = -1;
}

void PhysicsSystem::attach(Collider& c) {
  if (c.system_) return;
  c.system_ = this;
  addShape(c, ownerOf(c));
}

void PhysicsSystem::detach(Collider& c) {
  if (c.system_ != this) return;
  removeShape(c);
  c.system_ = nullptr;
  deliver();  // exits of the pairs it was in
}

void PhysicsSystem::attach(Rigidbody& r) {
  if (r.system_) return;
  const Transform& t = r.transform();
  BodyDesc d;
  d.motion = r.isKinematic_ ? Motion::Kinematic : Motion::Dynamic;
  d.position = t.position();
  d.rotation = t.rotation();
  d.mass = r.mass_;
  d.drag = r.drag_;
  d.angularDrag = r.angularDrag_;
  d.useGravity = r.useGravity_;
  d.layer = r.gameObject().layer();
  d.user = &r;
  // Quiet from the start when nothing in its objects hears trigger events (the first sync
  // would find the same and have Bullet insert the body anew).
  uint8_t heard = r.gameObject().componentSteps();
  for (Collider* c : r.gameObject().getComponentsInChildren<Collider>())
    heard |= c->gameObject().componentSteps();
  d.quiet = !(heard & kTriggerEvents);
  r.body_ = world_.addBody(d);
  r.system_ = this;
  r.index_ = static_cast<int>(bodies_.size());
  bodies_.push_back(&r);
  marks_.push_back(SyncMark{&t, kNeverSynced, kNeverSynced});
  r.appliedMass_ = r.mass_;
  r.appliedDrag_ = r.drag_;
  r.appliedAngularDrag_ = r.angularDrag_;
  r.appliedGravity_ = r.useGravity_;
  r.appliedKinematic_ = r.isKinematic_;
  r.appliedLayer_ = d.layer;
  r.syncedPosition_ = d.position;
  r.syncedRotation_ = d.rotation;
  r.syncedStamp_ = kNeverSynced;
  r.syncedSubtree_ = kNeverSynced;
  r.appliedHearing_ = d.quiet ? 0 : kTriggerEvents;  // a new body hears everything, or nothing
  r.moved_ = false;
  // Colliders already in the world below it are its shapes from now on.
  for (Collider* c : r.gameObject().getComponentsInChildren<Collider>())
    if (c->system_ == this && c->rigidbody_ != &r && ownerOf(*c) == &r) {
      removeShape(*c);
      addShape(*c, &r);
    }
  deliver();
}

void PhysicsSystem::detach(Rigidbody& r) {
  if (r.system_ != this) return;
  if (r.index_ >= 0 && r.index_ < static_cast<int>(marks_.size()) && bodies_[r.index_] == &r) {
    marks_[r.index_] = marks_.back();  // as swapRemove moves the last body into its place
    marks_.pop_back();
  }
  swapRemove(bodies_, r);
  r.system_ = nullptr;
  // Its colliders that stay enabled become static (or join a rigid body above).
  const std::vector<Collider*> colliders = r.colliders_;
  for (Collider* c : colliders) {
    removeShape(*c);
    if (c->isActiveAndEnabled() && !c->gameObject().isDestroyed()) addShape(*c, ownerOf(*c));
  }
  world_.removeBody(r.body_);
  r.body_ = BodyId{};
  r.colliders_.clear();
  deliver();
}

// ---------------------------------------------------------------- syncing

// A collider whose fields, scale, layer or placement changed gets its shape anew (a child
// that only moved in its body is placed anew in it); a static one that only moved is
// placed anew. Called for every collider before each step and the first query of a
// frame; a collider that did not change costs one comparison and allocates nothing.
void PhysicsSystem::syncCollider(Collider& c, bool bodyMoved) {
  Rigidbody* owner = c.rigidbody_;
  // Unchanged placement (in its body, or in the scene when static), fields and layer:
  // nothing to do, and no pose to compute. The scale follows the body's transform too.
  const Transform& t = c.transform();
  const Transform* stop = owner ? &owner->transform() : nullptr;
  const uint64_t stamp =
      owner && !t.isChildOf(stop) && &t != stop ? kNeverSynced : t.changeStamp(stop);
  const Collider::Applied& was = c.applied_;
  if (stamp == c.syncedStamp_ && stamp != kNeverSynced && c.shape_ >= 0 &&
      c.isTrigger_ == was.trigger && c.center_ == was.center &&
      c.gameObject().layer() == was.layer && c.params() == was.params &&
      (!bodyMoved || t.lossyScale() == was.scale))
    return;
  c.syncedStamp_ = stamp;
  const Collider::Applied now = appliedOf(c, owner);
  if (now == c.applied_ && c.shape_ >= 0) return;
  if (c.shape_ < 0) {  // had no shape: perhaps it has one now
    if (!(now.params == c.applied_.params) || now.scale != c.applied_.scale) {
      removeShape(c);
      addShape(c, ownerOf(c));
    }
    return;
  }
  const Collider::Applied before = c.applied_;
  if (!owner) {
    Collider::Applied placedOnly = before;
    placedOnly.position = now.position;
    placedOnly.rotation = now.rotation;
    placedOnly.layer = now.layer;
    if (placedOnly == now) {
      world_.setPose(c.body_, now.position, now.rotation);
      if (now.layer != before.layer) world_.setLayer(c.body_, now.layer);
      c.applied_ = now;
      return;
    }
  }
  ShapeDesc desc;
  if (!describeShape(c, owner, desc)) {
    removeShape(c);
    return;
  }
  if (!owner) {
    world_.setPose(c.body_, now.position, now.rotation);
    if (now.layer != before.layer) world_.setLayer(c.body_, now.layer);
  }
  world_.setShape(c.body_, c.shape_, desc);
}

void PhysicsSystem::syncBody(Rigidbody& r) {
  if (r.mass_ != r.appliedMass_) r.setMass(r.mass_);
  if (r.drag_ != r.appliedDrag_) r.setDrag(r.drag_);
  if (r.angularDrag_ != r.appliedAngularDrag_) r.setAngularDrag(r.angularDrag_);
  if (r.useGravity_ != r.appliedGravity_) r.setUseGravity(r.useGravity_);
  if (r.isKinematic_ != r.appliedKinematic_) r.setKinematic(r.isKinematic_);
  const int layer = r.gameObject().layer();
  if (layer != r.appliedLayer_) {
    world_.setLayer(r.body_, layer);
    r.appliedLayer_ = layer;
  }
  const Transform& t = r.transform();
  const uint64_t stamp = t.changeStamp();
  const bool moved = stamp != r.syncedStamp_;
  if (moved) {
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    if (p != r.syncedPosition_ || q != r.syncedRotation_) {  // the game moved the object
      world_.setPose(r.body_, p, q);
      r.syncedPosition_ = p;
      r.syncedRotation_ = q;
    }
    r.syncedStamp_ = stamp;
  }
  // Nothing below it changed (no collider moved in it, no field, layer or component
  // changed) and its scale is as it was: its shapes and hearing are as they were, and its
  // colliders' objects, which nothing else reads in a frame, stay out of the cache.
  const uint64_t below = t.subtreeStamp();
  if (below == r.syncedSubtree_ && below != kNeverSynced &&
      (!moved || t.lossyScale() == r.syncedScale_))
    return;
  r.syncedSubtree_ = below;
  r.syncedScale_ = t.lossyScale();
  // Quiet while no component of its objects hears trigger events (they go to the
  // collider's object and the body's).
  uint8_t heard = r.gameObject().componentSteps();
  for (size_t i = 0; i < r.colliders_.size(); ++i) {
    syncCollider(*r.colliders_[i], moved);
    heard |= r.colliders_[i]->gameObject().componentSteps();
  }
  heard &= kTriggerEvents;
  if (heard != r.appliedHearing_) {
    world_.setHearing(r.body_, heard & kTriggerEnterEvents, heard & kTriggerExitEvents);
    r.appliedHearing_ = heard;
  }
}

void PhysicsSystem::resync(Rigidbody& r) {
  r.syncedSubtree_ = kNeverSynced;
  if (r.index_ >= 0 && r.index_ < static_cast<int>(marks_.size()))
    marks_[r.index_].stamp = kNeverSynced;
}

// A body whose transform shows no change since its last sync, of its placement or of
// anything below it (fields, layers, colliders), is passed over on those two stamps: the
// component and its colliders stay out of the cache. The marks lie in one array, and the
// transforms a few bodies ahead are asked for early.
void PhysicsSystem::syncTransforms() {
  constexpr size_t kAhead = 6;
  for (size_t i = 0; i < bodies_.size(); ++i) {
    if (i + kAhead < marks_.size()) {
      const char* t = reinterpret_cast<const char*>(marks_[i + kAhead].transform);
      __builtin_prefetch(t);
      __builtin_prefetch(t + 64);
    }
    SyncMark& m = marks_[i];
    if (m.stamp != kNeverSynced && m.transform->changeStamp() == m.stamp &&
        m.transform->subtreeStamp() == m.below)
      continue;
    syncBody(*bodies_[i]);
    m.stamp = m.transform->changeStamp();
    m.below = m.transform->subtreeStamp();
  }
  for (size_t i = 0; i < statics_.size(); ++i) {
    Collider& c = *statics_[i];
    syncCollider(c, false);
    const uint8_t heard = c.gameObject().componentSteps() & kTriggerEvents;
    if (c.shape_ >= 0 && heard != c.appliedHearing_) {
      world_.setHearing(c.body_, heard & kTriggerEnterEvents, heard & kTriggerExitEvents);
      c.appliedHearing_ = heard;
    }
  }
}

// Bodies the step moved put their pose into their transforms.
void PhysicsSystem::writeBack() {
  forEachAhead(bodies_, [this](Rigidbody* r) {
    const bool moved = r->isKinematic_ ? r->moved_ : world_.isAwake(r->body_);
    r->moved_ = false;
    if (!moved) return;
    Transform& t = r->transform();
    t.setPositionAndRotation(world_.position(r->body_), world_.rotation(r->body_));
    r->syncedPosition_ = t.position();  // as the transform holds it, to compare exactly later
    r->syncedRotation_ = t.rotation();
    r->syncedStamp_ = t.changeStamp();
    if (SyncMark& m = marks_[r->index_]; m.stamp != kNeverSynced) m.stamp = r->syncedStamp_;
  });
}

void PhysicsSystem::syncForQuery() {
  const long frame = scene_.engine().time.frameCount;
  if (frame == syncedFrame_) return;
  syncTransforms();
  syncedFrame_ = frame;
}

// ---------------------------------------------------------------- the step

void PhysicsSystem::physicsStep(float dt) {
  syncTransforms();
  world_.step(dt);
  writeBack();
  syncedFrame_ = -1;  // the next query of the frame brings later moves in
}

void PhysicsSystem::afterPhysicsStep() { deliver(); }

// ---------------------------------------------------------------- contact delivery

// Every enabled component on the collider's object and, when it is another object, on
// its rigid body's object. Objects being destroyed hear nothing.
// Only one delivery runs at a time (see deliver), so the list is reused.
// `body` is the rigid body the collider belonged to when the event was made (it may have
// left it since: a collider being disabled).
void PhysicsSystem::collectReceivers(Collider& self, Rigidbody* body) {
  receivers_.clear();
  auto collect = [&](GameObject& g) {
    if (g.isDestroyed()) return;
    for (const auto& comp : g.components()) receivers_.push_back(comp.get());
  };
  collect(self.gameObject());
  if (body && &body->gameObject() != &self.gameObject()) collect(body->gameObject());
}

void PhysicsSystem::deliverTrigger(bool enter, Collider& self, Rigidbody* body, Collider& other) {
  collectReceivers(self, body);
  for (size_t i = 0; i < receivers_.size(); ++i) {
    Component* c = receivers_[i];
    if (!c->isActiveAndEnabled()) continue;
    if (enter)
      c->onTriggerEnter(other);
    else
      c->onTriggerExit(other);
  }
}

void PhysicsSystem::deliverCollision(const Collision& hit) {
  collectReceivers(*hit.thisCollider, hit.thisCollider->attachedRigidbody());
  for (size_t i = 0; i < receivers_.size(); ++i)
    if (receivers_[i]->isActiveAndEnabled()) receivers_[i]->onCollisionEnter(hit);
}

void PhysicsSystem::deliver() {
  if (inDelivery_) return;  // the running delivery picks the new events up
  inDelivery_ = true;
  while (!world_.events().empty()) {
    world_.takeEvents(delivering_, deliveringPoints_);
    for (const ContactEvent& e : delivering_) {
      auto* a = static_cast<Collider*>(e.a.shapeUser);
      auto* b = static_cast<Collider*>(e.b.shapeUser);
      if (!a || !b) continue;
      if (e.kind != ContactKind::CollisionEnter) {
        const bool enter = e.kind == ContactKind::TriggerEnter;
        deliverTrigger(enter, *a, static_cast<Rigidbody*>(e.a.bodyUser), *b);
        deliverTrigger(enter, *b, static_cast<Rigidbody*>(e.b.bodyUser), *a);
        continue;
      }
      Collision forA, forB;
      forA.collider = forB.thisCollider = b;
      forA.thisCollider = forB.collider = a;
      forA.rigidbody = static_cast<Rigidbody*>(e.b.bodyUser);
      forB.rigidbody = static_cast<Rigidbody*>(e.a.bodyUser);
      forA.count = forB.count = e.pointCount;
      for (int i = 0; i < e.pointCount; ++i) {
        const ContactPoint& p = deliveringPoints_[e.firstPoint + i];
        forA.contacts[i] = CollisionContact{p.pointOnB, p.normal, p.separation};
        forB.contacts[i] = CollisionContact{p.pointOnA, -p.normal, p.separation};
      }
      deliverCollision(forA);
      deliverCollision(forB);
    }
  }
  inDelivery_ = false;
}

// ---------------------------------------------------------------- queries

QueryFilter PhysicsSystem::filter(uint32_t layerMask, bool includeTriggers) const {
  QueryFilter f;
  f.layerMask = layerMask;
  f.includeTriggers = includeTriggers;
  return f;
}

void PhysicsSystem::fillHit(const BodyHit& in, RaycastHit& out) const {
  out.point = in.point;
  out.normal = in.normal;
  out.distance = in.distance;
  out.collider = static_cast<Collider*>(in.what.shapeUser);
}

bool PhysicsSystem::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                            uint32_t layerMask, bool includeTriggers) {
  syncForQuery();
  BodyHit h;
  if (!world_.raycast(origin, direction, maxDistance, h, filter(layerMask, includeTriggers)))
    return false;
  fillHit(h, hit);
  return hit.collider != nullptr;
}

int PhysicsSystem::raycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& hits,
                              float maxDistance, uint32_t layerMask, bool includeTriggers) {
  syncForQuery();
  hits.clear();
  world_.raycastAll(origin, direction, maxDistance, bodyHits_, filter(layerMask, includeTriggers));
  for (const BodyHit& h : bodyHits_) {
    if (!h.what.shapeUser) continue;
    hits.emplace_back();
    fillHit(h, hits.back());
  }
  return static_cast<int>(hits.size());
}

int PhysicsSystem::overlapSphere(Vec3 centre, float radius, std::vector<Collider*>& found,
                                 uint32_t layerMask, bool includeTriggers) {
  syncForQuery();
  found.clear();
  world_.overlapSphere(centre, radius, shapeRefs_, filter(layerMask, includeTriggers));
  for (const ShapeRef& r : shapeRefs_)
    if (r.shapeUser) found.push_back(static_cast<Collider*>(r.shapeUser));
  return static_cast<int>(found.size());
}

}  // namespace sky
