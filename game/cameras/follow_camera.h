// csFollowCamera: the third-person camera. It follows the helicopter (the object tagged
// "Player") from behind and above, in the helicopter's own frame, with per-model heights
// and distances, and sinks towards a lower height while the helicopter hovers still.
//
//   onCreate       FindTarget; starts just above the helicopter's last published position
//   onPhysicsStep  position: height eased 1 % per step, smooth-damp towards the goal
//   onFrame        rotation: turns towards the helicopter by Δ x speedMultiplier
// A destroyed helicopter (a replacement) is noticed on the next step and the camera finds
// the new one; with no helicopter it keeps looking and does not move.
#pragma once

#include "engine/math/math.h"
#include "game/helicopter/helicopter_follower.h"

namespace sky {

class csFollowCamera : public HelicopterFollower {
  SKY_COMPONENT(csFollowCamera)
 public:
  Ref<GameObject> target;  // the helicopter
  float Height = 0;        // above the helicopter, in its frame
  float Distance = 0;      // behind the helicopter, in its frame
  float staticHeight = 0;  // used while the helicopter hovers still
  float currentHeight = 0;
  float speedMultiplier = 1.0f;
  Vec3 velocity{0.0f, 0.0f, 0.0f};

  void describe(Fields& f) override;
  void onCreate() override;
  void onPhysicsStep() override { UpdateCameraPosition(); }
  // PlayerRespawn, after placing a helicopter: the camera stands at once where it settles,
  // behind and above the new helicopter looking at it, instead of gliding over from where
  // the last helicopter was lost (or from inside the new one).
  void SettleBehindTarget();
  void onFrame() override { UpdateCameraRotation(); }

 private:
  // True (with `target` set) while the followed helicopter is alive; else looks again.
  bool HasTarget();
  void FindTarget();
  void UpdateCameraPosition();
  void UpdateCameraRotation();
};

// Height, distance and hover height of the follow camera per helicopter model; nullptr for
// a model name that is none of the three.
struct FollowCameraPlacement {
  float height;
  float distance;
  float staticHeight;
};
const FollowCameraPlacement* followPlacementFor(const std::string& helicopterNameModel);

}  // namespace sky
