// PlayerCameraController: the look of the on-foot character. After every frame's updates
// it turns the character (the object tagged "Player") left and right and the camera pivot
// (tagged "Pivot") up and down from the drag of its FixedTouchField, then bends the spine
// (tagged "RigSpine") to look at `Target`.
//
//   RotateCamera  rate m = drag x Δf x lookSensitivity x smoothing (Δf: the fixed step);
//                 the smoothed rate moves 1/smoothing of the way to m each frame and adds
//                 to the look angles (degrees); the pivot tilts by -y, the character turns
//                 by x about its up; the stored tilt is then clamped to -50..30, so in the
//                 frame it crosses a limit the pivot still shows the unclamped value
//   spine         looks at Target, then turns further by the Euler angles Offset in its
//                 own frame
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/cameras/fixed_touch_field.h"

namespace sky {

class PlayerCameraController : public Component {
  SKY_COMPONENT(PlayerCameraController)
 public:
  static constexpr float kMinTilt = -50.0f;  // degrees, looking down
  static constexpr float kMaxTilt = 30.0f;   // degrees, looking up
  static inline const std::string PIVOT_TAG = "Pivot";
  static inline const std::string RIG_SPINE_TAG = "RigSpine";

  Vec2 lookAxis{0.0f, 0.0f};
  float lookSensitivity = 0;
  float smoothing = 0;
  Ref<FixedTouchField> TouchField;
  Ref<GameObject> player;
  Vec2 smoothedVelocity{0.0f, 0.0f};   // degrees per frame
  Vec2 currentLookingPos{0.0f, 0.0f};  // x: turn of the character, y: tilt of the pivot
  Ref<GameObject> pivot;
  Ref<GameObject> Target;
  Vec3 Offset{0.0f, 0.0f, 0.0f};
  Ref<GameObject> chest;

  void describe(Fields& f) override;
  void onFirstRun() override;
  void onAfterUpdate() override;

 private:
  void RotateCamera();
  void TurnSpine();
  // The first live object tagged `tag`, logged as a scene error when there is none.
  Ref<GameObject> FindTagged(const std::string& tag);
};

}  // namespace sky
