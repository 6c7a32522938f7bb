// UIManager: shows and hides the two crosshairs, the aim crosshair (object tagged
// "CrossFire") and the third-person dot (object tagged "ThirdPersonCrossFire"), through
// their display groups. Base of PlayerCamera; called by the camera modes, by the respawn
// point when it is created and by the missile launcher's target marking.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/canvas.h"

namespace sky {

class UIManager : public Component {
  SKY_COMPONENT(UIManager)
 public:
  static inline const std::string CROSS_FIRE = "CrossFire";

  // Looked up again on every show or hide.
  Ref<CanvasGroup> crossFireCanvasGroup;
  Ref<CanvasGroup> crossFireThirdPersonCanvasGroup;

  void describe(Fields& f) override;

  void EnableCrossFire();
  void DisableCrossFire();
  void EnableDotCrossFire();
  void DisableDotCrossFire();

 private:
  // Finds the display group on the object tagged `tag`, keeps it in `group` and sets its
  // opacity. A scene without that object (or group) gets an error in the log.
  void SetCrossFireAlpha(const std::string& tag, Ref<CanvasGroup>& group, float alpha);
};

}  // namespace sky
