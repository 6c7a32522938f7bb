// The respawn point as the helicopter's own components see it: the object tagged
// "PlayerRespawn" carries PlayerRespawn (game/cameras), which implements this. The health
// calls it after a crash, the world limits when the helicopter leaves the world. Kept here
// so the helicopter does not depend on the cameras.
#pragma once

namespace sky {

class GameObject;

class HelicopterPlacer {
 public:
  // Replace the current helicopter by a new one of that model at the respawn point.
  virtual void UseLittleBirdHelicopter() = 0;
  virtual void UseMilitaryHellicopter() = 0;
  virtual void UsePoliceHellicopter() = 0;
  // Puts `player` back at the respawn point, keeping its motion and heading; engine off.
  virtual void Respawn(GameObject& player) = 0;
  // The first third-person camera (the follow camera).
  virtual void UseCameraThirdPerson1() = 0;

 protected:
  ~HelicopterPlacer() = default;
};

}  // namespace sky
