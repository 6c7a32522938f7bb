// PlayerCamera's class-wide flag, in a header of its own so the flight model can read it
// without linking the cameras. PlayerCamera derives from this, so the flag reads as
// PlayerCamera::useFixedDeltaTime.
#pragma once

namespace sky {

struct PlayerCameraFlags {
  // True while the third-person follow camera is the main camera (and at start): the
  // helicopter's Move then runs once per physics step; otherwise once per frame after all
  // updates. Written only by the camera modes.
  static inline bool useFixedDeltaTime = true;
};

}  // namespace sky
