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

#include <memory>
#include <string>
#include <string_view>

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

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // The registered type name ("Joystick"); SKY_COMPONENT defines it.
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
  GameObject* object_ = nullptr;
  std::shared_ptr<Life> life_ = std::make_shared<Life>();
  bool enabled_ = true;
  bool created_ = false;  // onCreate has run
  bool firstRunDone_ = false;
  bool firstRunQueued_ = false;
  bool enabledNotified_ = false;  // onEnable delivered and not yet balanced by onDisable
  bool destroyed_ = false;
};

// Inside a component class: SKY_COMPONENT(Joystick)
#define SKY_COMPONENT(Type)                                   \
 public:                                                      \
  static constexpr const char* kTypeName = #Type;             \
  const char* typeName() const override { return kTypeName; } \
                                                              \
 private:

}  // namespace sky
