/*
 * Loads scenes for the engine, either at once or spread over frames. A background load is a small
 * state machine: loadSceneAsync starts the file read on a worker, and beginFrame moves the load
 * from reading to preparing to ready, then hands the built scene to switchScene. The caller
 * watches the record in async_, while stage_, reading_, built_ and jobs_ hold the work itself. A
 * failure at any step goes through fail, which fills in the record and drops the work.
 */
#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <cmath>

namespace sky {

namespace {

// Progress marks of a background load: the file read and parsed, the objects built, and
// the preparations done (0.9: ready, waiting for activation).
constexpr float kRead = 0.25f;
constexpr float kBuilt = 0.4f;
constexpr float kReady = 0.9f;
constexpr float kPreparingMax = 0.85f;

bool finished(const std::future<void>& f) {
  return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

SceneManager::SceneManager(Engine& engine, std::string contentDir)
    : engine_(engine), loader_(engine, std::move(contentDir)) {}

SceneManager::~SceneManager() { abandon(); }

// A failed build returns before switchScene, so the current scene stays. A background load under
// way is left alone and can still activate later.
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

// Workers only touch what they captured; waiting for them here keeps a replaced or dropped
// load from outliving what it writes into.
void SceneManager::abandon() {
  // The jobs must end before built_ is freed, because its systems handed out their work. async_ is
  // not touched, so an error that fail has just stored survives.
  if (reading_.valid()) reading_.wait();
  reading_ = {};
  for (auto& j : jobs_) j.done.wait();
  jobs_.clear();
  built_.reset();
  stage_ = Stage::Idle;
}

std::shared_ptr<AsyncSceneLoad> SceneManager::loadSceneAsync(const std::string& name) {
  abandon();
  async_ = std::make_shared<AsyncSceneLoad>();
  async_->sceneName = name;
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
    fail("bad scene name \"" + name + "\"");
  else if (!loader_.sceneExists(name))
    fail("unknown scene \"" + name + "\"");
  else {
    stage_ = Stage::Reading;
    // The bool from readScene is dropped; a non-empty error string is what tells beginFrame that
    // the read failed.
    reading_ = std::async(std::launch::async, [this, name] {
      std::pair<Json, std::string> out;
      loader_.readScene(name, out.first, out.second);
      return out;
    });
  }
  return async_;
}

const std::string& SceneManager::activeSceneName() const {
  static const std::string kNone;
  return engine_.hasScene() ? engine_.scene().name() : kNone;
}

void SceneManager::fail(const std::string& error) {
  async_->error = error;
  async_->isDone = true;
  engine_.log.error("load scene: " + error);
  abandon();
}

void SceneManager::startPreparing() {
  for (auto& system : built_->systems())
    if (auto work = system->prepareInBackground()) {
      auto log = std::make_shared<Log>();
      jobs_.push_back({std::async(std::launch::async, [work, log] { work(*log); }), log});
    }
  preparingSince_ = std::chrono::steady_clock::now();
  stage_ = Stage::Preparing;
}

void SceneManager::beginFrame() {
  if (!async_ || async_->isDone) return;
  switch (stage_) {
    case Stage::Idle:
      return;
    case Stage::Reading: {
      if (deterministic_) reading_.wait();
      if (reading_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
      // get() leaves reading_ without a result to wait for, which is why abandon checks valid()
      // first.
      auto [json, error] = reading_.get();
      if (!error.empty()) return fail(error);
      async_->progress = kRead;
      built_ = loader_.buildFromJson(json, async_->sceneName + ".json", async_->sceneName, error);
      if (!built_) return fail(error);
      async_->progress = kBuilt;
      startPreparing();
      return;
    }
    case Stage::Preparing: {
      if (deterministic_)
        for (auto& j : jobs_) j.done.wait();
      const auto done =
          std::count_if(jobs_.begin(), jobs_.end(), [](const Job& j) { return finished(j.done); });
      if (done < static_cast<long>(jobs_.size())) {
        // How long a bake takes is not known ahead: the bar eases towards its mark with
        // the time spent, and each finished job moves it on.
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - preparingSince_)
                .count();
        // With two jobs, one of them finished, after 0.4 s: share is (1 + 0.63) / 2 = 0.82, and
        // the bar stands at 0.4 + 0.45 * 0.82 = 0.77. With no jobs this branch is not entered, so
        // the division never sees zero.
        const float share = (done + static_cast<float>(1 - std::exp(-seconds / 0.4))) /
                            static_cast<float>(jobs_.size());
        async_->progress =
            std::max(async_->progress, kBuilt + (kPreparingMax - kBuilt) * std::min(1.0f, share));
        return;
      }
      // Copied only once all jobs are done, so messages come out in job order, whichever worker
      // ended first.
      for (auto& j : jobs_)
        for (auto& m : j.log->messages()) engine_.log.write(m.level, m.text);
      jobs_.clear();
      async_->progress = kReady;
      stage_ = Stage::Ready;
      [[fallthrough]];
    }
    case Stage::Ready:
      // While activation is held back, built_ waits here and the flag is read again on each call.
      if (!async_->allowSceneActivation) return;
      engine_.switchScene(std::move(built_));
      async_->progress = 1;
      async_->isDone = true;
      stage_ = Stage::Idle;
      return;
  }
}

}  // namespace sky
