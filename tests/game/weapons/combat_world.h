// A small level for the combat scenarios: the app's engine and frame loop, headless, with
// the project's layers and tags and the pieces the weapons find by tag (selector, HUD
// buttons and message, mark and dot crosshairs, score label, "ScaleWorld",
// "Enviroment", main camera). Each test adds its own objects as scene JSON and drives
// "Fire1" through the virtual input, one 0.02 s physics step per frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/app/app.h"
#include "engine/core/fields_io.h"
#include "engine/physics/physics_module.h"
#include "engine/render/render_module.h"
#include "engine/scene/scene_manager.h"
#include "game/foundation/identifiers.h"
#include "game/game_registry.h"
#include "game/weapons/explotion_marks.h"
#include "tests/support/class_wide_fields.h"
#include "tests/support/scenario.h"

namespace sky::test {

// The level pieces every combat test shares.
inline const char* kCombatHud = R"([
  {"name": "GameManager", "tag": "GameManager", "components": [{"type": "Layers"}]},
  {"name": "ScaleWorld", "tag": "ScaleWorld"},
  {"name": "Enviroment", "tag": "Enviroment"},
  {"name": "MainCamera", "tag": "MainCamera", "position": [0, 5, -20],
   "components": [{"type": "Camera"}]},
  {"name": "PlayerRespawn", "tag": "PlayerRespawn",
   "components": [{"type": "PlayerCamera"}, {"type": "ShootingMod"}]},
  {"name": "HUDCanvas", "tag": "HUDCanvas", "layer": "UI",
   "components": [{"type": "Canvas"}, {"type": "AudioSource", "playOnAwake": false}],
   "children": [
     {"name": "ScoreLabel", "tag": "ScoreManager", "layer": "UI",
      "components": [{"type": "Text", "text": "Score:  0"}, {"type": "ScoreManager"}]},
     {"name": "ModButton", "tag": "MissileModButton", "layer": "UI", "components": [{"type": "Image"}]},
     {"name": "ShotButton", "tag": "ShotButton", "layer": "UI", "components": [{"type": "Image"}]},
     {"name": "ShotModMessage", "tag": "ShotModMessage", "layer": "UI", "components": [{"type": "Text"}]},
     {"name": "AutoCrossFire", "tag": "AutoCrossFire", "layer": "UI",
      "components": [{"type": "Image"}, {"type": "CanvasGroup"}]},
     {"name": "ThirdPersonCrossFire", "tag": "ThirdPersonCrossFire", "layer": "UI",
      "components": [{"type": "Image"}, {"type": "CanvasGroup"}]},
     {"name": "CrossFire", "tag": "CrossFire", "layer": "UI",
      "components": [{"type": "Image"}, {"type": "CanvasGroup"}]}
   ]}
])";

// The whole game's components, as the game registers them.
inline void registerCombat(Engine& engine) {
  registerGame(engine);
  // Until the app installs them itself.
  if (!engine.registry.has("Camera")) registerRenderComponents(engine.registry);
  if (!engine.registry.has("Rigidbody")) installPhysics(engine);
}

class CombatWorld {
 public:
  static constexpr double kFrame = 0.02;

  CombatWorld() : app(options(data.path())) {
    test::resetClassWideFields();
    std::string err = app.scenes->loader().loadProject();
    EXPECT_EQ(err, "");
  }

  // Builds and starts a level of the shared pieces plus `objects` (a JSON array's items,
  // without the brackets); one frame is stepped so that everything has first run.
  void load(const std::string& objects) {
    std::string hud = kCombatHud;
    hud.pop_back();  // the closing bracket
    const std::string text =
        R"({"objects": )" + hud + (objects.empty() ? "" : ",") + objects + "]}";
    std::string err;
    auto scene = app.scenes->loader().buildFromText(text, "combat_test.json", "scene_01", err);
    ASSERT_TRUE(scene) << err;
    app.engine.switchScene(std::move(scene));
    frame();
  }

  // SKYSWAT_TEST_LOG=1 prints each world's log when it goes (to read a failing scenario).
  ~CombatWorld() {
    if (std::getenv("SKYSWAT_TEST_LOG"))
      for (auto& m : app.log.messages()) std::fprintf(stderr, "log: %s\n", m.text.c_str());
  }
  Scene& scene() { return app.engine.scene(); }
  Log& log() { return app.log; }
  void frame() { app.frame(kFrame); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }
  // Steps until `done()` holds, at most `maxFrames` frames; false when it never did.
  template <class Done>
  bool stepUntil(Done done, int maxFrames = 1000) {
    for (int i = 0; i < maxFrames && !done(); ++i) frame();
    return done();
  }
  void press(const char* button) { app.input.virtualInput.press(button); }
  void release(const char* button) { app.input.virtualInput.release(button); }

  GameObject* named(std::string_view name) { return scene().findByName(name); }
  template <class T>
  T* get(std::string_view name) {
    GameObject* g = named(name);
    return g ? g->getComponentInChildren<T>(true) : nullptr;
  }
  // Live (not template, not destroyed) objects that carry a T.
  template <class T>
  std::vector<T*> all() {
    std::vector<T*> out;
    for (auto& o : scene().objects())
      if (!o->isTemplate() && !o->isDestroyed())
        if (auto* c = o->getComponent<T>()) out.push_back(c);
    return out;
  }
  Json field(Component& c, std::string_view name) {
    return readField(c, name, nullptr).value_or(Json());
  }

  TempDataDir data;
  App app;

 private:
  static AppOptions options(const std::string& dataDir) {
    AppOptions o;
    o.dataDir = dataDir;
    o.headless = true;
    o.registerGame = registerCombat;
    return o;
  }
};

}  // namespace sky::test
