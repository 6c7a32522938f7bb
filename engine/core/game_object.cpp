/*
 * Keeps transforms, object activation and component switches in step with the owning scene. World
 * values are computed on demand by walking up the parents, so the setters store only local values
 * and then draw a new stamp from the scene's clock. Activation is handled by comparing the
 * effective state before and after an edit, and the scene is notified only when the two differ.
 * Routines and delayed calls are passed on to the scene.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace sky {

// ---- Transform ----

// translate(p) * rotate(q) * scale(s), written out: the same numbers without two 4x4
// products per level (every world position of a nested object walks its parents).
glm::mat4 Transform::localToWorld() const {
  const glm::mat3 r = glm::mat3_cast(localRotation_);
  const glm::mat4 m(glm::vec4(r[0] * localScale_.x, 0), glm::vec4(r[1] * localScale_.y, 0),
                    glm::vec4(r[2] * localScale_.z, 0), glm::vec4(localPosition_, 1));
  return parent_ ? parent_->localToWorld() * m : m;
}

// An object's own rotation and scale do not move its origin, so the parent's matrix is enough.
Vec3 Transform::position() const {
  return parent_ ? Vec3(parent_->localToWorld() * glm::vec4(localPosition_, 1)) : localPosition_;
}

Quat Transform::rotation() const {
  return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

// A per-axis product that ignores rotations between levels, so it is inexact when a rotated child
// sits under a non-uniformly scaled parent.
Vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

// The subtree stamp starts at the parent because subtreeStamp() excludes this transform's own
// placement. Without a scene nothing is stamped.
void Transform::touch() {
  if (Scene* s = owner_->scene_) {
    stamp_ = s->nextTransformStamp();
    if (parent_) parent_->stampSubtree(stamp_);
  }
}

void Transform::noteChange() {
  if (Scene* s = owner_->scene_) stampSubtree(s->nextTransformStamp());
}

void Transform::stampSubtree(uint64_t stamp) {
  for (Transform* t = this; t; t = t->parent_) t->subtreeStamp_ = stamp;
}

void Transform::setPosition(Vec3 p) {
  localPosition_ = parent_ ? Vec3(parent_->worldToLocal() * glm::vec4(p, 1)) : p;
  touch();
}

void Transform::setRotation(Quat q) {
  q = glm::normalize(q);
  // Undoes the parent's turn first: under a parent turned 90 degrees about an axis, a world turn
  // of 120 about it is stored as 30.
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
  touch();
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
  setPosition(p);
  setRotation(q);
}

void Transform::translate(Vec3 delta, Space space) {
  setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(Vec3 eulerDegrees, Space space) {
  const Quat r = fromEuler(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self)
    setLocalRotation(localRotation_ * r);
  else
    setRotation(r * rotation());
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
  // A near-zero axis cannot be normalized, so the rotation is left as it is.
  if (glm::length(axis) < 1e-9f) return;
  const Quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (space == Space::Self)
    setLocalRotation(localRotation_ * r);
  else
    setRotation(r * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
  const Vec3 d = target - position();
  if (glm::length(d) < 1e-9f) return;
  setRotation(lookRotation(d, worldUp));
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  // Refusing itself and its descendants keeps the hierarchy free of cycles, on which every walk up
  // the parents would never end.
  if (parent == parent_ || parent == this || (parent && parent->isChildOf(this))) return;
  // World values depend on the old parent, so they must be read before the link changes.
  const Vec3 p = position();
  const Quat r = rotation();
  const Vec3 s = lossyScale();
  if (parent_) {
    parent_->noteChange();  // its subtree loses this one
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  // Must be read before parent_ changes, since the walk follows that link.
  const bool wasActive = owner_->activeInHierarchy();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  // Needed even when the local values stay, because a new parent alone moves the object in the
  // world.
  touch();
  if (worldPositionStays) {
    setPosition(p);
    setRotation(r);
    // World scale 6 under a parent scale of 2 is stored as 3; a zero parent axis keeps the world
    // value to avoid dividing by zero.
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
    setLocalScale(Vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y,
                       ps.z != 0 ? s.z / ps.z : s.z));
  }
  owner_->propagateActive(wasActive);
}

// "A/B" looks for A among the children, then B among A's. The first match at each level is final,
// with no return to a later sibling of the same name. An empty path yields this transform.
Transform* Transform::find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (auto* c : cur->children_)
      if (c->owner_->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// A transform counts as a child of itself, which setParent relies on.
bool Transform::isChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

// ---- GameObject ----

GameObject::GameObject(Scene* scene, std::string name) : scene_(scene), name_(std::move(name)) {}

// Refs may outlive the object; they share this token, and clearing the flag makes their get()
// return nullptr.
GameObject::~GameObject() { life_->alive = false; }

bool GameObject::setTag(const std::string& tag) {
  if (!scene_->engine().tags.has(tag)) {
    scene_->engine().log.error("object \"" + name_ + "\": tag \"" + tag + "\" is not defined");
    return false;
  }
  tag_ = tag;
  return true;
}

bool GameObject::activeInHierarchy() const {
  if (template_) return false;
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject().active_) return false;
  return true;
}

void GameObject::setActive(bool active) {
  if (active == active_) return;
  // Under an inactive parent both states are false, so only the flag changes and the scene hears
  // nothing.
  const bool was = activeInHierarchy();
  active_ = active;
  propagateActive(was);
}

void GameObject::propagateActive(bool wasActive) {
  const bool now = activeInHierarchy();
  if (now != wasActive) scene_->notifyActivation(*this, now);
}

Component* GameObject::attach(std::unique_ptr<Component> component) {
  // The owner is set before the scene is told, since the component reaches its scene and transform
  // through it.
  component->object_ = this;
  Component* raw = component.get();
  componentSteps_ |= raw->steps();
  components_.push_back(std::move(component));
  transform_.noteChange();
  scene_->componentAttached(*raw);
  return raw;
}

// Compares the name the component reports, whereas the template overload casts and so also finds
// derived types.
Component* GameObject::getComponent(std::string_view typeName) const {
  for (auto& c : components_)
    if (!c->isDestroyed() && typeName == c->typeName()) return c.get();
  return nullptr;
}

// ---- Component ----

Transform& Component::transform() const { return object_->transform(); }
Scene& Component::scene() const { return object_->scene(); }
Engine& Component::engine() const { return object_->scene().engine(); }

void Component::describe(Fields& f) {
  f.property<&Component::enabled, &Component::setEnabled>("enabled", this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  const bool was = isActiveAndEnabled();
  enabled_ = enabled;
  const bool now = isActiveAndEnabled();
  // Passes the object's state, not the component's, so the scene gets true even when a component
  // was just disabled on an active object.
  if (was != now) object_->scene().notifyActivation(*object_, object_->activeInHierarchy());
}

RoutineHandle Component::startRoutine(Routine routine) {
  return scene().startRoutine(*this, std::move(routine));
}
void Component::stopRoutine(RoutineHandle handle) { scene().stopRoutine(handle); }
void Component::stopAllRoutines() { scene().stopRoutines(*this); }
void Component::invokeLater(std::string name, float delay) {
  scene().invokeLater(*this, std::move(name), delay);
}
void Component::cancelInvoke(std::string_view name) { scene().cancelInvoke(*this, name); }
bool Component::isInvoking(std::string_view name) const { return scene().isInvoking(*this, name); }

Json RefContext::encodeObject(GameObject* object) {
  return object ? Json(object->name()) : Json(nullptr);
}

}  // namespace sky
