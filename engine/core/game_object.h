// Scene objects: a GameObject has a name, a tag, a layer, an active flag, a Transform
// in a parent/children hierarchy, and components.
//
// Objects are created and destroyed only through their Scene (Scene::createObject,
// Scene::instantiate, Scene::destroy); removal happens at the end of the frame.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/math.h"

namespace sky {

class Scene;
class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject& gameObject() const { return *owner_; }

  // Local values are relative to the parent; world values to the scene.
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void setLocalPosition(Vec3 p) {
    localPosition_ = p;
    touch();
  }
  void setLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    touch();
  }
  void setLocalScale(Vec3 s) {
    localScale_ = s;
    touch();
  }
  Vec3 localEulerAngles() const { return toEuler(localRotation_); }
  void setLocalEulerAngles(Vec3 e) { setLocalRotation(fromEuler(e)); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void setPosition(Vec3 p);
  void setRotation(Quat q);
  void setPositionAndRotation(Vec3 p, Quat q);
  Vec3 eulerAngles() const { return toEuler(rotation()); }
  void setEulerAngles(Vec3 e) { setRotation(fromEuler(e)); }

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  enum class Space { Self, World };
  void translate(Vec3 delta, Space space = Space::Self);
  // Rotates by Euler angles (degrees) about the local or the world axes.
  void rotate(Vec3 eulerDegrees, Space space = Space::Self);
  void rotate(Vec3 axis, float degrees, Space space = Space::Self);
  void lookAt(Vec3 worldTarget, Vec3 worldUp = Vec3(0, 1, 0));

  glm::mat4 localToWorld() const;
  glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
  Vec3 transformPoint(Vec3 p) const { return Vec3(localToWorld() * glm::vec4(p, 1)); }
  Vec3 inverseTransformPoint(Vec3 p) const { return Vec3(worldToLocal() * glm::vec4(p, 1)); }
  Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
  Vec3 inverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }

  Transform* parent() const { return parent_; }
  // Keeps the world placement when `worldPositionStays`, else keeps the local values.
  void setParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  Transform* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  // A direct child by name, or a path "A/B/C"; nullptr when absent.
  Transform* find(std::string_view path) const;
  Transform* root();
  bool isChildOf(const Transform* ancestor) const;

  // When this transform's world placement last changed, on its scene's clock: the latest
  // change of its own local values, its parent or any transform above it (up to, not
  // including, `stop`). Equal stamps mean an unchanged placement (relative to `stop`), so
  // a system can skip what did not move without comparing poses.
  uint64_t changeStamp(const Transform* stop = nullptr) const {
    uint64_t s = 0;
    for (const Transform* t = this; t && t != stop; t = t->parent_) s = std::max(s, t->stamp_);
    return s;
  }
  // When something at or below this transform last changed, on the same clock, other
  // than this transform's own placement: the placement of a transform below it (within
  // it), or something systems read from these objects while their placements stay (a
  // layer, a component added, a field written, a collider's size). Equal stamps mean
  // that nothing in the subtree changed but, perhaps, where the whole of it is.
  uint64_t subtreeStamp() const { return subtreeStamp_; }
  // Something of this object that systems read changed; its placement did not.
  void noteChange();

 private:
  friend class Scene;
  void touch();                       // a local value or the parent changed: a new stamp
  void stampSubtree(uint64_t stamp);  // the subtree stamps from this transform up
  GameObject* owner_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint64_t stamp_ = 0;
  uint64_t subtreeStamp_ = 0;
};

class GameObject {
 public:
  GameObject(Scene* scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  // An undefined tag is refused (logged) and the tag stays as it was.
  bool setTag(const std::string& tag);
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    transform_.noteChange();
  }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }
  bool isDestroyed() const { return destroyed_; }
  // Objects held as templates are never active and never run.
  bool isTemplate() const { return template_; }

  Ref<GameObject> selfRef() { return Ref<GameObject>(this, life_); }

  // Adds a component; its onCreate (and onEnable) runs at once when the object is active.
  template <class T>
  T* addComponent() {
    auto c = std::make_unique<T>();
    c->steps_ = Component::stepsOf<T>();
    T* raw = c.get();
    attach(std::move(c));
    return raw;
  }
  Component* attach(std::unique_ptr<Component> component);

  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) out.push_back(t);
    return out;
  }
  // This object first, then its subtree depth first. Inactive objects are skipped
  // unless `includeInactive`.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) {
    if (!includeInactive && !activeInHierarchy() && !template_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto* ch : transform_.children())
      if (auto* t = ch->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  // This object first, then its parents.
  template <class T>
  T* getComponentInParent() {
    for (Transform* t = &transform_; t; t = t->parent())
      if (auto* c = t->gameObject().getComponent<T>()) return c;
    return nullptr;
  }
  Component* getComponent(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Every step and event (ComponentStep bits) a component attached so far has; kept when
  // components go, so it may say more than is there, never less.
  uint8_t componentSteps() const { return componentSteps_; }

 private:
  friend class Scene;
  friend class Component;
  friend class Transform;
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) {
    if (!includeInactive && !activeInHierarchy() && !template_) return;
    for (auto* c : getComponents<T>()) out.push_back(c);
    for (auto* ch : transform_.children())
      ch->gameObject().collectInChildren<T>(out, includeInactive);
  }
  void propagateActive(bool wasActive);

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_ = true;
  bool destroyed_ = false;
  bool template_ = false;
  uint8_t componentSteps_ = 0;
  Transform transform_{this};
  std::vector<std::unique_ptr<Component>> components_;
  LifeShare life_ = LifeShare::make();
};

// ---- reference codecs (objects and components by reference in scene data) ----

template <>
struct FieldCodec<Ref<GameObject>> {
  static constexpr const char* kName = "object";
  static Json read(const Ref<GameObject>& v, RefContext* c) {
    if (!v) return nullptr;
    return c ? c->encodeObject(v.get()) : Json(v->name());
  }
  static std::string write(Ref<GameObject>& v, const Json& j, RefContext* c) {
    if (j.is_null()) {
      v.reset();
      return {};
    }
    if (!c) return "no reference context";
    std::string err;
    GameObject* g = c->decodeObject(j, err);
    if (!g) return err;
    v = g->selfRef();
    return {};
  }
};

// A component reference names its object; the component is the first of type T on it.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr const char* kName = "component";
  static Json read(const Ref<T>& v, RefContext* c) {
    if (!v) return nullptr;
    return c ? c->encodeObject(&v->gameObject()) : Json(v->gameObject().name());
  }
  static std::string write(Ref<T>& v, const Json& j, RefContext* c) {
    if (j.is_null()) {
      v.reset();
      return {};
    }
    if (!c) return "no reference context";
    std::string err;
    GameObject* g = c->decodeObject(j, err);
    if (!g) return err;
    T* t = g->getComponent<T>();
    if (!t) return "object \"" + g->name() + "\" has no such component";
    v = t->template selfRef<T>();
    return {};
  }
};

}  // namespace sky
