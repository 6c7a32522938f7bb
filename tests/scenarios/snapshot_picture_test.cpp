// What a snapshot shows, drawn on llvmpipe: a 640x480 target gives a 640x480 file named
// after it, with the scene upright in it (sky on top, ground below), not a black picture.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>

#include "engine/render/render_module.h"
#include "engine/scene/scene_manager.h"
#include "game/cameras/snapshot_camera.h"
#include "tests/support/scenario.h"

namespace sky::test {
namespace {

// A camera looking level along +z over a brown floor (a crate 200 across) with a blue sky.
const char* kScene = R"({"objects": [
  {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "DirectionalLight"}]},
  {"name": "Floor", "position": [0, -1, 0], "scale": [200, 1, 200],
   "components": [{"type": "MeshRenderer", "model": "crate"}]},
  {"name": "Snap", "position": [0, 1.5, -60], "components": [
    {"type": "Camera", "targetWidth": 640, "targetHeight": 480,
     "backgroundColor": [0.2, 0.4, 0.9, 1]},
    {"type": "SnapshotCamera"}]}]})";

TEST(SnapshotPicture, A640By480TargetWritesTheSceneUprightInA640By480File) {
  TempDataDir data;
  AppOptions options;
  options.dataDir = data.path();
  options.registerGame = registerGame;
  options.gpu = true;  // off-screen window on llvmpipe
  App app(options);
  if (!app.render().device()) GTEST_SKIP() << "no OpenGL context here";
  ASSERT_EQ(app.scenes->loader().loadProject(), "");
  std::string err;
  auto scene = app.scenes->loader().buildFromText(kScene, "snap.json", "snap", err);
  ASSERT_TRUE(scene) << err;
  app.engine.switchScene(std::move(scene));
  app.frame(1.0 / 60);
  SnapshotCamera* snap = nullptr;
  for (auto& o : app.engine.scene().objects())
    if (o->name() == "Snap") snap = o->getComponent<SnapshotCamera>();
  ASSERT_TRUE(snap);
  snap->CallTakeSnapShot();
  app.frame(1.0 / 60);
  app.frame(1.0 / 60);
  ASSERT_TRUE(app.log.contains("Snapshot taken!!"));

  std::vector<std::filesystem::path> files;
  for (auto& e : std::filesystem::directory_iterator(data.path() + "/Snapshots"))
    files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename().string().rfind("snap_640x480_", 0), 0u);
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(files[0].c_str(), &w, &h, &n, 0);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(n, 3) << "8-bit RGB";
  // Rows from the top of the file, as a viewer shows them.
  auto at = [&](int x, int y) {
    const unsigned char* p = px + (y * w + x) * 3;
    return glm::ivec3(p[0], p[1], p[2]);
  };
  for (int x : {40, 320, 600}) {
    const glm::ivec3 top = at(x, 10), bottom = at(x, h - 10);
    EXPECT_GT(top.b, 180) << "sky at the top, column " << x;
    EXPECT_GT(top.b, top.r + 60);
    EXPECT_GT(bottom.r, bottom.b + 20) << "brown floor at the bottom, column " << x;
    EXPECT_GT(bottom.r + bottom.g + bottom.b, 90) << "lit, not black";
  }
  stbi_image_free(px);
}

}  // namespace
}  // namespace sky::test
