// csHellicopter: fields, the engine callbacks, and Move with its three input mappings.
#include "game/helicopter/helicopter.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/foundation/player_camera_flags.h"
#include "game/foundation/identifiers.h"
#include "game/helicopter/helicopter_health.h"

namespace sky {

void csHellicopter::describe(Fields& f) {
  Component::describe(f);
  f.field("helicopterNameModel", helicopterNameModel);
  f.field("currentThirdPersonCamera", currentThirdPersonCamera);
  f.field("UpKey", UpKey);
  f.field("DownKey", DownKey);
  f.field("FrontSpin", FrontSpin);
  f.field("BackWardSpin", BackWardSpin);
  f.field("LeftTurn", LeftTurn);
  f.field("RightTurn", RightTurn);
  f.field("LeftSpin", LeftSpin);
  f.field("RightSpin", RightSpin);
  f.field("EngineOnOffKey", EngineOnOffKey);
  f.field("MainMotor", MainMotor);
  f.field("SubMotor", SubMotor);
  f.field("audioSource", audioSource);
  f.field("MainMotorRotateVelocity", MainMotorRotateVelocity);
  f.field("SubMotorRotateVelocity", SubMotorRotateVelocity);
  f.field("UpDownVelocity", UpDownVelocity);
  f.field("MainMotorRotation", MainMotorRotation);
  f.field("SubMotorRotation", SubMotorRotation);
  f.field("UpDownValue", UpDownValue);
  f.field("UpDown", UpDown);
  f.field("yUpDown", yUpDown);
  f.field("Pitch", Pitch);
  f.field("UpDownTurn", UpDownTurn);
  f.field("yUpDownTurn", yUpDownTurn);
  f.field("Yaw", Yaw);
  f.field("LeftRightTurn", LeftRightTurn);
  f.field("yLeftRightTurn", yLeftRightTurn);
  f.field("Roll", Roll);
  f.field("LeftRightSpin", LeftRightSpin);
  f.field("yLeftRightSpin", yLeftRightSpin);
  f.field("EngineTurnOnOff", EngineTurnOnOff);
  f.field("EngineValue", EngineValue);
  f.field("rb", rb);
  f.field("X_Axis", X_Axis);
  f.field("Y_Axis", Y_Axis);
  f.field("Y_AxisB", Y_AxisB);
  f.field("audioSourceVolume", audioSourceVolume);
  f.field("speedMultiplier", speedMultiplier);
  f.field("isStabilizingRoll", isStabilizingRoll);
  f.field("isStabilizingPitch", isStabilizingPitch);
  f.field("isHelicopterStatic", isHelicopterStatic);
  f.field("isPlayerGrounded", isPlayerGrounded);
  f.field("time", time);
  f.field("isTurningEngineOn", isTurningEngineOn);
  f.field("isReadyToFly", isReadyToFly);
  f.field("ControlType", ControlType);
  f.op("Stabilize", this, &csHellicopter::Stabilize);
}

void csHellicopter::onCreate() {
  Log& log = engine().log;
  const std::string where = "csHellicopter on \"" + gameObject().name() + "\": ";
  rb.reset();
  if (auto* body = gameObject().getComponent<Rigidbody>())
    rb = body->selfRef<Rigidbody>();
  else
    log.error(where + "no Rigidbody on the helicopter; it gets no lift");
  audioSource.reset();
  if (auto* source = gameObject().getComponent<AudioSource>()) {
    audioSource = source->selfRef<AudioSource>();
    source->setVolume(audioSourceVolume);
  } else {
    log.error(where + "no AudioSource for the engine sound");
  }
  if (!controls.find(scene()) && ControlType == ControlState::Mobile)
    log.error(where + "no Controls on an object tagged \"" + Tags::CONTROLS_PANEL +
              "\"; the sticks use layout A, not inverted");
  for (const std::string* key : {&UpKey, &DownKey, &FrontSpin, &BackWardSpin, &LeftTurn, &RightTurn,
                                 &LeftSpin, &RightSpin, &EngineOnOffKey})
    if (!Keyboard::isKeyName(*key))
      log.warning(where + "unknown key \"" + *key + "\" is never held");
  if (!(UpDownValue > 0)) log.error(where + "UpDownValue must be above the weight");
  input_ = engine().find<Input>();
  // The target heading starts as the heading the helicopter was placed with, so one put at a
  // turned respawn point does not swing round to face +z when it takes off.
  Yaw = glm::radians(transform().eulerAngles().y);
}

void csHellicopter::onPhysicsStep() {
  if (csHellicopterHealth::isDead) return;
  if (EngineTurnOnOff) {
    AddLift(1.0f);
    // Above the ceiling the same force pulls down: no net lift, gravity alone acts.
    if (transform().position().y > kLiftCeiling) AddLift(-1.0f);
    if (auto* camera = currentThirdPersonCamera.get())
      camera->isHelicopterOnStaticMod = Y_Axis == 0 && Pitch == 0;
    if (isPlayerGrounded || X_Axis != 0 || Y_Axis != 0 || Y_AxisB != 0 || Pitch != 0 || Roll != 0)
      isHelicopterStatic = false;
    else if (!isHelicopterStatic)
      startRoutine(StaticOnAirMovement());
  }
  if (PlayerCameraFlags::useFixedDeltaTime) {
    time = engine().time.fixedDeltaTime;
    Move();
  }
}

void csHellicopter::onFrame() {
  if (csHellicopterHealth::isDead) {
    if (auto* source = audioSource.get()) source->stop();
    return;
  }
  currentLocation = transform().position();
  SoundControl();
  MotorRotateControl();
  MotorVelocityContorl();
  EngineControl();
}

void csHellicopter::onAfterUpdate() {
  if (csHellicopterHealth::isDead || PlayerCameraFlags::useFixedDeltaTime) return;
  time = engine().time.deltaTime;
  Move();
}

// ---- input ----

bool csHellicopter::held(const std::string& key) const {
  return input_ && input_->keyboard.held(key);
}

float csHellicopter::KeyValue(const std::string& A, const std::string& B, float Value, float yValue,
                              float _float, float SmoothTime) {
  return keyAxisStep(held(A), held(B), Value, yValue, _float, SmoothTime, engine().time.deltaTime);
}

void csHellicopter::Move() {
  if (!isFlying()) {
    if (ControlType == ControlState::Mobile) {
      Y_Axis = input_ ? clamp(input_->virtualInput.axisValue("Vertical"), -0.55f, 1.0f) : 0.0f;
      if (Y_Axis > 0 && !isTurningEngineOn) {
        startRoutine(TurnEngineOn());
        isTurningEngineOn = true;
      }
    } else {
      StartEngineFromDesktop();
    }
    return;  // the rotation is left to the physics body
  }
  switch (ControlType) {
    case ControlState::KeyBoard:
      MoveKeyBoard();
      break;
    case ControlState::Mouse:
      MoveMouse();
      break;
    case ControlState::Mobile:
      MoveMobile();
      break;
    default:
      break;  // an unknown control type reads no input
  }
  TurnBody();
}

// The desktop types have no climb stick to start the engine with: the climb key, or the
// engine switched on by its key, starts it the way the stick does on a touch screen, so the
// helicopter is ready to fly 0.5 s later.
void csHellicopter::StartEngineFromDesktop() {
  PublishDesktopSticks();
  if ((held(UpKey) || EngineTurnOnOff) && !isTurningEngineOn) {
    startRoutine(TurnEngineOn());
    isTurningEngineOn = true;
  }
}

// The lift-factor control, the hover detection, the follow camera and the tail rotors read
// the sticks. On a desktop the keys stand in for them: the climb keys hold the climb stick
// fully up (or at its lowest), the turn keys (or the mouse) the horizontal stick.
void csHellicopter::PublishDesktopSticks() {
  Y_Axis = held(DownKey) ? -0.55f : (held(UpKey) ? 1.0f : 0.0f);
  if (ControlType == ControlState::Mouse) {
    X_Axis = input_ ? input_->mouse.axis("Mouse X") : 0.0f;
  } else {
    X_Axis = held(LeftTurn) ? -1.0f : (held(RightTurn) ? 1.0f : 0.0f);
  }
}

void csHellicopter::MoveKeyBoard() {
  const float df = engine().time.fixedDeltaTime;
  UpDown = KeyValue(DownKey, UpKey, UpDown, yUpDown, 1.5f, 0.01f);
  UpDownTurn = KeyValue(BackWardSpin, FrontSpin, UpDownTurn, yUpDownTurn, 1.5f, 0.1f);
  LeftRightTurn = KeyValue(LeftTurn, RightTurn, LeftRightTurn, yLeftRightTurn, 1.5f, 0.1f);
  LeftRightSpin = KeyValue(LeftSpin, RightSpin, LeftRightSpin, yLeftRightSpin, 1.0f, 0.1f);
  Pitch = clamp(Pitch + UpDownTurn * df, -1.2f, 1.2f);
  Yaw = Yaw + LeftRightTurn * df;
  Roll = clamp(Roll - LeftRightSpin * df, -1.2f, 1.2f);
  PublishDesktopSticks();
}

void csHellicopter::MoveMouse() {
  const float df = engine().time.fixedDeltaTime;
  auto mouseAxis = [this](const char* name) { return input_ ? input_->mouse.axis(name) : 0.0f; };
  UpDown = KeyValue(DownKey, UpKey, UpDown, yUpDown, 1.5f, 0.01f);
  UpDownTurn = mouseAxis("Mouse Y");
  Pitch = clamp(Pitch - UpDownTurn * df * 0.01f, -1.2f, 1.2f);
  LeftRightTurn = mouseAxis("Mouse X");
  Yaw = Yaw + LeftRightTurn * df * 0.01f;
  LeftRightSpin = KeyValue(LeftSpin, RightSpin, LeftRightSpin, yLeftRightSpin, 1.0f, 0.1f);
  // Both pitch and both yaw updates act, in this order, each clamped.
  Pitch = clamp(Pitch + UpDownTurn * df, -1.2f, 1.2f);
  Yaw = Yaw + LeftRightTurn * df;
  Roll = clamp(Roll - LeftRightSpin * df, -1.2f, 1.2f);
  PublishDesktopSticks();
}

void csHellicopter::MoveMobile() {
  const ControlsSettings settings = controls.read();
  auto axis = [this](const char* name) {
    return input_ ? input_->virtualInput.axisValue(name) : 0.0f;
  };
  X_Axis = axis(settings.readsHorizontalA() ? "Horizontal" : "HorizontalB");
  Y_Axis = clamp(axis("Vertical"), -0.55f, 1.0f);
  Y_AxisB = axis("VerticalB");
  if (Y_Axis > 0.2f || (Y_Axis < -0.4f && !isPlayerGrounded))
    UpDown = KeyValue(DownKey, UpKey, Y_Axis, yUpDown, 1.5f, 0.01f);
  UpDownTurn = KeyValue(BackWardSpin, FrontSpin, Y_AxisB, yUpDownTurn, 1.5f, 0.1f);
  LeftRightTurn = KeyValue(LeftTurn, RightTurn, X_Axis, yLeftRightTurn, 1.5f, 0.1f);
  if (Y_AxisB > 0.3f || Pitch >= 0.6f)
    LeftRightSpin = KeyValue(LeftSpin, RightSpin, X_Axis, yLeftRightSpin, 0.3f, 0.1f);
  if (Y_AxisB != 0) {
    const float s = settings.inverted() ? 1.0f : -1.0f;
    Pitch = clamp(Pitch + s * UpDownTurn * time, -0.5f, 0.8f);
  }
  Yaw = Yaw + LeftRightTurn * time;
  if (Y_Axis > 0 && X_Axis != 0 && (Y_AxisB > 0.5f || Pitch >= 0.6f)) {
    Roll = clamp(Roll - LeftRightSpin * time, -0.5f, 0.5f);
  } else if ((X_Axis == 0 || Y_AxisB <= 0.5f || Pitch < 0.5f || Y_Axis < 0) && Roll != 0 &&
             !isStabilizingRoll) {
    startRoutine(StabilizeRoll());
  }
}

// The body turns towards the target attitude (radians; roll, then pitch, then yaw).
void csHellicopter::TurnBody() {
  const Quat target = fromEuler(glm::degrees(Pitch), glm::degrees(Yaw), glm::degrees(Roll));
  const Quat turned = slerp(transform().rotation(), target, clamp01(time * speedMultiplier));
  if (auto* body = rb.get())
    body->setRotation(turned);
  else
    transform().setRotation(turned);
}

}  // namespace sky
