// The Engine: the context every component reaches through `engine()`. It owns the
// clock, the random generator, the layer and tag tables, the asset cache, the component
// registry and the current scene, and it steps one frame in one function, stepFrame.
#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/quality.h"
#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace sky {

// An engine-wide service the frame loop calls (input backends, the game-services pump).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void beginFrame() {}  // 1: poll devices, deliver callbacks
  virtual void endFrame() {}    // 7: after the scene's removals
};

class Engine {
 public:
  explicit Engine(Log& log);
  ~Engine();

  Log& log;
  Time time;
  QualitySettings quality;
  Random random;
  LayerTable layers;
  TagTable tags;
  Assets assets;
  ComponentRegistry registry;

  // ---- services: interfaces from other engine modules, passed in by the app ----
  template <class T>
  void provide(T* service) {
    services_[typeid(T)] = service;
  }
  // The service of type T, or nullptr when none was provided.
  template <class T>
  T* find() const {
    auto it = services_.find(typeid(T));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }
  void addSystem(EngineSystem* system) { systems_.push_back(system); }
  // Each new scene gets its per-scene systems from these (physics, UI, renderer ...).
  void addSceneSetup(std::function<void(Scene&)> setup) {
    sceneSetups_.push_back(std::move(setup));
  }

  // ---- scenes ----
  // A new, not yet activated scene with its systems.
  std::unique_ptr<Scene> createScene(std::string name);
  Scene& scene() { return *scene_; }
  bool hasScene() const { return scene_ != nullptr; }
  // Makes `next` current at the end of this frame (at once when no frame is running):
  // the old scene is cleared with its callbacks, then `next` is activated.
  void switchScene(std::unique_ptr<Scene> next);
  // Clears and drops the current scene (application exit).
  void unloadScene();

  // ---- the frame ----
  // One frame of `realDt` seconds of real time, in the engine's documented order.
  void stepFrame(double realDt);
  bool inFrame() const { return inFrame_; }
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  void applyPendingScene();
  std::unordered_map<std::type_index, void*> services_;
  std::vector<EngineSystem*> systems_;
  std::vector<std::function<void(Scene&)>> sceneSetups_;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<Scene> pendingScene_;
  double accumulator_ = 0;
  bool inFrame_ = false;
  bool quitRequested_ = false;
};

}  // namespace sky
