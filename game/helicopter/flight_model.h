// The helicopter's formulas as plain functions of plain values, so they can be read and
// tested apart from the component that calls them (helicopter.cpp, helicopter_engine.cpp).
// Times in seconds, angles of the target attitude in radians, forces in newtons.
#pragma once

namespace sky {

// Lift above this world height is cancelled for the step, so the helicopter sinks back.
inline constexpr float kLiftCeiling = 36.0f;
// The lift factor's range (CheckUpDownVelocity).
inline constexpr float kMinLiftFactor = 0.15f;
inline constexpr float kMaxLiftFactor = 1.0f;

// One key-driven axis with the keys already read (KeyValue): `holdA` lowers the value at
// `rate` per second, else `holdB` raises it, else it eases towards 0 by one smooth-damp step
// of `dt` from velocity `yValue` (the produced velocity is dropped). Always in [-1, 1].
float keyAxisStep(bool holdA, bool holdB, float value, float yValue, float rate, float smoothTime,
                  float dt);

// What the lift-factor control reads in one frame (MotorVelocityContorl).
struct LiftInputs {
  bool engineOn = false;
  float yAxis = 0;   // climb stick, [-0.55, 1]
  float yAxisB = 0;  // pitch stick
  float pitch = 0;   // target pitch, radians
  float mass = 1;    // kg
  float gravityY = -9.81f;
  float upDownValue = 0;  // lift at factor 1, newtons
  float dt = 0;           // frame time
  bool grounded = false;  // the ground sensor touches a walkable surface
};
// The lift factor at which the lift equals the weight. A template without lift
// (upDownValue <= 0) gets 1, the most it can give.
float hoverLiftFactor(float mass, float gravityY, float upDownValue);
// One frame of the lift-factor control: may clear `upDown` (dead band) and moves
// `upDownVelocity` towards the command or the hover value. On the ground with the climb
// stick in the dead band it eases to the least lift instead: a landed helicopter rests its weight
// on its skids, so friction holds it on a slope (weightless at the hover value, it slid downhill);
// climbing off the ground is commanded as before. Returns false for a steep dive, which sets the
// factor to 0.75 and skips the range check; true when the caller must then bring the factor into
// range (checkLiftFactor).
bool liftFactorStep(const LiftInputs& in, float& upDown, float& upDownVelocity);
// The lift factor brought into [0.15, 1] (CheckUpDownVelocity).
float checkLiftFactor(float upDownVelocity);

// One frame of the engine spool (EngineControl steps 2 and 3): up in 1 s, down in 2 s.
float engineSpoolStep(bool engineOn, float engineValue, float dt);

// The tail rotors turn this much faster while the horizontal stick is off centre.
inline float tailRotorFactor(float xAxis) { return xAxis == 0 ? 1.0f : 2.5f; }

// The hover bob's frame counter (StaticOnAirMovement): 79 frames of a downward push, 40
// still, 80 upward, 41 still. `step` advances the counter and returns the direction of this
// frame's push: -1 down, 0 none, +1 up.
struct HoverBob {
  float counter = 0;
  int step();
};
// The share of the lift the bob pushes with.
inline constexpr float kHoverBobShare = 0.2f;

// One frame of the roll or pitch levelling: eases `angle` towards 0 by 1.5 x dt, or snaps it
// to 0 (and returns true) once it is within 0.02.
bool levelStep(float& angle, float dt);

}  // namespace sky
