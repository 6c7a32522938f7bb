/*
 * Runs the helicopter's missile launcher from one per-frame step that launches or starts a refill,
 * searches for a homing target, obeys a request to drop the mark and moves the dot crosshair, in
 * that order. Both missile modes can launch, while the search and the mark image belong to the
 * homing mode alone. Both kinds of shot meet in Launch, which keeps the timer and the counts and
 * leaves only the destination to its caller. Refills and mark clearing finish later, and two flags
 * keep them from being started again each frame.
 */
#include "game/weapons/missile_shooting.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera_component.h"
// The camera header holds its target texture by unique_ptr; the GPU side must be complete here.
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphics.h"
#include "game/cameras/player_camera.h"
#include "game/foundation/identifiers.h"
#include "game/weapons/homing_missile.h"
#include "game/weapons/scene_lookup.h"
#include "game/weapons/shooting_mod.h"

namespace sky {

namespace {
const std::string kAutoCrossFireTag = "AutoCrossFire";
constexpr const char* kWho = "MissileShooting";
}  // namespace

// invokeLater in onFrame names RefillingSlots by string, so that string and the name registered at
// the end here must stay equal.
void MissileShooting::describe(Fields& f) {
  Component::describe(f);
  f.field("missileShootingPoints", missileShootingPoints);
  f.field("currentMissileCanon", currentMissileCanon);
  f.field("missile", missile);
  f.field("maxMissiles", maxMissiles);
  f.field("maxSlots", maxSlots);
  f.field("currentMissilesThrown", currentMissilesThrown);
  f.field("timeBetweenMissiles", timeBetweenMissiles);
  f.field("range", range);
  f.field("autoAimRange", autoAimRange);
  f.field("particlesAngle", particlesAngle);
  f.field("timer", timer);
  f.field("shootableMask", shootableMask);
  f.field("enemiesMask", enemiesMask);
  f.field("shootableMultipleGunsMask", shootableMultipleGunsMask);
  f.field("autoAimMask", autoAimMask);
  f.field("walkableMask", walkableMask);
  f.field("currentMissiles", currentMissiles);
  f.field("audioSource", audioSource);
  f.field("reloadClip", reloadClip);
  f.field("launchClip", launchClip);
  f.field("isRefillingSlots", isRefillingSlots);
  f.field("raycastTimer", raycastTimer);
  f.field("raycastInterpolationPeriod", raycastInterpolationPeriod);
  f.field("currentAutoMarkEnemy", currentAutoMarkEnemy);
  f.field("autoCrossFire", autoCrossFire);
  f.field("autoMarkImage", autoMarkImage);
  f.field("autoMarkCanvasGroup", autoMarkCanvasGroup);
  f.field("isAutoMarking", isAutoMarking);
  f.field("isCoroutineBlocked", isCoroutineBlocked);
  f.field("playerRespawn", playerRespawn);
  f.field("shootingMod", shootingMod);
  f.field("scaleWorld", scaleWorld);
  f.field("thirdPersonCrossFire", thirdPersonCrossFire);
  f.field("thirdPersonCrossFireMark", thirdPersonCrossFireMark);
  // Run by name 5 s after a salvo is spent.
  f.op("RefillingSlots", this, &MissileShooting::RefillingSlots);
  f.op("Reload", this, &MissileShooting::Reload);
}

void MissileShooting::onCreate() {
  Scene& s = scene();
  if (GameObject* g = s.findWithTag(kAutoCrossFireTag)) autoCrossFire = g->selfRef();
  if (GameObject* g = s.findWithTag(Tags::THIRD_PERSON_CROSS_FIRE))
    thirdPersonCrossFire = g->selfRef();
  autoMarkImage = componentOnTagged<Image>(*this, kAutoCrossFireTag, kWho);
  thirdPersonCrossFireMark = componentOnTagged<Image>(*this, Tags::THIRD_PERSON_CROSS_FIRE, kWho);
  autoMarkCanvasGroup = componentOnTagged<CanvasGroup>(*this, kAutoCrossFireTag, kWho);
  if (CanvasGroup* group = autoMarkCanvasGroup.get()) group->alpha = 0;
  playerRespawn = componentOnTagged<PlayerCamera>(*this, Tags::PLAYER_RESPAWN, kWho);
  shootingMod = componentOnTagged<ShootingMod>(*this, Tags::PLAYER_RESPAWN, kWho);
  if (auto* source = gameObject().getComponent<AudioSource>())
    audioSource = source->selfRef<AudioSource>();
  const LayerTable& layers = engine().layers;
  autoAimMask = static_cast<int>(layers.mask({Layers::AUTOAIM}));
  shootableMask = static_cast<int>(layers.mask({Layers::SHOOTABLE}));
  enemiesMask = static_cast<int>(layers.mask({Layers::ENEMIES}));
  const int walkable = static_cast<int>(layers.mask({Layers::WALKABLE_SURFACE}));
  shootableMultipleGunsMask = shootableMask | walkable | enemiesMask;
  walkableMask = walkable;
  currentMissiles = maxMissiles;
}

void MissileShooting::onFirstRun() {
  if (GameObject* g = scene().findWithTag(Tags::SCALE_WORLD))
    scaleWorld = g->selfRef();
  else
    engine().log.error(std::string(kWho) + ": no object tagged \"" + Tags::SCALE_WORLD +
                       "\"; missiles are created at the scene's root");
}

bool MissileShooting::FireHeld() const {
  const Input* in = engine().find<Input>();
  return in && in->virtualInput.buttonHeld("Fire1");
}

void MissileShooting::onFrame() {
  // A salvo ends when its slots are used or the stock runs out, whichever comes first: with 4
  // slots and 2 missiles left, the refill starts after 2 launches.
  if (currentMissiles >= 1 && currentMissilesThrown < maxSlots && !isRefillingSlots) {
    Shoot();
  } else if (!isRefillingSlots) {
    // Raised before the delayed call, so the next frames neither launch nor queue a second refill
    // during the 5 seconds.
    isRefillingSlots = true;
    invokeLater("RefillingSlots", kRefillDelay);
  }
  ShootingMod* selector = shootingMod.get();
  if (selector && selector->mod == ShootingMod::HOMING_MISSILE_ON) {
    SearchAutoMark();
    SetAutoMarkCrossFire();
  }
  // Handled after the search, so a mark found in this same frame is dropped as well; resetting the
  // flag makes the request act once.
  if (selector && selector->cleanAutoMark) {
    ForceCleanAutoMark();
    selector->cleanAutoMark = false;
  }
  PlayerCamera* camera = playerRespawn.get();
  const bool aimView = camera && camera->isAimCameraActivated;
  // The dot is left alone in the aim view and while a target is marked, when the mark image takes
  // its place.
  if (!aimView && !isAutoMarking) SetCrossDotFire();
}

void MissileShooting::Shoot() {
  const Time& t = engine().time;
  timer += t.deltaTime;  // runs only in frames in which launching is possible
  const ShootingMod* selector = shootingMod.get();
  // timer keeps growing while the button is up, so the first press after a pause fires at once.
  // With timeScale 0 nothing is launched, even if enough time had already gathered.
  if (!selector || !FireHeld() || timer < timeBetweenMissiles || t.timeScale == 0) return;
  if (selector->mod == ShootingMod::HOMING_MISSILE_ON)
    ShootHomingMissile();
  else if (selector->mod == ShootingMod::HOMING_MISSILE_OFF)
    ShootNoHomingMissile();
}

// Falls back to a straight shot when no mark is held, so the homing mode can still fire; that shot
// then needs something within range.
void MissileShooting::ShootHomingMissile() {
  // A target destroyed this frame still reads until the frame ends; it counts as gone.
  if (!currentAutoMarkEnemy || currentAutoMarkEnemy->isDestroyed()) {
    ShootNoHomingMissile();
    return;
  }
  if (HomingMissile* m = Launch()) {
    m->isHomingMissile = true;
    m->targetObjectHoming = currentAutoMarkEnemy;
  }
}

void MissileShooting::ShootNoHomingMissile() {
  shootRay = {transform().position(), transform().forward()};
  // Leaving before Launch also keeps timer from being reset, so with the button held the ray is
  // tried again next frame.
  if (!castShot(scene(), shootRay, range, static_cast<uint32_t>(shootableMultipleGunsMask),
                shootHit))
    return;  // open sky: no sound, no missile, nothing counted
  if (HomingMissile* m = Launch()) {
    m->isHomingMissile = false;
    m->targetPosition = shootHit.point;
  }
}

// Spends the slot and the missile before the copy is made, so a null result still counts as a
// launch. Callers must test the result before setting its target.
HomingMissile* MissileShooting::Launch() {
  PlaySound(audioSource.get(), launchClip, 0.8f, 0.7f, 1.1f, true);
  timer = 0;
  currentMissilesThrown += 1;
  currentMissiles -= 1;
  // Switched before it is used: from the initial 0 the first missile leaves point 1, the second
  // point 0.
  currentMissileCanon = currentMissileCanon == 0 ? 1 : 0;
  GameObject* point = static_cast<size_t>(currentMissileCanon) < missileShootingPoints.size()
                          ? missileShootingPoints[currentMissileCanon].get()
                          : nullptr;
  GameObject* original = missile.get();
  if (!point || !original) {
    if (!reportedLaunchPoints_) {
      reportedLaunchPoints_ = true;
      engine().log.error(std::string(kWho) + " on \"" + gameObject().name() + "\": " +
                         (!original ? "no missile template" : "fewer than two launch points") +
                         "; launches from the launcher itself");
    }
    if (!original) return nullptr;
    point = &gameObject();
  }
  Transform* parent = scaleWorld ? &scaleWorld->transform() : nullptr;
  GameObject* copy = scene().instantiate(*original, point->transform().position(),
                                         point->transform().rotation(), parent);
  HomingMissile* m = copy ? copy->getComponent<HomingMissile>() : nullptr;
  if (copy && !m)
    engine().log.error(std::string(kWho) + ": the missile template has no HomingMissile");
  return m;
}

void MissileShooting::RefillingSlots() {
  if (currentMissiles <= 0) return;  // stock spent: the launcher stays in refill for good
  currentMissilesThrown = 0;
  PlaySound(audioSource.get(), reloadClip, 1.0f, true);
  startRoutine(Wait(kRefillSeconds));
}

Routine MissileShooting::Wait(float seconds) {
  co_await waitSeconds(seconds);
  isRefillingSlots = false;
}

int MissileShooting::ChangeSlot() {
  currentMissileCanon = currentMissileCanon == 0 ? 1 : 0;
  return currentMissileCanon;
}

// A hit resets raycastTimer, so the next ray comes a full period later. A miss leaves it above the
// period, so the ray is repeated every frame until something is found.
void MissileShooting::SearchAutoMark() {
  raycastTimer += engine().time.deltaTime;
  if (raycastTimer < raycastInterpolationPeriod) return;
  if (GetAutoMark()) {
    raycastTimer = 0;
    isCoroutineBlocked = false;
  } else if (!isCoroutineBlocked) {
    // One clean per run of misses: the flag stays set until the next hit, or every failing frame
    // would start another routine.
    startRoutine(CleanAutoMark(kCleanDelay));
    isCoroutineBlocked = true;
  }
}

// Takes the object the ray meets as the new mark; a miss leaves the old one in place, for
// CleanAutoMark to drop after its delay.
bool MissileShooting::GetAutoMark() {
  // shootRay and shootHit are shared with ShootNoHomingMissile; both methods fill them anew before
  // reading them.
  shootRay = {transform().position(), transform().forward()};
  if (!castShot(scene(), shootRay, autoAimRange, static_cast<uint32_t>(autoAimMask), shootHit))
    return false;
  GameObject* hit = shootHit.object();
  if (!hit) return false;
  currentAutoMarkEnemy = hit->selfRef();
  return true;
}

void MissileShooting::SetAutoMarkCrossFire() {
  GameObject* target = currentAutoMarkEnemy.get();
  if (!target || target->isDestroyed()) return;
  MoveToScreenPoint(autoMarkImage.get(), target->transform().position());
  if (CanvasGroup* group = autoMarkCanvasGroup.get()) group->alpha = 1;
  if (PlayerCamera* camera = playerRespawn.get()) {
    camera->DisableCrossFire();
    camera->DisableDotCrossFire();
  }
  isAutoMarking = true;
}

Routine MissileShooting::CleanAutoMark(float seconds) {
  co_await waitSeconds(seconds);
  ForceCleanAutoMark();
}

// Undoes SetAutoMarkCrossFire, which had turned the camera's crosshairs off. The full crosshair
// returns in the aim view and the dot in the third-person view; with another camera neither is
// enabled.
void MissileShooting::ForceCleanAutoMark() {
  currentAutoMarkEnemy.reset();
  if (CanvasGroup* group = autoMarkCanvasGroup.get()) group->alpha = 0;
  isAutoMarking = false;
  PlayerCamera* camera = playerRespawn.get();
  if (!camera) return;
  if (camera->isAimCameraActivated) {
    camera->EnableCrossFire();
  } else if (GameObject* last = camera->lastUsedCamera.get();
             last && last->layer() == Layers::thirdPersonCamera) {
    camera->EnableDotCrossFire();
  }
}

void MissileShooting::SetCrossDotFire() {
  shootRayDot = {transform().position(), transform().forward()};
  // This ray reaches 500 units while a straight shot's reaches 45 by default, so the dot can rest
  // on a point 200 units away at which no missile would be launched. On a miss the dot keeps its
  // last position.
  if (castShot(scene(), shootRayDot, kDotRange, static_cast<uint32_t>(shootableMultipleGunsMask),
               crossFireDotHit))
    MoveToScreenPoint(thirdPersonCrossFireMark.get(), crossFireDotHit.point);
}

void MissileShooting::MoveToScreenPoint(Image* image, Vec3 world) {
  if (!image) return;
  Camera* camera = Camera::main(scene());
  if (!camera) return;  // no main camera this frame (a camera mode is being changed)
  const Vec3 p = camera->worldToScreenPoint(world);
  // The UI is flat: x and y are the pixel position, the distance is not kept.
  image->transform().setPosition(Vec3(p.x, p.y, 0));
}

}  // namespace sky
