/*
 * Hands the engine's component registry the camera and on-foot classes so it knows them as
 * component types, and publishes one class-wide variable beside them. Registration is by template
 * argument, which is why the class headers are included here; UIManager comes in through
 * player_camera.h. No component is created here.
 */
#include "game/cameras/camera_registry.h"

#include "engine/core/engine.h"
#include "game/cameras/cinematografic_camera.h"
#include "game/cameras/fixed_touch_field.h"
#include "game/cameras/follow_camera.h"
#include "game/cameras/player_camera.h"
#include "game/cameras/player_camera_controller.h"
#include "game/cameras/player_controler.h"
#include "game/cameras/player_respawn.h"
#include "game/cameras/side_scenes.h"
#include "game/cameras/snapshot_camera.h"
#include "game/cameras/snapshot_trigger.h"
#include "game/cameras/static_camera.h"
#include "game/cameras/stick_look.h"
#include "game/cameras/view_cycle.h"
#include "game/cameras/walk_keys.h"

namespace sky {

void registerCameraComponents(Engine& engine) {
  ComponentRegistry& r = engine.registry;
  r.add<UIManager>();
  r.add<PlayerCamera>();
  r.add<PlayerRespawn>();
  r.add<csFollowCamera>();
  r.add<cinematograficCamera>();
  r.add<StaticCamera>();
  r.add<SnapshotCamera>();
  r.add<SnapshotTrigger>();
  r.add<FixedTouchField>();
  r.add<PlayerCameraController>();
  r.add<PlayerControler>();
  r.add<WalkKeys>();
  r.add<StickLook>();
  r.add<SideScenes>();
  r.add<ViewCycle>();
  // The flag belongs to the class and not to an instance, and PlayerCamera::describe does not list
  // it, so it is registered under its qualified name.
  r.addStatic("PlayerCamera::useFixedDeltaTime", PlayerCamera::useFixedDeltaTime);
}

}  // namespace sky
