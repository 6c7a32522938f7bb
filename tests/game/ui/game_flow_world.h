// The whole game headless for the menu and game-flow tests: an App on a data folder of its
// own, started at a scene, stepped at a fixed frame time, with its objects reachable by name.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/settings_store.h"
#include "game/game_registry.h"
#include "game/services/play_service.h"
#include "tests/support/temp_folder.h"

namespace sky::test {

struct GameWorld {
  explicit GameWorld(const std::string& scene, const std::string& dataDir = {}) {
    AppOptions options;
    options.dataDir = dataDir.empty() ? own.path() : dataDir;
    options.registerGame = registerGame;
    app = std::make_unique<App>(options);
    error = app->start(scene);
  }
  // The services session is class-wide and would outlive this app's client.
  ~GameWorld() {
    app.reset();
    PlayService::clearInstance();
  }
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) app->frame(dt);
  }
  // Presses `key` during one frame and lets it go in the next (two frames).
  void tap(const std::string& key) {
    app->feedInput = [this, key] { app->input.keyboard.press(key); };
    frames(1);
    app->feedInput = [this, key] { app->input.keyboard.release(key); };
    frames(1);
    app->feedInput = nullptr;
  }
  Engine& engine() { return app->engine; }
  Time& time() { return app->engine.time; }
  std::string sceneName() { return engine().scene().name(); }
  // By name, inactive objects included (not templates).
  GameObject* object(const std::string& name) {
    for (auto& o : engine().scene().objects())
      if (!o->isTemplate() && !o->isDestroyed() && o->name() == name) return o.get();
    return nullptr;
  }
  template <class T>
  T* get(const std::string& name) {
    GameObject* g = object(name);
    return g ? g->getComponent<T>() : nullptr;
  }
  bool logged(const std::string& fragment) { return app->log.contains(fragment); }

  sky::testing::TempFolder own;
  std::unique_ptr<App> app;
  std::string error;
};

}  // namespace sky::test
