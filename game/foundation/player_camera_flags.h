// PlayerCamera's class-wide flag. The cameras write it and the helicopter's flight reads
// it; it sits here so that neither subsystem includes the other's headers (the cameras
// follow the helicopter, never the reverse). PlayerCamera derives from this, so the flag
// reads as PlayerCamera::useFixedDeltaTime.
#pragma once

namespace sky {

struct PlayerCameraFlags {
  // True while the third-person follow camera is the main camera (and at start): the
  // helicopter's Move then runs once per physics step; otherwise once per frame after all
  // updates. Written only by the camera modes.
  static inline bool useFixedDeltaTime = true;
};

}  // namespace sky
