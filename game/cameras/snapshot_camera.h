// SnapshotCamera: a camera that takes one picture when asked and writes it as a PNG file,
// 8-bit RGB, upright, named after the picture size and the local time:
//   {data folder}/Snapshots/snap_{W}x{H}_{yyyy- MM-dd_HH-mm_ss}.png
// Two pictures in the same second get the same name; the later one replaces the earlier.
//
//   onCreate          takes the Camera of its own object; without a target texture in the
//                     scene data it gives it one of resWidth x resHeight (24-bit depth),
//                     otherwise it takes the target's size; then switches its object off
//   CallTakeSnapShot  switches its object on (SnapshotTrigger calls it in a frame step)
//   onAfterUpdate     while on: renders the camera once into its target, reads the
//                     picture back, writes the file, logs "Snapshot taken!!", switches off
// The object comes on again for its first picture only after the frame of the first call
// (its first run comes first), so that one is taken at the end of the next frame.
// The Snapshots folder is created when it is missing; a file that cannot be written is
// logged with its path and the cause, and the game goes on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace sky {

class Camera;

class SnapshotCamera : public Component {
  SKY_COMPONENT(SnapshotCamera)
 public:
  static inline const std::string FOLDER = "Snapshots";

  void describe(Fields& f) override;
  void onCreate() override;
  void onAfterUpdate() override;
  void CallTakeSnapShot();

  int width() const { return resWidth; }
  int height() const { return resHeight; }
  // The path the next picture would be written to, at this moment.
  std::string SnapShotName() const;

 private:
  std::string DataFolderPath() const;
  bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

  Ref<Camera> snapCam;
  int resWidth = 256;  // replaced by the size of a target texture set in the scene
  int resHeight = 256;
};

}  // namespace sky
