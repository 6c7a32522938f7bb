/*
 * Takes a helicopter from full health through smoke to its crash and what follows. Damage enters
 * through TakeDamage, which updates the slider and then either picks a smoke or hands over to
 * Death. Death plays out the crash within the same call and starts one of two delayed routines, a
 * replacement helicopter or the main menu, depending on the lives left. Partners are looked up in
 * onCreate and kept as handles that are tested at each use, so a missing one is skipped. isDead
 * and currentLives are static and so outlast the component that changes them.
 */
#include "game/helicopter/helicopter_health.h"

#include <array>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/fields_io.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "game/foundation/identifiers.h"
#include "game/foundation/sound_players.h"
#include "game/helicopter/helicopter.h"
#include "game/helicopter/helicopter_follower.h"
#include "game/helicopter/helicopter_placer.h"

namespace sky {

namespace {
// SubmitManager belongs to the services; it is reached by its type and operation names, so
// the helicopter does not depend on that subsystem's headers.
constexpr const char* kSubmitManagerType = "SubmitManager";
constexpr const char* kSubmitScore = "SubmitScore";

const glm::vec4 kWhite = colorFromBytes(255, 255, 255, 255);
const glm::vec4 kSecondary = colorFromBytes(81, 82, 83, 157);
const glm::vec4 kCharred = colorFromBytes(20, 20, 20, 255);

// The blast under a wreck that lay on the ground.
constexpr float kBlastForce = 300;
// Measured from the wreck's position plus explosionForceOriginOffSet, by default 2 units below it,
// so the wreck's own origin lies well inside this radius.
constexpr float kBlastRadius = 5;
constexpr float kBlastUpwards = 10;
}  // namespace

// Handles such as rb, helicopter and globalSoundsManager are reset and looked up again in
// onCreate, so a value they held before does not last. isDead and currentLives are static and are
// registered with the component registry instead.
void csHellicopterHealth::describe(Fields& f) {
  Component::describe(f);
  f.field("currentHealth", currentHealth);
  f.field("GreySmoke", GreySmoke);
  f.field("BlackSmoke", BlackSmoke);
  f.field("Explosion", Explosion);
  f.field("material", material);
  f.field("secondaryMaterial", secondaryMaterial);
  f.field("currentParticle", currentParticle);
  f.field("smokePoint", smokePoint);
  f.field("isGreySmokePlaying", isGreySmokePlaying);
  f.field("isBlackSmokePlaying", isBlackSmokePlaying);
  f.field("globalSoundsManager", globalSoundsManager);
  f.field("rb", rb);
  f.field("helicopter", helicopter);
  f.field("explosionForceOriginOffSet", explosionForceOriginOffSet);
  f.field("isChangingSmoothCameraTime", isChangingSmoothCameraTime);
  f.field("bigCollider", bigCollider);
  f.field("HUDCanvasGroup", HUDCanvasGroup);
  f.field("playerHealthSlider", playerHealthSlider);
  f.op("TakeDamage", this, &csHellicopterHealth::TakeDamage);
}

// Each handle is reset before its lookup, so a failed search leaves it empty and not pointing at
// an earlier object. A missing partner is reported but does not stop the remaining lookups.
void csHellicopterHealth::onCreate() {
  Log& log = engine().log;
  const std::string where = "csHellicopterHealth on \"" + gameObject().name() + "\": ";
  // The flag is shared by the class, so creating a helicopter ends the dead state set by the
  // previous crash. currentLives is deliberately not touched here, or the lost life would come
  // back.
  isDead = false;
  // Undoes the charred colour from Death, which stays in a material object that outlives the
  // wreck.
  SetMaterialsColor(kWhite, kSecondary);

  GameObject* manager = scene().findWithTag(Tags::GAME_MANAGER);
  globalSoundsManager.reset();
  submitManager.reset();
  if (auto* sounds = manager ? manager->getComponent<GlobalSoundsManager>() : nullptr)
    globalSoundsManager = sounds->selfRef<GlobalSoundsManager>();
  else
    log.error(where + "no GlobalSoundsManager on an object tagged \"" + Tags::GAME_MANAGER +
              "\"; the crash is silent");
  if (Component* submit = manager ? manager->getComponent(kSubmitManagerType) : nullptr)
    submitManager = submit->selfRef();
  else
    log.error(where + "no SubmitManager on an object tagged \"" + Tags::GAME_MANAGER +
              "\"; a game's score is not submitted");

  rb.reset();
  // A missing body is not logged; Death then leaves out the drag change and the blast.
  if (auto* body = gameObject().getComponent<Rigidbody>()) rb = body->selfRef<Rigidbody>();
  helicopter.reset();
  if (auto* heli = gameObject().getComponent<csHellicopter>())
    helicopter = heli->selfRef<csHellicopter>();
  else
    log.error(where + "no csHellicopter beside it; it is not replaced after a crash");

  playerRespawn.reset();
  GameObject* respawn = scene().findWithTag(Tags::PLAYER_RESPAWN);
  // HelicopterPlacer does not derive from Component, so a cross-cast reaches the component behind
  // it for the handle. Placer() casts the other way.
  if (auto* placer = respawn ? respawn->getComponent<HelicopterPlacer>() : nullptr)
    playerRespawn = dynamic_cast<Component*>(placer)->selfRef();
  else
    log.error(where + "no PlayerRespawn on an object tagged \"" + Tags::PLAYER_RESPAWN +
              "\"; no helicopter follows a crash");

  playerHealthSlider.reset();
  GameObject* sliderObject = scene().findWithTag(Tags::PLAYER_HEALTH_SLIDER);
  if (auto* slider = sliderObject ? sliderObject->getComponent<Slider>() : nullptr)
    playerHealthSlider = slider->selfRef<Slider>();
  else
    log.warning(where + "no Slider on an object tagged \"" + Tags::PLAYER_HEALTH_SLIDER +
                "\"; the health is not shown");

  HUDCanvasGroup.reset();
  GameObject* hud = scene().findWithTag(Tags::HUD_CANVAS);
  if (auto* group = hud ? hud->getComponent<CanvasGroup>() : nullptr) {
    HUDCanvasGroup = group->selfRef<CanvasGroup>();
    // Death hides this group, so the next helicopter has to show it again.
    group->setShown(true);
  } else {
    log.warning(where + "no CanvasGroup on an object tagged \"" + Tags::HUD_CANVAS +
                "\"; the display is not hidden at a crash");
  }
}

void csHellicopterHealth::onFirstRun() { ShowHealth(); }

// Bites of 5 from 100 health give no smoke at 40 (12 bites), grey at 35 (13), black at 15 (17) and
// death at 0 (20). Blasts of 30 go 70, 40, 10, -20, so black smoke can start without grey before
// it.
void csHellicopterHealth::TakeDamage(int amount) {
  currentHealth -= float(amount);
  ShowHealth();
  // Without the isDead test, each further hit on the wreck would cost another life and start
  // another routine.
  if (currentHealth <= 0 && !isDead) {
    Death();
    return;
  }
  // A wreck's health is 0 or less: neither smoke starts after the death.
  if (currentHealth >= 20 && currentHealth < 40 && !isGreySmokePlaying && !isBlackSmokePlaying) {
    SetSmoke(GreySmoke.get());
    isGreySmokePlaying = true;
  } else if (currentHealth > 0 && currentHealth < 20 && !isBlackSmokePlaying) {
    // The grey smoke must go first: SetSmoke overwrites currentParticle, the handle used to find
    // it.
    DestroySmoke(currentParticle.get());
    SetSmoke(BlackSmoke.get());
    isBlackSmokePlaying = true;
  }
}

void csHellicopterHealth::ShowHealth() {
  if (auto* slider = playerHealthSlider.get()) slider->setValue(currentHealth);
}

// Treats the template's local position and rotation as an offset from smokePoint, or from this
// object when no point is set. With an unrotated, unscaled point at (0, 1, -2) and a template at
// (0, 0.5, 0), the copy appears at (0, 1.5, -2).
void csHellicopterHealth::SetSmoke(GameObject* smoke) {
  if (!smoke) {
    engine().log.warning("csHellicopterHealth on \"" + gameObject().name() +
                         "\": an effect template is not set; nothing is shown");
    return;
  }
  Transform& at = smokePoint ? smokePoint->transform() : transform();
  const Transform& t = smoke->transform();
  GameObject* copy = scene().instantiate(*smoke, at.transformPoint(t.localPosition()),
                                         at.rotation() * t.localRotation(), &at);
  // The previous effect is not destroyed here, so callers do that beforehand. A failed copy leaves
  // the handle empty.
  currentParticle = copy ? copy->selfRef() : Ref<GameObject>();
}

void csHellicopterHealth::DestroySmoke(GameObject* smoke) {
  if (currentParticle && smoke) scene().destroy(smoke);
}

// Setting isDead before anything else closes the guard in TakeDamage. The life is taken before the
// choice at the end, which therefore sees the new count.
void csHellicopterHealth::Death() {
  isDead = true;
  --currentLives;
  if (auto* hud = HUDCanvasGroup.get()) hud->setShown(false);
  DestroySmoke(currentParticle.get());
  SetSmoke(Explosion.get());
  FollowTheWreck();
  if (GameObject* big = bigCollider.get()) big->setActive(false);
  Rigidbody* body = rb.get();
  // Drag is removed from airborne and grounded wrecks alike; the impulse below is only for a wreck
  // resting on the ground.
  if (body) body->setDrag(0);
  csHellicopter* heli = helicopter.get();
  if (body && heli && heli->isPlayerGrounded)
    body->addExplosionImpulse(kBlastForce, transform().position() + explosionForceOriginOffSet,
                              kBlastRadius, kBlastUpwards);
  if (auto* sounds = globalSoundsManager.get()) sounds->PlaySound(sounds->destroyedClip, true);
  SetMaterialsColor(kCharred, kCharred);
  // Starting with 3 lives, the first two deaths leave 2 and 1 and lead to Respawn; the third
  // leaves 0 and leads to GameOver.
  if (currentLives <= 0) {
    engine().log.info("GameOver");
    if (Component* submit = submitManager.get()) {
      // The score is submitted at once, before the delay in GameOver. An error is only logged, so
      // the main menu still follows.
      if (std::string err = callOperation(*submit, kSubmitScore, Json::array(), nullptr);
          !err.empty())
        engine().log.error("csHellicopterHealth: " + err);
    }
    startRoutine(GameOver());
  } else {
    startRoutine(Respawn());
  }
}

// The camera lags behind the falling wreck; from another view the follow camera comes back.
void csHellicopterHealth::FollowTheWreck() {
  if (HelicopterFollower* camera = ThirdPersonCamera()) {
    camera->smoothTime = kWreckCameraSmoothTime;
    return;
  }
  // The view is switched before the routine looks for the camera, since ThirdPersonCamera() has
  // just found none on the third-person layer.
  if (HelicopterPlacer* placer = Placer()) placer->UseCameraThirdPerson1();
  if (!isChangingSmoothCameraTime) startRoutine(ChangeSmoothTimeInCamera());
}

// Checks once, at once: a camera created this frame is found if it is already tagged.
Routine csHellicopterHealth::ChangeSmoothTimeInCamera() {
  isChangingSmoothCameraTime = true;
  if (HelicopterFollower* camera = ThirdPersonCamera()) camera->smoothTime = kWreckCameraSmoothTime;
  co_return;
}

Routine csHellicopterHealth::Respawn() {
  co_await waitSeconds(kAfterDeathDelay);
  // The handles are read after the wait, because either object may have gone during those seconds.
  csHellicopter* heli = helicopter.get();
  HelicopterPlacer* placer = Placer();
  if (!heli || !placer) co_return;
  using Use = void (HelicopterPlacer::*)();
  // Pairs each model name with the placer call that creates it. A new model needs an entry here
  // and a larger array size, or its crash ends in the warning below.
  static const std::array<std::pair<const std::string*, Use>, 3> kModels = {{
      {&Strings::LITTLE_BIRD_HELICOPTER, &HelicopterPlacer::UseLittleBirdHelicopter},
      {&Strings::APACHE_HELICOPTER, &HelicopterPlacer::UseMilitaryHellicopter},
      {&Strings::POLICE_HELICOPTER, &HelicopterPlacer::UsePoliceHellicopter},
  }};
  for (auto& [name, use] : kModels)
    if (*name == heli->helicopterNameModel) {
      (placer->*use)();
      co_return;
    }
  engine().log.warning("csHellicopterHealth: model \"" + heli->helicopterNameModel +
                       "\" is none of the three; no helicopter follows the crash");
}

// isDead stays set through the wait and the scene load; the next helicopter's onCreate clears it.
Routine csHellicopterHealth::GameOver() {
  co_await waitSeconds(kAfterDeathDelay);
  if (auto* scenes = engine().find<SceneManager>()) {
    if (std::string err = scenes->loadScene(Scenes::MAIN_MENU); !err.empty())
      engine().log.error("csHellicopterHealth: " + err);
  } else {
    engine().log.error("csHellicopterHealth: no scene manager; the main menu is not loaded");
  }
}

void csHellicopterHealth::SetMaterialsColor(glm::vec4 main, glm::vec4 secondary) {
  if (material) material->setColor(main);
  if (secondaryMaterial) secondaryMaterial->setColor(secondary);
}

// Destroyed cameras are skipped because they can still be found by tag. The first live one on the
// layer decides: if it has no HelicopterFollower the result is null, and later cameras are not
// tried.
HelicopterFollower* csHellicopterHealth::ThirdPersonCamera() const {
  for (GameObject* camera : scene().findAllWithTag(Tags::MAIN_CAMERA))
    if (!camera->isDestroyed() && camera->layer() == Layers::thirdPersonCamera)
      return camera->getComponent<HelicopterFollower>();
  return nullptr;
}

// An empty handle gives nullptr, since dynamic_cast passes a null pointer through.
HelicopterPlacer* csHellicopterHealth::Placer() const {
  return dynamic_cast<HelicopterPlacer*>(playerRespawn.get());
}

}  // namespace sky
