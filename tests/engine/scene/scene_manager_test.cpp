/*
 * Runs blocking and background scene loads against a temporary content folder and watches which
 * scene the engine holds. A background load returns a handle with progress, error and done state,
 * and the tests alternate frames with short sleeps to give its worker time. Switching scenes is
 * the last step, so a failed load leaves the current scene in place.
 */
#include "engine/scene/scene_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/recorder.h"
#include "tests/support/temp_folder.h"

namespace sky::test {

// A content folder with one scene, "next", holding one recorder.
struct ManagerWorld : TestWorld {
  sky::testing::TempFolder folder;
  std::filesystem::path dir = folder.path();
  std::unique_ptr<SceneManager> manager;
  ManagerWorld() {
    std::filesystem::create_directories(dir / "scenes");
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // load can read it.
    std::ofstream(dir / "scenes" / "next.json")
        << R"({"objects": [{"name": "n", "components": [{"type": "Recorder"}]}]})";
    manager = std::make_unique<SceneManager>(engine, dir.string());
    // The engine gets a bare pointer and this struct keeps ownership. Being registered lets the
    // manager advance its loads as frames run.
    engine.addSystem(manager.get());
  }
};

// Frames until the load's worker has reached `progress` (bounded: a few seconds).
void framesUntil(ManagerWorld& w, const AsyncSceneLoad& load, float progress) {
  // A load that is done also ends the wait, so one that fails before reaching the wanted progress
  // does not use up all 4000 rounds.
  for (int i = 0; i < 4000 && load.progress < progress && !load.isDone; ++i) {
    w.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(SceneManager, BackgroundLoadHoldsActivationUntilAllowed) {
  ManagerWorld w;
  auto load = w.manager->loadSceneAsync("next");
  // Set before the first frame, so the load has no chance to activate earlier.
  load->allowSceneActivation = false;
  float last = load->progress;
  for (int i = 0; i < 4000 && load->progress < 0.9f; ++i) {
    w.frame();
    EXPECT_GE(load->progress, last);
    last = load->progress;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Further frames must neither push progress past 0.9 nor switch the scene.
  for (int i = 0; i < 5; ++i) w.frame();
  EXPECT_EQ(load->progress, 0.9f);  // exactly: the loading screen compares with it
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
  // The blocking call returns its error text, empty on success.
  EXPECT_NE(w.manager->loadScene("missing"), "");
  EXPECT_EQ(w.manager->loadScene("next"), "");
  EXPECT_EQ(w.engine.scene().name(), "next");  // no frame running: switched at once
}

TEST(SceneManager, AnUnknownSceneIsDoneBeforeTheFirstFrame) {
  ManagerWorld w;
  auto load = w.manager->loadSceneAsync("../next");
  EXPECT_TRUE(load->isDone);
  EXPECT_NE(load->error, "");
  EXPECT_TRUE(w.log.contains("bad scene name"));
}

TEST(SceneManager, ABrokenSceneFileEndsTheLoadWithItsErrorLogged) {
  ManagerWorld w;
  // Cut off in the middle of an object: the file is found, and the failure comes from its content.
  std::ofstream(w.dir / "scenes" / "broken.json") << R"({"objects": [{"name": "b", )";
  auto load = w.manager->loadSceneAsync("broken");
  framesUntil(w, *load, 1.0f);
  EXPECT_TRUE(load->isDone);
  EXPECT_NE(load->error.find("broken.json"), std::string::npos) << load->error;
  EXPECT_TRUE(w.log.contains("broken.json"));
  EXPECT_EQ(w.engine.scene().name(), "test");
}

TEST(SceneManager, ALaterLoadReplacesOneUnderWay) {
  ManagerWorld w;
  auto first = w.manager->loadSceneAsync("next");
  auto second = w.manager->loadSceneAsync("next");
  framesUntil(w, *second, 1.0f);
  EXPECT_TRUE(second->isDone);
  // The replaced load is not marked done, so code waiting on the old handle would not see it
  // finish.
  EXPECT_FALSE(first->isDone);
  EXPECT_EQ(w.engine.scene().name(), "next");
}

}  // namespace sky::test
