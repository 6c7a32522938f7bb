// Loads scenes by name: at once (the switch happens at the end of the frame) or in the
// background, with progress and held-back activation for a loading screen.
//
// A background load keeps the main thread free for the frames of the scene still showing
// (its loading screen): the scene file is read and parsed on a worker thread; its objects
// are then built on the main thread in one step (cheap: no creation callbacks run); the
// scene systems' slow preparations (the navigation mesh bake) run on worker threads; the
// scene is activated at the end of the frame in which activation is allowed.
#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/scene/scene_loader.h"

namespace sky {

// A background load. `progress` climbs to 0.9 while the scene is prepared and stays there
// until `allowSceneActivation` is set; then the scene becomes current and `isDone` is true.
// A load that fails is done at once with `error` set (also logged); the old scene stays.
struct AsyncSceneLoad {
  std::string sceneName;
  float progress = 0;
  bool allowSceneActivation = true;
  bool isDone = false;
  std::string error;
};

class SceneManager final : public EngineSystem {
 public:
  SceneManager(Engine& engine, std::string contentDir);
  ~SceneManager() override;

  SceneLoader& loader() { return loader_; }
  // Builds NAME now and makes it current at the end of the frame. Error text, or empty.
  std::string loadScene(const std::string& name);
  // Starts a background load (replacing one under way); the record stays valid as long as
  // its holder keeps it. A bad or unknown name gives a record that is already done.
  std::shared_ptr<AsyncSceneLoad> loadSceneAsync(const std::string& name);
  const std::string& activeSceneName() const;
  // Headless runs promise the same result for the same inputs and frame times: then each
  // stage of a background load waits for its worker in the frame that checks it, so a load
  // takes the same frames every run. The windowed game never waits.
  void setDeterministic(bool deterministic) { deterministic_ = deterministic; }

  // Advances the background load by whatever has finished since the last frame.
  void beginFrame() override;

 private:
  enum class Stage { Idle, Reading, Preparing, Ready };
  void fail(const std::string& error);
  void startPreparing();
  void abandon();

  Engine& engine_;
  SceneLoader loader_;
  std::shared_ptr<AsyncSceneLoad> async_;
  Stage stage_ = Stage::Idle;
  bool deterministic_ = false;
  std::future<std::pair<Json, std::string>> reading_;
  std::unique_ptr<Scene> built_;
  struct Job {
    std::future<void> done;
    std::shared_ptr<Log> log;
  };
  std::vector<Job> jobs_;
  std::chrono::steady_clock::time_point preparingSince_;
};

}  // namespace sky
