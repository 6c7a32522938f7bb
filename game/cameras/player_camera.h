// PlayerCamera: the camera modes. Each mode destroys the main camera (tagged "MainCamera")
// and creates a new one from its template:
//   UseCameraThirdPerson1  the follow camera (layer "ThirdPersonCamera"); dot crosshair
//   UseStaticCamera1       the static view, placed at the helicopter
//   UseCameraCine          the cinematic camera
//   UseAimCamera           toggles the aim view (a child of "AimCameraPoint", aim crosshair)
//                          and back to the last mode
// and sets the class-wide useFixedDeltaTime (PlayerCameraFlags), true exactly while the
// follow camera is in use. Base of PlayerRespawn, which calls UseCameraThirdPerson1 after
// placing a helicopter; the other modes are bound to UI or called by scripts.
#pragma once

#include "game/cameras/ui_manager.h"
#include "game/foundation/player_camera_flags.h"

namespace sky {

class PlayerCamera : public UIManager, public PlayerCameraFlags {
  SKY_COMPONENT(PlayerCamera)
 public:
  static inline const std::string AIM_CAMERA_POINT = "AimCameraPoint";

  Ref<GameObject> defaultCamera;        // template: the aim camera
  Ref<GameObject> cameraThirdPerson_1;  // template: the follow camera
  Ref<GameObject> cameraStaticView_1;   // template: the static view
  Ref<GameObject> cameraCine;           // template: the cinematic camera
  bool isAimCameraActivated = false;
  Ref<GameObject> lastUsedCamera;  // the template to return to from the aim view

  void describe(Fields& f) override;

  void UseCameraThirdPerson1();
  void UseStaticCamera1();
  void UseCameraCine();
  void UseAimCamera();

 private:
  // Checks that `camera` is set; an unset template is a scene error and the mode stays.
  bool HasTemplate(const Ref<GameObject>& camera, const char* field);
  // Destroys every live object tagged "MainCamera" (two mode changes in one frame must not
  // leave two cameras, so one already marked this frame is not the one that counts).
  void DestroyMainCamera();
  GameObject* CreateCamera(GameObject& camera, Vec3 position, Quat rotation,
                           Transform* parent = nullptr);
  GameObject* CreateCameraAtTemplate(GameObject& camera);
  // The third-person camera layer as the level's Layers component publishes it.
  int ThirdPersonLayer() const;
};

}  // namespace sky
