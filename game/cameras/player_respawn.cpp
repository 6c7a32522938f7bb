/*
 * Places the player's helicopter at the respawn point, either as a fresh copy of one of three
 * templates or by moving the existing one back. onCreate gathers what a placement needs and
 * onFirstRun makes the first one. The three public choices all go through UseHelicopter, which
 * replaces the helicopter, gives it a follow camera through the inherited camera mode and resets
 * the shooting mode. Respawn is the lighter path: it keeps the object and its camera.
 */
#include "game/cameras/player_respawn.h"

#include "engine/core/engine.h"
#include "engine/core/fields_io.h"
#include "engine/physics/rigidbody.h"
#include "game/cameras/follow_camera.h"
#include "game/foundation/identifiers.h"
#include "game/helicopter/helicopter.h"
#include "game/helicopter/helicopter_health.h"
#include "game/helicopter/helicopter_lookup.h"

namespace sky {

namespace {
// ShootingMod belongs to the weapons, which depend on the cameras; it is reached by its type
// and its operation "Init", so the dependency stays one-way.
constexpr const char* kShootingModType = "ShootingMod";
constexpr const char* kInit = "Init";
constexpr float kFullHealth = 100;
}  // namespace

void PlayerRespawn::describe(Fields& f) {
  PlayerCamera::describe(f);
  f.field("policeHellicopter", policeHellicopter);
  f.field("militaryHellicopter", militaryHellicopter);
  f.field("littleBirdHelicopter", littleBirdHelicopter);
  f.field("respawnTransform", respawnTransform);
  f.field("scaleWorld", scaleWorld);
  f.op("UseLittleBirdHelicopter", this, &PlayerRespawn::UseLittleBirdHelicopter);
  f.op("UseMilitaryHellicopter", this, &PlayerRespawn::UseMilitaryHellicopter);
  f.op("UsePoliceHellicopter", this, &PlayerRespawn::UsePoliceHellicopter);
}

void PlayerRespawn::onCreate() {
  respawnTransform = gameObject().selfRef();
  shootingMod.reset();
  GameObject* holder = scene().findWithTag(Tags::PLAYER_RESPAWN);
  if (Component* mod = holder ? holder->getComponent(kShootingModType) : nullptr)
    shootingMod = mod->selfRef();
  else
    engine().log.error("PlayerRespawn: no ShootingMod on an object tagged \"" +
                       Tags::PLAYER_RESPAWN + "\"; the shooting mode is not reset");
  DisableCrossFire();
  EnableDotCrossFire();
  // Without it the aim view's way back (and the dot crosshair after a cleared auto-aim
  // mark) would have no camera to return to until the player chose one.
  lastUsedCamera = cameraThirdPerson_1;
}

void PlayerRespawn::onFirstRun() {
  scaleWorld.reset();
  if (GameObject* root = scene().findWithTag(Tags::SCALE_WORLD))
    scaleWorld = root->selfRef();
  else
    engine().log.error("PlayerRespawn: no object tagged \"" + Tags::SCALE_WORLD +
                       "\"; helicopters are placed at the scene's root");
  // Comes after the ScaleWorld lookup because the placement uses that object as the parent.
  UseLittleBirdHelicopter();
}

void PlayerRespawn::UseLittleBirdHelicopter() {
  UseHelicopter(littleBirdHelicopter, "littleBirdHelicopter");
}

void PlayerRespawn::UseMilitaryHellicopter() {
  UseHelicopter(militaryHellicopter, "militaryHellicopter");
}

void PlayerRespawn::UsePoliceHellicopter() {
  UseHelicopter(policeHellicopter, "policeHellicopter");
}

void PlayerRespawn::UseHelicopter(const Ref<GameObject>& model, const char* field) {
  // Tested before the old helicopter is destroyed, so an unset template leaves the player with the
  // current one.
  if (!model) {
    engine().log.error(std::string("PlayerRespawn: ") + field +
                       " is not set; the helicopter is not replaced");
    return;
  }
  // The old helicopter goes first, so that the follow camera created below finds the new one when
  // it looks for the live player.
  if (GameObject* old = findLivePlayer(scene())) scene().destroy(old);
  // Falls back to this object's own transform if the respawn reference is empty.
  const Transform& at = respawnTransform ? respawnTransform->transform() : transform();
  Transform* parent = scaleWorld ? &scaleWorld->transform() : nullptr;
  GameObject* heli = scene().instantiate(*model, at.position(), at.rotation(), parent);
  // Overrides whatever health the template carries. A failed instantiation or a model without the
  // health component just skips this.
  if (auto* health = heli ? heli->getComponent<csHellicopterHealth>() : nullptr)
    health->currentHealth = kFullHealth;
  // Must follow the instantiation: when the new follow camera finds its target, it registers
  // itself in the helicopter's currentThirdPersonCamera, which the next lines read.
  UseCameraThirdPerson1();
  // The helicopter holds its camera as the base type HelicopterFollower, hence the cast. If no
  // camera has registered, or it is another kind of follower, the snap into place is skipped.
  if (auto* flight = heli ? heli->getComponent<csHellicopter>() : nullptr)
    if (auto* camera = dynamic_cast<csFollowCamera*>(flight->currentThirdPersonCamera.get()))
      camera->SettleBehindTarget();
  // The operation is called by name with an empty argument list, and a non-empty string returned
  // from it is an error message. Failure is logged, and the new helicopter stays in place.
  if (Component* mod = shootingMod.get())
    if (std::string err = callOperation(*mod, kInit, Json::array(), nullptr); !err.empty())
      engine().log.error("PlayerRespawn: " + err);
}

void PlayerRespawn::Respawn(GameObject& player) {
  // Uses the same place as a new helicopter would, with the same fallback to this object's
  // transform.
  const Transform& at = respawnTransform ? respawnTransform->transform() : transform();
  // Only the position: the heading and the body's motion carry on.
  if (auto* body = player.getComponent<Rigidbody>())
    body->setPosition(at.position());
  else
    player.transform().setPosition(at.position());
  // Both engine flags are cleared, so unlike the heading and the motion, the engine state does not
  // carry on. An object without csHellicopter is only moved.
  if (auto* heli = player.getComponent<csHellicopter>()) {
    heli->EngineTurnOnOff = false;
    heli->isTurningEngineOn = false;
  }
}

}  // namespace sky
