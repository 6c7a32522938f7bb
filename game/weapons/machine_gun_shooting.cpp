/*
 * Turns a held button into rounds by way of a shot timer, a magazine count and a reload flag. Each
 * frame onFrame either spends a round in Shoot or starts Reload; a round not used up on the tracer
 * goes on to ThrowRaycast, which stores the hit and starts a delayed routine that does the damage.
 * Several such routines can be waiting at once, each with its own hit. onCreate has to run first,
 * as it fills the magazine, builds the ray's mask and finds the mode selector, without which the
 * gun does not fire.
 */
#include "game/weapons/machine_gun_shooting.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "game/enemies/enemy_health.h"
#include "game/foundation/identifiers.h"
#include "game/weapons/scene_lookup.h"
#include "game/weapons/shooting_mod.h"

namespace sky {

void MachineGunShooting::describe(Fields& f) {
  Component::describe(f);
  f.field("maxBullet", maxBullet);
  f.field("timeBetweenBullets", timeBetweenBullets);
  f.field("damagePerShotInBody", damagePerShotInBody);
  f.field("explosionPower", explosionPower);
  f.field("range", range);
  f.field("audioSource", audioSource);
  f.field("gunShoot", gunShoot);
  f.field("gunReload", gunReload);
  f.field("tracerBulletParticleSystem", tracerBulletParticleSystem);
  f.field("impactParticles", impactParticles);
  f.field("bloodBulletImpactParticles", bloodBulletImpactParticles);
  f.field("particlesAngle", particlesAngle);
  f.field("timer", timer);
  f.field("shootableMask", shootableMask);
  f.field("enemyMask", enemyMask);
  f.field("effectsDisplayTime", effectsDisplayTime);
  f.field("currentBullets", currentBullets);
  f.field("isReloading", isReloading);
  f.field("shootingMod", shootingMod);
  f.field("raycastSwitch", raycastSwitch);
  f.op("SetShootingParticles", this, &MachineGunShooting::SetShootingParticles);
  f.op("DisableEffects", this, &MachineGunShooting::DisableEffects);
}

void MachineGunShooting::onCreate() {
  shootingMod = componentOnTagged<ShootingMod>(*this, Tags::PLAYER_RESPAWN, "MachineGunShooting");
  // "Enemies" is left out on purpose: bodies are found by the impact sphere, not the ray.
  shootableMask = static_cast<int>(
      engine().layers.mask({Layers::SHOOTABLE, Layers::WALKABLE_SURFACE, Layers::DINAMIC_OBJECTS}));
  if (auto* source = gameObject().getComponent<AudioSource>())
    audioSource = source->selfRef<AudioSource>();
  currentBullets = maxBullet;
}

bool MachineGunShooting::FireHeld() const {
  const Input* in = engine().find<Input>();
  // Without an input system the button counts as released.
  return in && in->virtualInput.buttonHeld("Fire1");
}

void MachineGunShooting::onFrame() {
  const Time& t = engine().time;
  timer += t.deltaTime;
  const bool fire = FireHeld();
  const ShootingMod* selector = shootingMod.get();
  // The timer may already have passed the interval when the game is paused, so the time scale is
  // tested as well; otherwise a held button could still fire one round.
  if (fire && selector && selector->mod == ShootingMod::MACHINE_GUN &&
      timer >= timeBetweenBullets && t.timeScale != 0) {
    if (currentBullets >= 1) {
      Shoot();
    } else if (!isReloading) {
      // The flag keeps a held button from starting another reload on each frame. Reload lowers it
      // only after its wait, so raising it after the start is early enough.
      startRoutine(Reload());
      isReloading = true;
    }
  }
  // Stopping the tracer on release is what makes the next press a new burst, whose first round
  // Shoot spends on the tracer.
  if (!fire) StopTracer();
}

void MachineGunShooting::StopTracer() {
  if (ParticleSystem* tracer = tracerBulletParticleSystem.get()) tracer->stop();
}

void MachineGunShooting::Shoot() {
  // Reset to zero rather than lowered by the interval, so any excess is lost: with frames of 0.02
  // s a round goes every third frame, 0.06 s apart instead of 0.05.
  timer = 0;
  currentBullets -= 1;
  ParticleSystem* tracer = tracerBulletParticleSystem.get();
  // Read before play() below, so the round that starts the tracer is told apart from those that
  // follow. A full magazine of 30 fired in one burst leaves 29 rounds for the ray while the tracer
  // keeps emitting.
  const bool tracerEmitting = tracer && tracer->isEmitting();
  if (!tracerEmitting && !isReloading) {
    // The burst's first round is spent on starting the tracer.
    if (tracer) tracer->play();
    return;
  }
  PlaySound(audioSource.get(), gunShoot, true);
  ThrowRaycast();
}

void MachineGunShooting::ThrowRaycast() {
  shootRay = {transform().position(), transform().forward()};
  // The hit goes into a member because SetShootingParticles places its decal there later; a miss
  // keeps the previous hit.
  if (!castShot(scene(), shootRay, range, static_cast<uint32_t>(shootableMask), shootHit)) return;
  GameObject* hitObject = shootHit.object();
  if (!hitObject) return;
  const int layer = hitObject->layer();
  const int accepted[] = {Layers::shootableLayer, Layers::missileLayer, Layers::dinamicObjectsLayer,
                          Layers::walkableSurfaceLayer};
  for (int l : accepted)
    if (layer == l) {
      startRoutine(InstantiateParticle(shootHit));
      return;
    }
}

// The hit is taken by value: during the wait the next round may overwrite shootHit, and this
// impact must stay at its own point.
Routine MachineGunShooting::InstantiateParticle(ShotHit hit) {
  // A hit 30 units away lands after 0.5 s, one at the full range of 100 after about 1.67 s.
  co_await waitSeconds(hit.distance / kBulletSpeed);
  Scene& s = scene();
  if (GameObject* effect = impactParticles.get())
    s.instantiate(*effect, hit.point, fromToRotation(Vec3(0, 0, 1), hit.normal));
  else if (!reportedNoImpact_) {
    // Reported once per gun, so sustained fire does not fill the log.
    reportedNoImpact_ = true;
    engine().log.error("MachineGunShooting on \"" + gameObject().name() +
                       "\": no impactParticles template; impacts are not shown");
  }
  const Vec3 centre = hit.point;
  std::vector<Ref<Collider>> found;
  // The sphere is queried after the wait, so what counts is who stands near the point when the
  // bullet lands, not when it was fired.
  collidersInSphere(s, centre, kImpactRadius, found);
  for (const Ref<Collider>& ref : found) {
    Collider* c = ref.get();
    if (!c) continue;
    GameObject& object = c->gameObject();
    if (object.layer() == Layers::enemiesLayer) {
      if (auto* health = object.getComponent<Enemy_Health>()) {
        health->TakeDamage(damagePerShotInBody);
        // Read after the damage, so an enemy killed by this round is pushed, while one that
        // survives is hurt but not moved.
        if (health->isDead) pushBody(bodyAtOrAbove(*c), explosionPower, centre, kImpactRadius, 3);
      } else {
        engine().log.error("MachineGunShooting: \"" + object.name() +
                           "\" is on the enemies' layer without Enemy_Health; it takes no damage");
      }
    }
    // Movable objects get one and a half times the force, 3 with explosionPower 2, and no upward
    // lift.
    if (object.layer() == Layers::dinamicObjectsLayer)
      pushBody(bodyAtOrAbove(*c), explosionPower * 1.5f, centre, kImpactRadius, 0);
  }
}

Routine MachineGunShooting::Reload() {
  // With the tracer stopped, the first round after the reload goes to starting it again, even if
  // the button was held throughout.
  StopTracer();
  PlaySound(audioSource.get(), gunReload, true);
  co_await waitSeconds(kReloadSeconds);
  // The magazine is filled and the flag lowered with no wait in between, so onFrame does not see
  // one without the other.
  currentBullets = maxBullet;
  isReloading = false;
}

Routine MachineGunShooting::ScheduleHideEnemyUI() { co_await waitSeconds(2); }

int MachineGunShooting::RandomParticleAngle() {
  return particlesAngle[engine().random.range(0, static_cast<int>(particlesAngle.size()))];
}

Vec3 MachineGunShooting::ScaleParticleDecal(Vec3 decalScale, Vec3 hitObjectScale) const {
  // A zero scale component would make an infinite decal; that axis is left uncompensated.
  Vec3 out = decalScale;
  // The decal becomes a child of the hit object and inherits its scale; dividing first cancels
  // that. For a decal of 1 on an object scaled by 4, 0.25 is stored and 0.25 * 4 gives 1 again.
  for (int i = 0; i < 3; ++i)
    if (hitObjectScale[i] != 0) out[i] = decalScale[i] / hitObjectScale[i];
  return out;
}

void MachineGunShooting::SetShootingParticles(Ref<GameObject> particleType, Vec3 hitObjectScale) {
  GameObject* decal = particleType.get();
  GameObject* hitObject = shootHit.object();
  Transform* first = decal ? decal->transform().child(0) : nullptr;
  if (!first || !hitObject) {
    engine().log.error("MachineGunShooting.SetShootingParticles: " +
                       std::string(!first ? "the decal template has no child"
                                          : "no hit object to attach the decal to"));
    return;
  }
  // The template itself is rescaled so that the copy made below starts with the right size; its
  // own scale is kept here to be put back.
  const Vec3 s = first->localScale();
  first->setLocalScale(ScaleParticleDecal(s, hitObjectScale));
  first->setLocalEulerAngles(Vec3(0, -180, static_cast<float>(RandomParticleAngle())));
  scene().instantiate(*decal, shootHit.point, fromToRotation(Vec3(0, 0, 1), shootHit.normal),
                      &hitObject->transform());
  // Without this the next call would divide an already divided scale. The angles need no
  // restoring, since each call sets them anew.
  first->setLocalScale(s);
}

}  // namespace sky
