/*
 * Switches camera modes by destroying the live main cameras and instantiating a template in their
 * place. Each mode checks its template first, then replaces the camera, and then sets the
 * crosshairs, the aim state and useFixedDeltaTime to match, so a failed check leaves the previous
 * mode intact. lastUsedCamera holds the template of the latest mode other than aim, and the aim
 * toggle returns to it. describe publishes the modes as named operations.
 */
#include "game/cameras/player_camera.h"

#include "engine/core/engine.h"
#include "game/foundation/identifiers.h"
#include "game/helicopter/helicopter_lookup.h"

namespace sky {

void PlayerCamera::describe(Fields& f) {
  UIManager::describe(f);
  f.field("defaultCamera", defaultCamera);
  f.field("cameraThirdPerson_1", cameraThirdPerson_1);
  f.field("cameraStaticView_1", cameraStaticView_1);
  f.field("cameraCine", cameraCine);
  f.field("isAimCameraActivated", isAimCameraActivated);
  f.field("lastUsedCamera", lastUsedCamera);
  f.op("UseCameraThirdPerson1", this, &PlayerCamera::UseCameraThirdPerson1);
  f.op("UseStaticCamera1", this, &PlayerCamera::UseStaticCamera1);
  f.op("UseCameraCine", this, &PlayerCamera::UseCameraCine);
  f.op("UseAimCamera", this, &PlayerCamera::UseAimCamera);
}

void PlayerCamera::UseCameraThirdPerson1() {
  // Checked before anything is destroyed; otherwise an unset template would leave the scene
  // without a main camera.
  if (!HasTemplate(cameraThirdPerson_1, "cameraThirdPerson_1")) return;
  DestroyMainCamera();
  CreateCameraAtTemplate(*cameraThirdPerson_1);
  // Remembers the template and not the new instance, because the instance is destroyed at the next
  // mode change while the template can be copied again.
  lastUsedCamera = cameraThirdPerson_1;
  DisableCrossFire();
  EnableDotCrossFire();
  isAimCameraActivated = false;
  useFixedDeltaTime = true;
}

void PlayerCamera::UseStaticCamera1() {
  if (!HasTemplate(cameraStaticView_1, "cameraStaticView_1")) return;
  DestroyMainCamera();
  // At the helicopter, unrotated; with no helicopter, where the template stands.
  if (GameObject* player = findLivePlayer(scene())) {
    CreateCamera(*cameraStaticView_1, player->transform().position(), Quat(1, 0, 0, 0));
  } else {
    engine().log.warning("PlayerCamera: no object tagged \"" + Tags::PLAYER +
                         "\"; the static view stays at its template's place");
    CreateCameraAtTemplate(*cameraStaticView_1);
  }
  lastUsedCamera = cameraStaticView_1;
  DisableCrossFire();
  DisableDotCrossFire();
  isAimCameraActivated = false;
  useFixedDeltaTime = false;
}

void PlayerCamera::UseCameraCine() {
  if (!HasTemplate(cameraCine, "cameraCine")) return;
  DestroyMainCamera();
  CreateCameraAtTemplate(*cameraCine);
  lastUsedCamera = cameraCine;
  DisableCrossFire();
  DisableDotCrossFire();
  isAimCameraActivated = false;
  useFixedDeltaTime = false;
}

// Takes one of three paths. Outside the aim view it enters it, provided both the template and the
// aim point exist. Inside it, the last template is instantiated again. If no last template is
// held, it falls back to the third-person mode, which sets every flag itself.
void PlayerCamera::UseAimCamera() {
  if (!isAimCameraActivated) {
    if (!HasTemplate(defaultCamera, "defaultCamera")) return;
    GameObject* point = scene().findWithTag(AIM_CAMERA_POINT);
    if (!point || point->isDestroyed()) {
      // No helicopter to aim from (between a crash and the next one): the view stays.
      engine().log.warning("PlayerCamera: no object tagged \"" + AIM_CAMERA_POINT +
                           "\"; the aim view is not entered");
      return;
    }
    DestroyMainCamera();
    // The template's placement is taken relative to the aim point, so the view moves with it.
    Transform& p = point->transform();
    const Transform& t = defaultCamera->transform();
    // For an unrotated, unscaled aim point at (10, 5, 0) and a template local position of (0, 1,
    // -2), the camera is created at (10, 6, -2). Passing the point as parent keeps it attached
    // from then on.
    CreateCamera(*defaultCamera, p.transformPoint(t.localPosition()),
                 p.rotation() * t.localRotation(), &p);
    EnableCrossFire();
    DisableDotCrossFire();
    useFixedDeltaTime = false;
    // lastUsedCamera is deliberately not changed on this path: it must still name the earlier mode
    // when the next call leaves the aim view.
    isAimCameraActivated = true;
  } else if (GameObject* last = lastUsedCamera.get()) {
    DestroyMainCamera();
    CreateCameraAtTemplate(*last);
    DisableCrossFire();
    // The template's layer tells which mode is being restored. Only the follow camera's layer
    // brings back the fixed-step flag and the dot crosshair, so that template has to stay on this
    // layer.
    if (last->layer() == ThirdPersonLayer()) {
      useFixedDeltaTime = true;
      EnableDotCrossFire();
    } else {
      // Entering the aim view already disabled the dot crosshair, so only the flag needs setting
      // here.
      useFixedDeltaTime = false;
    }
    isAimCameraActivated = false;
  } else {
    UseCameraThirdPerson1();
  }
}

bool PlayerCamera::HasTemplate(const Ref<GameObject>& camera, const char* field) {
  if (camera) return true;
  engine().log.error(std::string("PlayerCamera on \"") + gameObject().name() + "\": " + field +
                     " is not set; the camera mode is unchanged");
  return false;
}

void PlayerCamera::DestroyMainCamera() {
  for (GameObject* camera : scene().findAllWithTag(Tags::MAIN_CAMERA))
    if (!camera->isDestroyed()) scene().destroy(camera);
}

GameObject* PlayerCamera::CreateCamera(GameObject& camera, Vec3 position, Quat rotation,
                                       Transform* parent) {
  return scene().instantiate(camera, position, rotation, parent);
}

GameObject* PlayerCamera::CreateCameraAtTemplate(GameObject& camera) {
  // For the follow and cinematic cameras this is just a starting place: their onCreate moves them
  // next to the helicopter's last published position when that is not zero.
  return CreateCamera(camera, camera.transform().position(), camera.transform().rotation());
}

int PlayerCamera::ThirdPersonLayer() const { return Layers::thirdPersonCamera; }

}  // namespace sky
