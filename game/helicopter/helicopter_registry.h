// Registers the helicopter's components and class-wide fields with the engine.
#pragma once

namespace sky {
class Engine;
// csHellicopter, csSceneChange, StabilizerButton, HelicopterController,
// LookAtTargetController, CheckpointController, RotorSpinner, and the others listed in the
// .cpp; csHellicopter::currentLocation,
// csSceneChange::st and the health flags the flight model reads.
void registerHelicopterComponents(Engine& engine);
}  // namespace sky
