// The behaviour-component base: what the engine calls, and when.
//
// Callback order (driven by Engine::stepFrame and Scene):
//   onCreate      at once, inside the call that creates the object (template copy,
//                 scene load, addComponent), when the object is active
//   onEnable      right after onCreate, and whenever the component becomes enabled and
//                 its object active in the hierarchy
//   onFirstRun    once, before the component's first per-frame step (the frame after
//                 its creation at the earliest); physics steps start after it too
//   onPhysicsStep every fixed step (Time::deltaTime is the fixed step)
//   onTrigger*/onCollisionEnter  after each world step, for both objects of a contact
//   onFrame       every frame; onAfterUpdate after every onFrame and routine of the frame
//   onGui         every frame after rendering (immediate-mode GUI)
//   onDisable     whenever it stops being enabled-and-active, and before onDestroy
//   onDestroy     at the end of the frame in which it (or its object) was destroyed
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/fields.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace sky {

class GameObject;
class Transform;
class Scene;
class Engine;
class Collider;
struct Collision;
struct PointerEvent;

// The per-frame steps a component type may have; the scene keeps one list per step of
// the components that override it, so a frame walks only those (see Scene).
enum ComponentStep : uint8_t {
  kPhysicsStep = 1u << 0,
  kFrameStep = 1u << 1,
  kAfterUpdateStep = 1u << 2,
  kGuiStep = 1u << 3,
  kTriggerEnterEvents = 1u << 4,
  kCollisionEvents = 1u << 5,
  kTriggerExitEvents = 1u << 6,
  kTriggerEvents = kTriggerEnterEvents | kTriggerExitEvents,
  kAllSteps = 0x7f,
};

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // The registered type name ("AudioSource"); SKY_COMPONENT defines it.
  virtual const char* typeName() const = 0;
  // Fields and operations, once (see fields.h). The base describes "enabled".
  virtual void describe(Fields& f);

  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onFirstRun() {}
  virtual void onPhysicsStep() {}
  virtual void onFrame() {}
  virtual void onAfterUpdate() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onCollisionEnter(const Collision&) {}
  // Immediate-mode GUI, once per frame after the cameras have drawn.
  virtual void onGui() {}

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  Scene& scene() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool isDestroyed() const { return destroyed_; }

  // The steps and events type T overrides (a declaration in T or any base below
  // Component counts).
  template <class T>
  static constexpr uint8_t stepsOf();
  uint8_t steps() const { return steps_; }

  template <class T = Component>
  Ref<T> selfRef() {
    return Ref<T>(static_cast<T*>(this), life_);
  }

  // ---- timed routines and delayed named calls (they end with this component) ----
  // Runs `routine` until its first wait, at once; it is then resumed by the frame loop.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle handle);
  void stopAllRoutines();
  // Calls the operation `name` (described in describe()) after `delay` seconds of game time.
  void invokeLater(std::string name, float delay);
  void cancelInvoke(std::string_view name);  // empty name: every pending call
  bool isInvoking(std::string_view name) const;

 private:
  friend class Scene;
  friend class GameObject;
  friend class ComponentRegistry;
  GameObject* object_ = nullptr;
  LifeShare life_ = LifeShare::make();
  bool enabled_ = true;
  bool created_ = false;  // onCreate has run
  bool firstRunDone_ = false;
  bool firstRunQueued_ = false;
  bool enabledNotified_ = false;  // onEnable delivered and not yet balanced by onDisable
  bool destroyed_ = false;
  // Created by type (the registry, addComponent): the steps it overrides; otherwise all.
  uint8_t steps_ = kAllSteps;
};

template <class Signature>
using MemberOfComponent = Signature Component::*;
// Adds `bit` unless `&T::name` is Component's own: a redeclaration (even a private one,
// which makes the expression ill-formed) is an override.
#define SKY_STEP_IF_OVERRIDDEN(T, name, Signature, bit)                                 \
  if constexpr (!requires { &T::name; })                                                \
    s |= (bit);                                                                         \
  else if constexpr (!std::is_same_v<decltype(&T::name), MemberOfComponent<Signature>>) \
    s |= (bit);

template <class T>
constexpr uint8_t Component::stepsOf() {
  uint8_t s = 0;
  SKY_STEP_IF_OVERRIDDEN(T, onPhysicsStep, void(), kPhysicsStep)
  SKY_STEP_IF_OVERRIDDEN(T, onFrame, void(), kFrameStep)
  SKY_STEP_IF_OVERRIDDEN(T, onAfterUpdate, void(), kAfterUpdateStep)
  SKY_STEP_IF_OVERRIDDEN(T, onGui, void(), kGuiStep)
  SKY_STEP_IF_OVERRIDDEN(T, onTriggerEnter, void(Collider&), kTriggerEnterEvents)
  SKY_STEP_IF_OVERRIDDEN(T, onTriggerExit, void(Collider&), kTriggerExitEvents)
  SKY_STEP_IF_OVERRIDDEN(T, onCollisionEnter, void(const Collision&), kCollisionEvents)
  return s;
}
#undef SKY_STEP_IF_OVERRIDDEN

// Inside a component class: SKY_COMPONENT(AudioSource)
#define SKY_COMPONENT(Type)                                   \
 public:                                                      \
  static constexpr const char* kTypeName = #Type;             \
  const char* typeName() const override { return kTypeName; } \
                                                              \
 private:

}  // namespace sky
