// csHellicopter: the player's helicopter. On the helicopter's root object (tagged "Player"),
// next to its Rigidbody and the AudioSource of the engine sound.
//
// Index: fields · engine callbacks · Move and the three input mappings (helicopter.cpp) ·
// engine, sound, rotors, lift factor, routines and ground contact (helicopter_engine.cpp).
//
// Who calls what, and when:
//   onPhysicsStep  lift along the body's up axis (cancelled above height 36), the follow
//                  camera's hover flag, hover detection; Move while
//                  PlayerCamera::useFixedDeltaTime (time = the fixed step)
//   onFrame        publishes currentLocation, then sound, rotors, lift factor, engine switch
//   onAfterUpdate  Move once per frame while the other cameras are in use
//   routines       TurnEngineOn, StaticOnAirMovement, StabilizeRoll, StabilizePitch
//   onTrigger*     ground contact with colliders on Layers::walkableSurfaceLayer
// Everything freezes while csHellicopterHealth::isDead is set.
//
// Target attitude (Pitch, Yaw, Roll) is in radians; positive pitch is nose down, positive
// roll left side down. The body's rotation turns towards it at τ x speedMultiplier per call.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "game/helicopter/controls_view.h"
#include "game/helicopter/flight_model.h"
#include "game/helicopter/helicopter_follower.h"

namespace sky {

class AudioSource;
class Collider;
class Rigidbody;
struct Input;

enum class ControlState : int32_t { Mobile = 0, Mouse = 1, KeyBoard = 2 };

class csHellicopter : public Component {
  SKY_COMPONENT(csHellicopter)
 public:
  // ---- fields, in the order the helicopter's data lists them ----
  std::string helicopterNameModel;                   // one of the Strings model names
  Ref<HelicopterFollower> currentThirdPersonCamera;  // set by the follow camera
  // Key names of the keyboard ("W", "Space", ...); "None" is no key.
  std::string UpKey = "None";         // raises UpDown
  std::string DownKey = "None";       // lowers UpDown
  std::string FrontSpin = "None";     // raises UpDownTurn (nose down)
  std::string BackWardSpin = "None";  // lowers UpDownTurn (nose up)
  std::string LeftTurn = "None";      // lowers LeftRightTurn (turn left)
  std::string RightTurn = "None";     // raises LeftRightTurn (turn right)
  std::string LeftSpin = "None";      // lowers LeftRightSpin (roll left)
  std::string RightSpin = "None";     // raises LeftRightSpin (roll right)
  std::string EngineOnOffKey = "None";
  std::vector<Ref<GameObject>> MainMotor;  // turned about their own y axis
  std::vector<Ref<GameObject>> SubMotor;   // turned about their own x axis
  Ref<AudioSource> audioSource;            // taken at creation
  float MainMotorRotateVelocity = 0;       // degrees per second at full engine
  float SubMotorRotateVelocity = 0;
  float UpDownVelocity = 0;     // lift factor, [0.15, 1]
  float MainMotorRotation = 0;  // degrees to turn this frame
  float SubMotorRotation = 0;
  float UpDownValue = 0;  // lift at factor 1, newtons
  float UpDown = 0;       // vertical command, [-1, 1]
  float yUpDown = 0;      // smoothing velocities handed to KeyValue; never written
  float Pitch = 0;
  float UpDownTurn = 0;
  float yUpDownTurn = 0;
  float Yaw = 0;
  float LeftRightTurn = 0;
  float yLeftRightTurn = 0;
  float Roll = 0;
  float LeftRightSpin = 0;
  float yLeftRightSpin = 0;
  bool EngineTurnOnOff = false;
  float EngineValue = 0;  // spool, [0, 1]
  Ref<Rigidbody> rb;      // taken at creation
  float X_Axis = 0;       // horizontal stick
  float Y_Axis = 0;       // climb stick, [-0.55, 1]
  float Y_AxisB = 0;      // pitch stick
  float audioSourceVolume = 0.3f;
  float speedMultiplier = 1.0f;
  bool isStabilizingRoll = false;
  bool isStabilizingPitch = false;
  bool isHelicopterStatic = false;
  bool isPlayerGrounded = false;
  float time = 0;  // τ: the step Move uses
  bool isTurningEngineOn = false;
  bool isReadyToFly = false;
  ControlState ControlType = ControlState::Mobile;

  // The helicopter's world position, published every frame while it is alive.
  static inline Vec3 currentLocation{0.0f, 0.0f, 0.0f};

  void describe(Fields& f) override;
  void onCreate() override;
  void onPhysicsStep() override;
  void onFrame() override;
  void onAfterUpdate() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  // Starts the roll and pitch levelling when their conditions hold (the stabiliser button).
  void Stabilize();
  // The flying state: engine on and the engine start finished.
  bool isFlying() const { return EngineTurnOnOff && isReadyToFly; }

 private:
  friend struct HelicopterTestAccess;

  // ---- input and attitude (helicopter.cpp) ----
  void Move();
  float KeyValue(const std::string& A, const std::string& B, float Value, float yValue,
                 float _float, float SmoothTime);
  void MoveKeyBoard();
  void MoveMouse();
  void MoveMobile();
  void StartEngineFromDesktop();
  void PublishDesktopSticks();
  bool held(const std::string& key) const;
  void TurnBody();

  // ---- engine, rotors, lift, routines (helicopter_engine.cpp) ----
  void SoundControl();
  void MotorRotateControl();
  void MotorVelocityContorl();
  void EngineControl();
  void CheckUpDownVelocity();
  void AddLift(float share);  // share x UpDownValue x UpDownVelocity along the body's up axis
  Routine TurnEngineOn();
  Routine StaticOnAirMovement();
  Routine StabilizeRoll();
  Routine StabilizePitch();
  bool IsWalkable(Collider& other) const;

  Input* input_ = nullptr;
  ControlsView controls;
  HoverBob hoverBob_;
  bool reportedNoBody_ = false;
  std::vector<Ref<Collider>> groundContacts_;  // walkable colliders touching the sensor
};

}  // namespace sky
