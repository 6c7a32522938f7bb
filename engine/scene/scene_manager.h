// Loads scenes by name: at once (the switch happens at the end of the frame) or in the
// background, with progress and held-back activation for a loading screen.
#pragma once

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/scene/scene_loader.h"

namespace sky {

// A background load. `progress` climbs to 0.9 while the scene is built and stays there
// until `allowSceneActivation` is set; then the scene becomes current and `isDone` is true.
struct AsyncSceneLoad {
  std::string sceneName;
  float progress = 0;
  bool allowSceneActivation = true;
  bool isDone = false;
  std::string error;  // set when the scene could not be built; the old scene stays
};

class SceneManager final : public EngineSystem {
 public:
  SceneManager(Engine& engine, std::string contentDir);

  SceneLoader& loader() { return loader_; }
  // Builds NAME now and makes it current at the end of the frame. Error text, or empty.
  std::string loadScene(const std::string& name);
  // Starts a background load; the returned record stays valid until the load is done
  // and the next one starts.
  std::shared_ptr<AsyncSceneLoad> loadSceneAsync(const std::string& name);
  const std::string& activeSceneName() const;

  void beginFrame() override;

 private:
  Engine& engine_;
  SceneLoader loader_;
  std::shared_ptr<AsyncSceneLoad> async_;
  std::unique_ptr<Scene> built_;
  int asyncStage_ = 0;
};

}  // namespace sky
