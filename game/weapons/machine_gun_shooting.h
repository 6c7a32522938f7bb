// MachineGunShooting: the helicopter's machine gun, on the helicopter's gun object (its
// position and forward axis are the line of fire). Fires while "Fire1" is held in the
// machine-gun mode: a 30-round magazine, at most one round per frame and per 0.05 s, a
// 1.5 s reload started by firing on an empty magazine. The first round of every burst
// only starts the tracer; each later one plays the shot and casts a ray of 100 against
// "Shootable", "Walkable Surface" and "Dinamic Objects". The ray damages nothing itself:
// after the bullet's flight (distance / 60 s) an impact routine shows the impact effect
// and hurts enemies (and pushes movable objects) within 0.5 of the hit point.
//
// Who calls what: onFrame reads the fire button and the mode; the Reload and
// InstantiateParticle routines run on game time and end with the gun's object.
#pragma once

#include <array>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "game/foundation/sound_players.h"
#include "game/weapons/combat_physics.h"

namespace sky {

class ParticleSystem;
class ShootingMod;

class MachineGunShooting : public GlobalSoundsManager {
  SKY_COMPONENT(MachineGunShooting)
 public:
  int maxBullet = 30;
  float timeBetweenBullets = 0.05f;  // seconds
  int damagePerShotInBody = 120;
  float range = 100;
  ClipRef gunShoot;
  ClipRef gunReload;
  Ref<ParticleSystem> tracerBulletParticleSystem;
  Ref<GameObject> impactParticles;             // template, created at each hit point
  Ref<GameObject> bloodBulletImpactParticles;  // template; nothing reads it
  bool isReloading = false;

  static constexpr float kBulletSpeed = 60;  // units per second, for the impact delay
  static constexpr float kImpactRadius = 0.5f;
  static constexpr float kReloadSeconds = 1.5f;

  void describe(Fields& f) override;
  // Replaces the sound player's own creation step: mode selector, mask, source, magazine.
  void onCreate() override;
  void onFrame() override;

  // A decal-like copy of `particleType` at the last hit, a child of the hit object, its
  // first child scaled against `hitObjectScale` and rolled by one of ten angles.
  void SetShootingParticles(Ref<GameObject> particleType, Vec3 hitObjectScale);
  void DisableEffects() {}

  int bulletsLeft() const { return currentBullets; }

 private:
  void Shoot();
  void ThrowRaycast();
  Routine Reload();
  Routine InstantiateParticle(ShotHit shootHit);
  Vec3 ScaleParticleDecal(Vec3 decalScale, Vec3 hitObjectScale) const;
  int RandomParticleAngle();
  void HideEnemyUI() {}
  Routine ScheduleHideEnemyUI();
  void StopTracer();
  bool FireHeld() const;

  float explosionPower = 2;
  Ref<AudioSource> audioSource;
  std::array<int, 10> particlesAngle{0, 40, 80, 120, 160, 200, 240, 280, 320, 360};
  float timer = 0;  // seconds since the last shot
  ShotRay shootRay;
  ShotHit shootHit;
  int shootableMask = 0;
  int enemyMask = 0;
  float effectsDisplayTime = 0.2f;
  int currentBullets = 0;
  Ref<ShootingMod> shootingMod;
  int raycastSwitch = 0;
  bool reportedNoImpact_ = false;
};

}  // namespace sky
