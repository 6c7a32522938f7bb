#include "engine/scene/scene_manager.h"

namespace sky {

SceneManager::SceneManager(Engine& engine, std::string contentDir)
    : engine_(engine), loader_(engine, std::move(contentDir)) {}

std::string SceneManager::loadScene(const std::string& name) {
  std::string error;
  auto scene = loader_.build(name, error);
  if (!scene) {
    engine_.log.error("load scene: " + error);
    return error;
  }
  engine_.switchScene(std::move(scene));
  return {};
}

std::shared_ptr<AsyncSceneLoad> SceneManager::loadSceneAsync(const std::string& name) {
  async_ = std::make_shared<AsyncSceneLoad>();
  async_->sceneName = name;
  built_.reset();
  asyncStage_ = 0;
  return async_;
}

const std::string& SceneManager::activeSceneName() const {
  static const std::string kNone;
  return engine_.hasScene() ? engine_.scene().name() : kNone;
}

// The build is spread over frames so a loading screen can draw its progress.
void SceneManager::beginFrame() {
  if (!async_ || async_->isDone) return;
  switch (asyncStage_) {
    case 0:
      async_->progress = 0.1f;
      asyncStage_ = 1;
      break;
    case 1: {
      std::string error;
      built_ = loader_.build(async_->sceneName, error);
      if (!built_) {
        async_->error = error;
        async_->isDone = true;
        engine_.log.error("load scene: " + error);
        return;
      }
      async_->progress = 0.9f;
      asyncStage_ = 2;
      break;
    }
    default:
      if (!async_->allowSceneActivation) return;
      engine_.switchScene(std::move(built_));
      async_->progress = 1;
      async_->isDone = true;
      break;
  }
}

}  // namespace sky
