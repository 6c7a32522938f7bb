// A Scene owns its objects (and the templates they are copied from), the systems that
// the frame loop drives (physics world, UI events, renderer ...), and the queues of
// timed routines and delayed calls. Structural changes wait for the end of the frame:
// destroy() marks, removeDestroyed() removes.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace sky {

class Engine;
class Log;

// A per-scene service the frame loop calls at fixed points (see Engine::stepFrame).
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  virtual void beginFrame() {}               // 1: after input is polled (UI pointer dispatch)
  virtual void physicsStep(float /*dt*/) {}  // 2: after every component's physics step
  virtual void afterPhysicsStep() {}         // 2: contact callbacks
  virtual void render() {}                   // 6: cameras draw
  virtual void drawGui() {}                  // 6: after the immediate-mode GUI calls
  virtual void endFrame() {}                 // 7: after destroyed objects are removed
  // Slow work that can leave the main thread while the scene loads in the background (the
  // navigation mesh bake). Called on the main thread once the scene is built, before it is
  // activated; the job runs on a worker thread, touches only what it captured, and writes
  // its messages to the Log it is given (they are replayed into the engine's log). The
  // scene is activated only after every job has finished. No job: an empty function.
  virtual std::function<void(Log&)> prepareInBackground() { return {}; }
};

class Scene {
 public:
  Scene(Engine& engine, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return engine_; }
  const std::string& name() const { return name_; }
  // A scene that is being built does not run creation callbacks until activate().
  bool isActivated() const { return activated_; }
  // Runs onCreate/onEnable of every object built so far, in creation order.
  void activate();

  // ---- objects ----
  GameObject* createObject(std::string name, Transform* parent = nullptr);
  // Copies a template (or any object) with its subtree. The copy's creation callbacks
  // run inside this call. Position and rotation are world values.
  GameObject* instantiate(GameObject& original, Transform* parent = nullptr);
  GameObject* instantiate(GameObject& original, Vec3 position, Quat rotation,
                          Transform* parent = nullptr);
  // Marks `object` and its subtree; removed at the end of the frame (or after `delay`
  // seconds of game time).
  void destroy(GameObject* object, float delay = 0);
  void destroy(Component* component);
  // A template: an inactive object tree kept out of the frame loop, created on demand
  // by `load` the first time `name` is asked for. nullptr (and `error`) on failure.
  using TemplateLoader =
      std::function<GameObject*(Scene&, const std::string& name, std::string& error)>;
  GameObject* templateNamed(const std::string& name, std::string* error = nullptr);
  GameObject* createTemplateRoot(const std::string& name);
  void setTemplateLoader(TemplateLoader loader) { templateLoader_ = std::move(loader); }

  // The first active object with `tag` (creation order), or nullptr. An undefined tag
  // is logged as a scene error.
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  GameObject* findByName(std::string_view name) const;
  template <class T>
  T* findComponent() const {
    for (auto& o : objects_)
      if (!o->template_ && o->activeInHierarchy())
        if (auto* c = o->getComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  // ---- systems ----
  template <class T>
  T* addSystem(std::unique_ptr<T> system) {
    T* raw = system.get();
    systemIndex_[typeid(T)] = raw;
    systems_.push_back(std::move(system));
    return raw;
  }
  template <class T>
  T* system() const {
    auto it = systemIndex_.find(typeid(T));
    return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
  }
  const std::vector<std::unique_ptr<SceneSystem>>& systems() const { return systems_; }

  // ---- frame stages, called by Engine::stepFrame in this order ----
  void runPhysicsStepCallbacks();
  void resumePhysicsStepRoutines();
  void runFirstRunsAndFrames();
  void runRoutinesAndDelayedCalls();
  void runAfterUpdates();
  void runGui();
  void removeDestroyed();
  // Destroys every object, with callbacks (scene unload).
  void clear();

  // ---- routines (Component forwards here) ----
  RoutineHandle startRoutine(Component& owner, Routine routine);
  void stopRoutine(RoutineHandle handle);
  void stopRoutines(const Component& owner);
  void invokeLater(Component& owner, std::string name, float delay);
  void cancelInvoke(const Component& owner, std::string_view name);
  bool isInvoking(const Component& owner, std::string_view name) const;
  size_t runningRoutineCount() const { return routines_.size(); }

  // The clock of Transform::changeStamp: a new, larger value at each call.
  uint64_t nextTransformStamp() { return ++transformClock_; }

  // Called by GameObject when components are attached or objects change activity.
  void componentAttached(Component& c);
  void notifyActivation(GameObject& object, bool nowActive);

 private:
  struct RoutineSlot {
    uint64_t id;
    Routine::Handle handle;
    Component* owner;
    LifeShare ownerLife;
    Wait wait;
    double resumeAt;
    long frame;
  };
  struct DelayedCall {
    Component* owner;
    LifeShare ownerLife;
    std::string name;
    double due;
  };
  struct DelayedDestroy {
    Ref<GameObject> object;
    double due;
  };
  // Logs a scene error for a tag the project does not define.
  bool tagDefined(std::string_view tag) const;
  void createComponent(Component& c);
  void enableComponent(Component& c);
  void disableComponent(Component& c);
  void queueFirstRun(Component& c);
  void markDestroyed(GameObject& object);
  bool stepRoutine(RoutineSlot& slot);  // false when it finished
  void resumeWhere(WaitKind kind);

  Engine& engine_;
  std::string name_;
  bool activated_ = false;
  std::vector<std::unique_ptr<GameObject>> objects_;
  // Per step (physics step, frame, after-update, GUI), the components whose type has it,
  // in creation order; nulls compacted at frame end.
  enum { kPhysicsList, kFrameList, kAfterUpdateList, kGuiList, kListCount };
  std::vector<Component*> lists_[kListCount];
  void addToLists(Component& c);
  template <class Call>
  void runList(int list, Call call);
  std::vector<Component*> firstRuns_;
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  std::unordered_map<std::type_index, SceneSystem*> systemIndex_;
  std::map<std::string, GameObject*> templates_;
  TemplateLoader templateLoader_;
  std::vector<RoutineSlot> routines_;
  std::vector<DelayedCall> delayed_;
  std::vector<DelayedDestroy> delayedDestroys_;
  uint64_t nextRoutineId_ = 1;
  uint64_t transformClock_ = 0;
  bool anyDestroyed_ = false;
  bool clearing_ = false;
};

}  // namespace sky
