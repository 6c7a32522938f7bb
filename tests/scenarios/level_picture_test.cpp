// The level as a player sees it, from a scripted headless start on llvmpipe: checked
// against simple facts of the picture, not against a golden image.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <sstream>

#include "engine/render/camera_component.h"
#include "engine/render/render_module.h"
#include "engine/scene/scene_manager.h"
#include "tests/support/scenario.h"

namespace sky::test {

// Renders on a real OpenGL device, saves the frame as a PNG, decodes it and judges pixel colours
// by loose thresholds. One test plays the shipped level through the simulation runner and probes
// chosen spots, the other builds a tiny scene from text and counts bright pixels. Both set up the
// app themselves because they need its device and screenshot, and both skip when no device exists.
struct Rgb {
  int r, g, b;
};

TEST(LevelPicture, SkyAboveGroundBelowAndTheHelicopterWhereItsProjectionSays) {
  TempDataDir data;
  AppOptions options;
  options.dataDir = data.path();
  options.registerGame = registerGame;
  options.gpu = true;  // off-screen window on llvmpipe
  App app(options);
  // The skip leaves the test here, so a machine without OpenGL never reaches the screenshot.
  if (!app.render().device()) GTEST_SKIP() << "no OpenGL context here";
  ASSERT_EQ(app.start("scene_01"), "");
  std::stringstream out;
  SimRunner runner(app, out);
  SimOptions sim;
  sim.frames = 150;  // 2.5 s: the engine starts and the helicopter climbs
  std::string err;
  ASSERT_TRUE(parseScript(Json::parse(R"([{"frame": 5, "axis": "Vertical", "value": 1}])"),
                          sim.script, err));
  ASSERT_EQ(runner.run(sim), "");

  GameObject* heli = app.engine.scene().findWithTag("Player");
  Camera* camera = Camera::main(app.engine.scene());
  ASSERT_TRUE(heli && camera);
  EXPECT_GT(heli->transform().position().y, 4.0f) << "it took off";
  const std::string path = data.path() + "/level.png";
  ASSERT_EQ(app.screenshot(path), "");

  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr);
  // The file's rows run from the top while screen points count from the bottom, so y is flipped: 0
  // reads row h - 1. Clamping keeps a probe near an edge inside the buffer. The stride of 3 holds
  // because the load asks for three channels, whatever n reports.
  auto at = [&](int x, int yFromBottom) {
    const int y = h - 1 - std::clamp(yFromBottom, 0, h - 1);
    const unsigned char* p = px + (y * w + std::clamp(x, 0, w - 1)) * 3;
    return Rgb{p[0], p[1], p[2]};
  };
  const Rgb sky = at(w / 4, h - 2);
  EXPECT_GT(sky.b, sky.r);
  EXPECT_GT(sky.b, 150) << "sky colour at the top";
  // The bottom row is land (grass, or the grey pad below), never sky.
  int green = 0;
  for (int i = 1; i < 8; ++i) {
    const Rgb g = at(w * i / 8, 2);
    // Both conditions must hold to count as sky, so a light grey such as (160, 160, 160) passes as
    // land.
    EXPECT_FALSE(g.b > 150 && g.b > g.r + 40) << "sky at the bottom, column " << i;
    // Adds 1 when green is strictly the largest channel; three of the seven columns are enough.
    green += g.g > g.b && g.g > g.r;
  }
  EXPECT_GE(green, 3) << "grass at the bottom";
  // The light helicopter is yellow: some pixel around its projected centre is.
  const Vec3 s = camera->worldToScreenPoint(heli->transform().position() + Vec3(0, 1.0f, 0));
  // Checked before x and y are used, since they mean nothing on the picture for a point behind the
  // camera.
  ASSERT_GT(s.z, 0) << "in front of the camera";
  bool yellow = false;
  // Tries every second pixel within 12 of the centre and stops at the first match.
  for (int dy = -12; dy <= 12 && !yellow; dy += 2)
    for (int dx = -12; dx <= 12 && !yellow; dx += 2) {
      const Rgb c = at(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy);
      // Low blue separates yellow from grey or white: with green at 120, blue must stay under 84.
      yellow = c.r > 150 && c.g > 110 && c.b < c.g * 0.7;
    }
  EXPECT_TRUE(yellow) << "no helicopter pixels near (" << s.x << ", " << s.y << ")";
  stbi_image_free(px);
}

TEST(LevelPicture, ParticleEffectsAreDrawnInFrontOfTheCamera) {
  TempDataDir data;
  AppOptions options;
  options.dataDir = data.path();
  options.registerGame = registerGame;
  options.gpu = true;
  App app(options);
  if (!app.render().device()) GTEST_SKIP() << "no OpenGL context here";
  // The scene is built from text without app.start, so the project is loaded explicitly first.
  ASSERT_EQ(app.scenes->loader().loadProject(), "");
  std::string err;
  auto scene = app.scenes->loader().buildFromText(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "backgroundColor": [0, 0, 0, 1]}]},
      {"name": "Smoke", "components": [{"type": "ParticleSystem", "effect": "grey_smoke", "playOnAwake": true}]}]})",
                                                  "effects.json", "effects", err);
  ASSERT_TRUE(scene) << err;
  app.engine.switchScene(std::move(scene));
  // About 0.67 s of play, so that the effect has time to emit.
  for (int i = 0; i < 40; ++i) app.frame(1.0 / 60);
  const std::string path = data.path() + "/effects.png";
  ASSERT_EQ(app.screenshot(path), "");
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr);
  long lit = 0;
  // The sum is compared before it is added, so this counts pixels: (11, 11, 11) is lit, (10, 10,
  // 10) is not.
  for (int i = 0; i < w * h; ++i) lit += px[i * 3] + px[i * 3 + 1] + px[i * 3 + 2] > 30;
  stbi_image_free(px);
  EXPECT_GT(lit, 50) << "the smoke puffs show on the black background";
}

}  // namespace sky::test
