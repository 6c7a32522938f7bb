// The level's HUD at the window sizes players use: every element on screen, no control
// on top of another or of a label, and the whole HUD scaled by one factor, so it keeps its
// proportions. The pictures are written to $SKYSWAT_HUD_SHOTS when that is set. The same
// checks run on the real window in tests/cli/hud_window_test.sh, whose pictures are the
// screenshots in docs/screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

#include "engine/app/app.h"
#include "engine/app/sim_runner.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphics.h"
#include "engine/ui/touch_button.h"
#include "game/game_registry.h"
#include "game/ui/joystick.h"
#include "tests/support/scenario.h"

namespace sky::test {

namespace {

struct Element {
  Rect rect;
  bool control = false;  // takes the pointer
  bool label = false;    // text without a picture
};

bool overlaps(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The visible direct children of the HUD canvas (each with its subtree's placement).
std::map<std::string, Element> hudElements(Scene& scene) {
  std::map<std::string, Element> out;
  GameObject* hud = scene.findWithTag("HUDCanvas");
  if (!hud) return out;
  for (Transform* t : hud->transform().children()) {
    GameObject& g = t->gameObject();
    if (!g.activeInHierarchy() || !g.getComponent<RectPlacement>()) continue;
    // Crosshairs and marks follow points of the world, on screen or not.
    if (g.name().find("CrossFire") != std::string::npos) continue;
    if (effectiveGroup(g).alpha <= 0) continue;
    const Text* text = g.getComponent<Text>();
    const Image* image = g.getComponent<Image>();
    if (image && image->colour.a <= 0) continue;
    if (!image && (!text || text->text.empty())) continue;
    Element e;
    e.rect = uiRect(g);
    e.control = g.getComponent<Button>() || g.getComponent<TouchButton>() ||
                g.getComponentInChildren<Joystick>(true) || g.getComponent<Slider>();
    e.label = text && !image;
    out[g.name()] = e;
  }
  return out;
}

struct HudRun {
  std::map<std::string, Element> elements;
  float scale = 1;
};

HudRun hudAt(int width, int height, const std::string& shot) {
  TempDataDir data;
  AppOptions options;
  options.dataDir = data.path();
  options.registerGame = registerGame;
  options.width = width;
  options.height = height;
  options.gpu = !shot.empty();
  App app(options);
  HudRun run;
  if (app.start("scene_01") != "") return run;
  std::stringstream out;
  SimRunner runner(app, out);
  SimOptions sim;
  sim.frames = 120;
  runner.run(sim);
  run.elements = hudElements(app.engine.scene());
  if (GameObject* hud = app.engine.scene().findWithTag("HUDCanvas"))
    run.scale = hud->transform().lossyScale().x;
  if (!shot.empty()) app.screenshot(shot);
  return run;
}

}  // namespace

TEST(HudLayout, OnScreenApartAndInProportionAtEverySize) {
  const char* shots = std::getenv("SKYSWAT_HUD_SHOTS");
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{800, 600}, {1280, 720}, {1920, 1080}};
  std::map<int, HudRun> runs;
  for (const Size& s : sizes) {
    const std::string shot = shots ? std::string(shots) + "/hud_" + std::to_string(s.w) + "x" +
                                         std::to_string(s.h) + ".png"
                                   : "";
    HudRun run = hudAt(s.w, s.h, shot);
    ASSERT_FALSE(run.elements.empty()) << s.w << "x" << s.h;
    for (const auto& [name, e] : run.elements) {
      EXPECT_GE(e.rect.x, 0) << name << " at " << s.w << "x" << s.h;
      EXPECT_GE(e.rect.y, 0) << name << " at " << s.w << "x" << s.h;
      EXPECT_LE(e.rect.x + e.rect.width, s.w + 0.5f) << name << " at " << s.w << "x" << s.h;
      EXPECT_LE(e.rect.y + e.rect.height, s.h + 0.5f) << name << " at " << s.w << "x" << s.h;
    }
    for (const auto& [a, ea] : run.elements)
      for (const auto& [b, eb] : run.elements) {
        if (a >= b || !(ea.control || eb.control)) continue;
        if (ea.label && eb.label) continue;
        EXPECT_FALSE(overlaps(ea.rect, eb.rect))
            << a << " and " << b << " at " << s.w << "x" << s.h;
      }
    runs[s.w] = std::move(run);
  }
  // One factor for the whole HUD: each element's size against the reference layout.
  const HudRun& ref = runs[1280];
  EXPECT_FLOAT_EQ(ref.scale, 1.0f);
  for (int w : {800, 1920}) {
    const HudRun& run = runs[w];
    EXPECT_GT(run.scale, w == 800 ? 0.6f : 1.2f);
    EXPECT_LT(run.scale, w == 800 ? 0.9f : 1.6f);
    for (const auto& [name, e] : run.elements) {
      auto it = ref.elements.find(name);
      if (it == ref.elements.end() || it->second.rect.width <= 0) continue;
      EXPECT_NEAR(e.rect.width / it->second.rect.width, run.scale, 0.01f) << name << " at " << w;
      EXPECT_NEAR(e.rect.height / it->second.rect.height, run.scale, 0.01f) << name << " at " << w;
    }
  }
}

}  // namespace sky::test
