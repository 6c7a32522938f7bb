#include "engine/core/engine.h"

#include <algorithm>

namespace sky {

Engine::Engine(Log& l) : log(l) {}

Engine::~Engine() {
  pendingScene_.reset();
  scene_.reset();
}

std::unique_ptr<Scene> Engine::createScene(std::string name) {
  auto s = std::make_unique<Scene>(*this, std::move(name));
  for (auto& setup : sceneSetups_) setup(*s);
  return s;
}

void Engine::switchScene(std::unique_ptr<Scene> next) {
  pendingScene_ = std::move(next);
  if (!inFrame_) applyPendingScene();
}

void Engine::unloadScene() {
  pendingScene_.reset();
  if (scene_) scene_->clear();
  scene_.reset();
}

void Engine::applyPendingScene() {
  if (!pendingScene_) return;
  if (scene_) scene_->clear();
  scene_ = std::move(pendingScene_);
  accumulator_ = 0;
  scene_->activate();
}

// One frame. This function is the engine's contract with the game; read it top down.
void Engine::stepFrame(double realDt) {
  inFrame_ = true;
  Time& t = time;
  t.frameCount += 1;
  t.unscaledDeltaTime = static_cast<float>(std::max(0.0, realDt));
  t.unscaledTime += t.unscaledDeltaTime;
  t.deltaTime = std::min(t.unscaledDeltaTime, t.maximumDeltaTime) * std::max(0.0f, t.timeScale);
  t.time += t.deltaTime;

  // 1. Input is polled; UI pointer events and button clicks are dispatched; pending
  //    game-services callbacks are delivered.
  for (auto* s : systems_) s->beginFrame();
  if (scene_) {
    Scene& sc = *scene_;
    for (auto& s : sc.systems()) s->beginFrame();

    // 2. Fixed steps: scaled time accumulates; per due step, every component's physics
    //    step, the world step, then contact callbacks. A time scale of 0 adds nothing.
    accumulator_ += t.deltaTime;
    const float frameDelta = t.deltaTime;
    while (accumulator_ + 1e-7 >= t.fixedDeltaTime && t.fixedDeltaTime > 0) {
      accumulator_ -= t.fixedDeltaTime;
      t.deltaTime = t.fixedDeltaTime;
      t.inPhysicsStep = true;
      t.fixedTime += t.fixedDeltaTime;
      sc.runPhysicsStepCallbacks();
      for (auto& s : sc.systems()) s->physicsStep(t.fixedDeltaTime);
      for (auto& s : sc.systems()) s->afterPhysicsStep();
      sc.resumePhysicsStepRoutines();
      t.inPhysicsStep = false;
      t.deltaTime = frameDelta;
    }

    // 3. First runs of components created since the last frame, then per-frame steps.
    sc.runFirstRunsAndFrames();
    // 4. Routines waiting one frame or whose game-time wait has passed; due delayed calls.
    sc.runRoutinesAndDelayedCalls();
    // 5. After-update steps.
    sc.runAfterUpdates();
    // 6. Cameras render; the immediate-mode GUI is drawn.
    for (auto& s : sc.systems()) s->render();
    sc.runGui();
    // 7. Objects destroyed during the frame are removed.
    sc.removeDestroyed();
    for (auto& s : sc.systems()) s->endFrame();
  }
  for (auto* s : systems_) s->endFrame();
  inFrame_ = false;
  applyPendingScene();
}

}  // namespace sky
