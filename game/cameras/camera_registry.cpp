#include "game/cameras/camera_registry.h"

#include "engine/core/engine.h"
#include "game/cameras/follow_camera.h"
#include "game/cameras/player_camera.h"

namespace sky {

void registerCameraComponents(Engine& engine) {
  ComponentRegistry& r = engine.registry;
  r.add<UIManager>();
  r.add<PlayerCamera>();
  r.add<csFollowCamera>();
  r.addStatic("PlayerCamera::useFixedDeltaTime", PlayerCamera::useFixedDeltaTime);
}

}  // namespace sky
