// Registers the camera components and class-wide fields with the engine.
#pragma once

namespace sky {
class Engine;
// UIManager, PlayerCamera, csFollowCamera; PlayerCamera::useFixedDeltaTime.
void registerCameraComponents(Engine& engine);
}  // namespace sky
