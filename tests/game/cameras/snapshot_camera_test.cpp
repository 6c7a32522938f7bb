// The snapshot camera without a GPU: the picture's size and file name, one picture per
// press, two in one second sharing a file, the folder made when missing, and a write that
// fails being logged while the game goes on. (What the picture shows: tests/scenarios.)
#include "game/cameras/snapshot_camera.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "engine/render/camera_component.h"
#include "game/cameras/snapshot_trigger.h"
#include "tests/game/cameras/camera_world.h"

namespace sky {
namespace {

// Whether `s` has the shape of `pattern`, in which '#' stands for any digit.
bool shaped(const std::string& s, const std::string& pattern) {
  if (s.size() != pattern.size()) return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (pattern[i] == '#' ? !std::isdigit(static_cast<unsigned char>(s[i])) : s[i] != pattern[i])
      return false;
  return true;
}

using test::CameraWorld;
namespace fs = std::filesystem;

// A snapshot camera whose scene gives it a WxH target (none with 0x0), and a trigger.
std::string snapshotScene(int w, int h, const char* key = nullptr) {
  std::string camera = R"({"type": "Camera")";
  if (w > 0)
    camera +=
        ", \"targetWidth\": " + std::to_string(w) + ", \"targetHeight\": " + std::to_string(h);
  camera += "}";
  std::string trigger = R"({"type": "SnapshotTrigger", "snapCam": {"ref": "Snap"})";
  if (key) trigger += std::string(", \"key\": \"") + key + "\"";
  trigger += "}";
  return R"({"objects": [
    {"name": "Snap", "position": [0, 2, -10], "components": [)" +
         camera + R"(, {"type": "SnapshotCamera"}]},
    {"name": "Trigger", "components": [)" +
         trigger + "]}]}";
}

std::vector<fs::path> snapshots(const CameraWorld& w) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(fs::path(w.data.path) / "Snapshots", ec))
    out.push_back(e.path());
  return out;
}

SnapshotCamera* snapCam(CameraWorld& w) {
  return w.anyObject("Snap")->getComponent<SnapshotCamera>();
}

void press(CameraWorld& w, const std::string& key) {
  w.input.keyboard.press(key);
  w.frame();
  w.input.keyboard.release(key);
  w.frame();  // the first picture is taken at the end of the frame after the press
}

TEST(SnapshotCamera, ASceneTargetOf640By480GivesA640By480RgbPictureNamedAfterItAndTheTime) {
  CameraWorld w(snapshotScene(640, 480).c_str());
  w.frame();
  EXPECT_FALSE(w.anyObject("Snap")->activeSelf()) << "off until triggered";
  press(w, "Space");
  EXPECT_TRUE(w.log.contains("Snapshot taken!!"));
  EXPECT_FALSE(w.anyObject("Snap")->activeSelf()) << "off again after the picture";
  const auto files = snapshots(w);
  ASSERT_EQ(files.size(), 1u);
  const std::string name = files[0].filename().string();
  EXPECT_TRUE(shaped(name, "snap_640x480_####- ##-##_##-##_##.png")) << name;
  int width = 0, height = 0, channels = 0;
  ASSERT_TRUE(stbi_info(files[0].c_str(), &width, &height, &channels));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  EXPECT_EQ(channels, 3);
}

TEST(SnapshotCamera, WithoutASceneTargetTakes256By256Pictures) {
  CameraWorld w(snapshotScene(0, 0).c_str());
  w.frame();
  EXPECT_EQ(snapCam(w)->width(), 256);
  EXPECT_EQ(snapCam(w)->height(), 256);
  auto* camera = w.anyObject("Snap")->getComponent<Camera>();
  ASSERT_TRUE(camera->targetTexture());
  EXPECT_EQ(camera->targetTexture()->depthBits, 24);
  snapCam(w)->CallTakeSnapShot();
  w.frames(2);
  const auto files = snapshots(w);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename().string().rfind("snap_256x256_", 0), 0u);
}

TEST(SnapshotCamera, TwoPicturesInTheSameSecondLeaveOneFile) {
  for (int attempt = 0; attempt < 3; ++attempt) {  // a second may turn between the two
    CameraWorld w(snapshotScene(320, 240).c_str());
    w.frame();
    const std::string name = snapCam(w)->SnapShotName();
    press(w, "Space");
    press(w, "Space");
    if (snapCam(w)->SnapShotName() != name) continue;
    int taken = 0;
    for (auto& m : w.log.messages()) taken += m.text == "Snapshot taken!!";
    EXPECT_EQ(taken, 2);
    EXPECT_EQ(snapshots(w).size(), 1u);
    return;
  }
  FAIL() << "the clock's second turned in every attempt";
}

TEST(SnapshotTrigger, OnePressOnePictureAndOnlyItsOwnKey) {
  CameraWorld w(snapshotScene(64, 48, "F12").c_str());
  w.frame();
  press(w, "Space");
  EXPECT_FALSE(w.log.contains("Snapshot taken!!")) << "Space climbs; this trigger uses F12";
  w.input.keyboard.press("F12");
  w.frames(5);  // held: still one picture
  w.input.keyboard.release("F12");
  int taken = 0;
  for (auto& m : w.log.messages()) taken += m.text == "Snapshot taken!!";
  EXPECT_EQ(taken, 1);
}

TEST(SnapshotCamera, AMissingFolderIsMadeAndAFailedWriteIsLoggedWhileTheGameGoesOn) {
  CameraWorld w(snapshotScene(64, 48).c_str());
  w.frame();
  // "Snapshots" is a plain file: the folder cannot be made, the picture cannot be written.
  { std::ofstream(w.data.path + "/Snapshots") << "in the way"; }
  press(w, "Space");
  EXPECT_FALSE(w.log.contains("Snapshot taken!!"));
  bool named = false;
  for (auto& m : w.log.messages())
    named |= m.level == LogLevel::Error &&
             m.text.find("cannot write " + w.data.path + "/Snapshots/snap_64x48_") !=
                 std::string::npos &&
             m.text.find(".png: ") != std::string::npos;
  EXPECT_TRUE(named) << "the error names the path and the cause";
  EXPECT_FALSE(w.anyObject("Snap")->activeSelf());
  // Out of the way: the next press makes the folder and writes.
  fs::remove(w.data.path + "/Snapshots");
  press(w, "Space");
  EXPECT_TRUE(w.log.contains("Snapshot taken!!"));
  EXPECT_EQ(snapshots(w).size(), 1u);
}

}  // namespace
}  // namespace sky
