/*
 * Renders a camera into a target texture and saves the pixels as a PNG, with the object's active
 * state serving as the request flag. CallTakeSnapShot switches the object on; the next
 * onAfterUpdate to run takes one picture and switches it off again. onCreate settles resWidth and
 * resHeight against the target, and both the read-back and the file name rely on them later.
 */
#include "game/cameras/snapshot_camera.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/render/camera_component.h"
#include "engine/render/picture.h"
#include "engine/render/texture.h"
#include "engine/storage/data_folder.h"

namespace sky {

void SnapshotCamera::describe(Fields& f) {
  Component::describe(f);
  f.field("resWidth", resWidth);
  f.field("resHeight", resHeight);
  f.op("CallTakeSnapShot", this, &SnapshotCamera::CallTakeSnapShot);
}

void SnapshotCamera::onCreate() {
  Camera* camera = gameObject().getComponent<Camera>();
  if (!camera) {
    engine().log.error("SnapshotCamera on \"" + gameObject().name() +
                       "\": no Camera on its object; it takes no pictures");
  } else {
    snapCam = camera->selfRef<Camera>();
    // A target asked for in the scene data is the scene's target texture, whether or not
    // the camera has made it yet.
    if (!camera->targetTexture() && camera->targetWidth > 0 && camera->targetHeight > 0) {
      // The camera's own numbers win over the fields: with 256 x 256 here and 1024 x 512 on the
      // camera, the target made below is 1024 x 512.
      resWidth = camera->targetWidth;
      resHeight = camera->targetHeight;
    }
    if (!camera->targetTexture() && resWidth > 0 && resHeight > 0)
      camera->setTargetTexture(std::make_shared<TargetTexture>(resWidth, resHeight, 24));
    // Covers a target the camera already had as well, so that readPixels asks for exactly the
    // target's area.
    if (auto target = camera->targetTexture()) {
      resWidth = target->width;
      resHeight = target->height;
    }
  }
  gameObject().setActive(false);
}

void SnapshotCamera::CallTakeSnapShot() { gameObject().setActive(true); }

void SnapshotCamera::onAfterUpdate() {
  if (!gameObject().activeInHierarchy()) return;
  if (Camera* camera = snapCam.get()) {
    camera->render();
    const Picture picture = camera->readPixels(0, 0, resWidth, resHeight);
    const std::vector<std::uint8_t> png = encodePng(picture);
    const std::string path = SnapShotName();
    // An empty encoding stops here, so it cannot replace an earlier file with one of zero bytes.
    if (png.empty())
      engine().log.error("SnapshotCamera: no picture to write to " + path);
    else if (WriteFile(path, png))
      engine().log.info("Snapshot taken!!");
  }
  // Reached on failure too, so a picture that cannot be written is not tried again every frame.
  gameObject().setActive(false);
}

std::string SnapshotCamera::DataFolderPath() const {
  if (const DataFolder* folder = engine().find<DataFolder>()) return folder->path;
  return dataFolder();
}

std::string SnapshotCamera::SnapShotName() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  // With a four-digit year this makes 20 characters and a terminator, which fit in the 32 bytes.
  std::strftime(stamp, sizeof stamp, "%Y- %m-%d_%H-%M_%S", &local);
  return DataFolderPath() + "/" + FOLDER + "/snap_" + std::to_string(resWidth) + "x" +
         std::to_string(resHeight) + "_" + stamp + ".png";
}

bool SnapshotCamera::WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::error_code ec;
  // Passing ec keeps this from throwing, and a folder that exists already is no error. Whether the
  // write goes ahead is decided by fopen alone.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  bool ok = file != nullptr;
  // Copied at once, because later library calls may overwrite errno.
  int cause = errno;
  if (file) {
    ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (!ok) cause = errno;
    // Buffered bytes may be written out only now, so a full disk can first show here. If fwrite
    // failed already, its cause is kept.
    if (std::fclose(file) != 0 && ok) {
      ok = false;
      cause = errno;
    }
  }
  if (!ok)
    engine().log.error("SnapshotCamera: cannot write " + path + ": " +
                       (ec ? ec.message() : std::string(std::strerror(cause))));
  return ok;
}

}  // namespace sky
