#include "engine/scene/scene_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/engine/core/recorder.h"
#include "tests/engine/storage/temp_folder.h"

namespace sky::test {

// A content folder with one scene, "next", holding one recorder.
struct ManagerWorld : TestWorld {
  sky::testing::TempFolder folder;
  std::filesystem::path dir = folder.path();
  std::unique_ptr<SceneManager> manager;
  ManagerWorld() {
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "next.json")
        << R"({"objects": [{"name": "n", "components": [{"type": "Recorder"}]}]})";
    manager = std::make_unique<SceneManager>(engine, dir.string());
    engine.addSystem(manager.get());
  }
};

TEST(SceneManager, BackgroundLoadHoldsActivationUntilAllowed) {
  ManagerWorld w;
  auto load = w.manager->loadSceneAsync("next");
  load->allowSceneActivation = false;
  for (int i = 0; i < 5; ++i) w.frame();
  EXPECT_FLOAT_EQ(load->progress, 0.9f);
  EXPECT_FALSE(load->isDone);
  EXPECT_EQ(w.engine.scene().name(), "test");
  EXPECT_TRUE(journal().empty());  // built, not created
  load->allowSceneActivation = true;
  w.frame();
  EXPECT_TRUE(load->isDone);
  EXPECT_EQ(w.engine.scene().name(), "next");
  EXPECT_EQ(journal(), (std::vector<std::string>{"n:create", "n:enable"}));
}

TEST(SceneManager, AFailedLoadKeepsTheCurrentScene) {
  ManagerWorld w;
  auto load = w.manager->loadSceneAsync("missing");
  for (int i = 0; i < 3; ++i) w.frame();
  EXPECT_TRUE(load->isDone);
  EXPECT_EQ(load->error, "unknown scene \"missing\"");
  EXPECT_EQ(w.engine.scene().name(), "test");
  EXPECT_NE(w.manager->loadScene("missing"), "");
  EXPECT_EQ(w.manager->loadScene("next"), "");
  EXPECT_EQ(w.engine.scene().name(), "next");  // no frame running: switched at once
}

}  // namespace sky::test
