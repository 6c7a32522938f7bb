// Registers the camera components and class-wide fields with the engine.
#pragma once

namespace sky {
class Engine;
// UIManager, PlayerCamera, csFollowCamera, cinematograficCamera, StaticCamera,
// SnapshotCamera, SnapshotTrigger, FixedTouchField, PlayerCameraController, PlayerControler,
// WalkKeys, StickLook, SideScenes, ViewCycle;
// PlayerCamera::useFixedDeltaTime.
void registerCameraComponents(Engine& engine);
}  // namespace sky
