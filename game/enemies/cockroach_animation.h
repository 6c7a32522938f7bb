// The cockroach's animation: its rig, procedural clips and controller.
//
// Parts, as content/models/cockroach.json names them (each part's pivot is its joint;
// +z forward, +y up, left on -x): "body", "head", "antenna_left", "antenna_right",
// "leg_front_left", "leg_middle_left", "leg_hind_left" and the three "_right" legs.
//
// Parameters: float "speed" (units per second, the agent's speed), triggers "attack"
// and "die". States: "Idle", "Walk" (legs swing once per kStride units walked),
// "Attack" (a lunge, then back to Idle), "Die" (falls on its back and stays: terminal).
#pragma once

#include "engine/anim/controller.h"

namespace sky {
class Assets;
}

namespace sky::cockroach {

constexpr float kStride = 2.0f;         // units walked per leg cycle
constexpr float kSwingDegrees = 25.0f;  // leg swing either side of rest
constexpr float kAttackSeconds = 0.35f;
constexpr float kDieSeconds = 0.6f;

const AnimatorController& controller();

// Makes the controller an asset named "cockroach", as Animators name it.
void addController(Assets& assets);

}  // namespace sky::cockroach
