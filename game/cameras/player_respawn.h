// PlayerRespawn: the respawn point of the player's helicopter and its three model templates,
// on the level's object tagged "PlayerRespawn" (with ShootingMod beside it). It is also the
// camera modes and the crosshairs (PlayerCamera).
//
// Who calls what, and when:
//   onCreate    the respawn transform, ShootingMod, the dot crosshair, lastUsedCamera
//   onFirstRun  ScaleWorld, then the light helicopter: the level always begins with it
//   Use*Helicopter  the health's respawn routine, 5 s after a crash, by the wreck's model
//   Respawn     the world limits, for a helicopter that has left the world
// Each placement destroys the helicopter tagged "Player" and creates a new one under
// ScaleWorld at the respawn point, with health 100, a new follow camera and the machine gun.
#pragma once

#include "game/cameras/player_camera.h"
#include "game/helicopter/helicopter_placer.h"

namespace sky {

class PlayerRespawn : public PlayerCamera, public HelicopterPlacer {
  SKY_COMPONENT(PlayerRespawn)
 public:
  Ref<GameObject> policeHellicopter;     // template, model Strings::POLICE_HELICOPTER
  Ref<GameObject> militaryHellicopter;   // template, model Strings::APACHE_HELICOPTER
  Ref<GameObject> littleBirdHelicopter;  // template, model Strings::LITTLE_BIRD_HELICOPTER
  Ref<GameObject> respawnTransform;      // its own object: where helicopters appear
  Ref<Component> shootingMod;            // ShootingMod, reached by its type and operation names
  Ref<GameObject> scaleWorld;  // the object tagged "ScaleWorld"; helicopters are its children

  void describe(Fields& f) override;
  void onCreate() override;
  void onFirstRun() override;

  void UseLittleBirdHelicopter() override;
  void UseMilitaryHellicopter() override;
  void UsePoliceHellicopter() override;
  void Respawn(GameObject& player) override;
  void UseCameraThirdPerson1() override { PlayerCamera::UseCameraThirdPerson1(); }

 private:
  // Replaces the current helicopter by a copy of `model` (`field` names it in errors).
  void UseHelicopter(const Ref<GameObject>& model, const char* field);
};

}  // namespace sky
