// csHellicopter: engine switch and spool, engine sound, rotors, the lift factor, the timed
// routines (engine start, hover bobbing, roll and pitch levelling) and ground contact.
// The per-frame steps run from onFrame in the order sound, rotors, lift factor, engine.
#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/foundation/identifiers.h"
#include "game/helicopter/helicopter.h"

namespace sky {

// ---- per-frame steps ----

// Muted exactly while the engine is still; the pitch follows the spool.
void csHellicopter::SoundControl() {
  AudioSource* source = audioSource.get();
  if (!source) return;
  if (EngineValue > 0) {
    source->setMute(false);
    source->setPitch(EngineValue);
  } else {
    source->setMute(true);
  }
}

// Turns the rotors by the steps computed in the frame before, then computes the next ones.
void csHellicopter::MotorRotateControl() {
  for (auto& rotor : MainMotor)
    if (GameObject* g = rotor.get()) g->transform().rotate(Vec3(0, MainMotorRotation, 0));
  const float k = tailRotorFactor(X_Axis);
  for (auto& rotor : SubMotor)
    if (GameObject* g = rotor.get()) g->transform().rotate(Vec3(k * SubMotorRotation, 0, 0));
  const float dt = engine().time.deltaTime;
  MainMotorRotation = MainMotorRotateVelocity * EngineValue * dt;
  SubMotorRotation = SubMotorRotateVelocity * EngineValue * dt;
}

void csHellicopter::MotorVelocityContorl() {
  LiftInputs in;
  in.engineOn = EngineTurnOnOff;
  in.yAxis = Y_Axis;
  in.yAxisB = Y_AxisB;
  in.pitch = Pitch;
  if (Rigidbody* body = rb.get()) {
    in.mass = body->mass();
    in.gravityY = body->gravity().y;
  }
  in.upDownValue = UpDownValue;
  in.dt = engine().time.deltaTime;
  in.grounded = isPlayerGrounded;
  if (liftFactorStep(in, UpDown, UpDownVelocity)) CheckUpDownVelocity();
}

void csHellicopter::CheckUpDownVelocity() { UpDownVelocity = checkLiftFactor(UpDownVelocity); }

void csHellicopter::EngineControl() {
  const bool keyToggle = input_ && input_->keyboard.wentDown(EngineOnOffKey);
  const bool buttonToggle = input_ && input_->virtualInput.buttonWentDown("TurnOn");
  if (keyToggle || buttonToggle) EngineTurnOnOff = !EngineTurnOnOff;
  EngineValue = engineSpoolStep(EngineTurnOnOff, EngineValue, engine().time.deltaTime);
}

void csHellicopter::AddLift(float share) {
  Rigidbody* body = rb.get();
  if (!body) return;
  body->addRelativeForce(Vec3(0, share * UpDownValue * UpDownVelocity, 0));
}

// ---- routines ----

Routine csHellicopter::TurnEngineOn() {
  EngineTurnOnOff = true;
  co_await waitSeconds(0.5f);
  isReadyToFly = true;
}

// Started by the physics step when the helicopter floats with the engine on and no input;
// ends on its next frame once the physics step has cleared isHelicopterStatic.
Routine csHellicopter::StaticOnAirMovement() {
  isHelicopterStatic = true;
  hoverBob_ = HoverBob{};
  co_await nextFrame();
  while (isHelicopterStatic) {
    if (const int direction = hoverBob_.step(); direction != 0)
      AddLift(static_cast<float>(direction) * kHoverBobShare);
    co_await nextFrame();
  }
}

Routine csHellicopter::StabilizeRoll() {
  isStabilizingRoll = true;
  co_await nextFrame();
  while ((X_Axis == 0 || Y_AxisB <= 0.5f) && Roll != 0) {
    if (levelStep(Roll, engine().time.deltaTime)) {
      isStabilizingRoll = false;
    } else {
      co_await nextFrame();
    }
  }
  isStabilizingRoll = false;
}

Routine csHellicopter::StabilizePitch() {
  isStabilizingPitch = true;
  co_await nextFrame();
  while (Y_AxisB == 0 && Pitch != 0) {
    if (levelStep(Pitch, engine().time.deltaTime)) {
      isStabilizingPitch = false;
    } else {
      co_await nextFrame();
    }
  }
  isStabilizingPitch = false;
}

void csHellicopter::Stabilize() {
  if (Roll != 0 && (X_Axis == 0 || Y_AxisB <= 0.5f) && !isStabilizingRoll)
    startRoutine(StabilizeRoll());
  if (Pitch != 0 && Y_AxisB == 0 && !isStabilizingPitch) startRoutine(StabilizePitch());
}

// ---- ground contact ----

// The walkable layer is looked up in the project's layer table, which is what the level's
// Layers component publishes; a scene without one does not mistake layer 0 for ground.
bool csHellicopter::IsWalkable(Collider& other) const {
  return other.gameObject().layer() == Layers::walkableSurfaceLayer;
}

// Grounded while any walkable collider touches the sensor: the helipad overlaps the island,
// so leaving one of them while resting on the other must not lift the helicopter off.
void csHellicopter::onTriggerEnter(Collider& other) {
  if (!IsWalkable(other)) return;
  Collider* c = &other;
  if (std::find_if(groundContacts_.begin(), groundContacts_.end(),
                   [c](const Ref<Collider>& g) { return g.get() == c; }) == groundContacts_.end())
    groundContacts_.push_back(other.selfRef<Collider>());
  isPlayerGrounded = true;
}

void csHellicopter::onTriggerExit(Collider& other) {
  if (!IsWalkable(other)) return;
  Collider* c = &other;
  // A collider destroyed while touching reports no exit; its handle reads empty.
  std::erase_if(groundContacts_, [c](const Ref<Collider>& g) { return !g || g.get() == c; });
  isPlayerGrounded = !groundContacts_.empty();
}

}  // namespace sky
