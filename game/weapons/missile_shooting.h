// MissileShooting: the helicopter's missile launcher, on the helicopter's aiming object
// (its position and forward axis are the line of its rays). Every frame:
//   1. launching: while "Fire1" is held in a missile mode, one missile per 0.5 s at most,
//      from launch points 1, 0, 1, 0 ...; salvos of maxSlots, then a refill (the sound
//      5 s after the salvo, launching again 1.5 s later); a stock of maxMissiles for the
//      component's life. Homing missiles go to the marked target; without a mark, and in
//      the straight mode, a missile goes to the point the launcher's 45-unit ray hits, and
//      nothing is launched when that ray hits nothing;
//   2. auto-aim (homing mode only): a ray against "AutoAim" every 2 s while a mark holds,
//      every frame while searches fail; the mark image is drawn over the marked object;
//   3. the selector's request to clear the mark;
//   4. the third-person dot crosshair on the point the launcher aims at.
// Screen points are the main camera's; the mark and dot images are UI objects whose
// positions are screen pixels.
#pragma once

#include <array>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "game/foundation/sound_players.h"
#include "game/weapons/combat_physics.h"

namespace sky {

class Camera;
class CanvasGroup;
class HomingMissile;
class Image;
class PlayerCamera;
class ShootingMod;

class MissileShooting : public GlobalSoundsManager {
  SKY_COMPONENT(MissileShooting)
 public:
  std::vector<Ref<GameObject>> missileShootingPoints;  // entries 0 and 1, used in turn
  Ref<GameObject> missile;                             // template carrying HomingMissile
  int maxMissiles = 40;
  int maxSlots = 4;
  float timeBetweenMissiles = 0.5f;  // seconds
  float range = 45;                  // ray that picks a straight missile's point
  float autoAimRange = 100;
  ClipRef reloadClip;
  ClipRef launchClip;

  static constexpr float kRefillDelay = 5;       // salvo spent -> refill sound
  static constexpr float kRefillSeconds = 1.5f;  // refill sound -> launching again
  static constexpr float kCleanDelay = 0.5f;     // failed search -> mark cleared
  static constexpr float kDotRange = 500;

  void describe(Fields& f) override;
  // Replaces the sound player's creation step: marks, crosshair, partners, masks, stock.
  void onCreate() override;
  void onFirstRun() override;
  void onFrame() override;

  int missilesLeft() const { return currentMissiles; }
  int missilesThrown() const { return currentMissilesThrown; }  // from this salvo
  bool refillingSlots() const { return isRefillingSlots; }
  int lastLaunchPoint() const { return currentMissileCanon; }
  GameObject* markedTarget() const { return currentAutoMarkEnemy.get(); }
  bool autoMarking() const { return isAutoMarking; }

 private:
  void Shoot();
  void ShootHomingMissile();
  void ShootNoHomingMissile();
  // The steps both kinds share; the new missile, nullptr when it could not be made.
  HomingMissile* Launch();
  void RefillingSlots();
  Routine Wait(float seconds);
  void SearchAutoMark();
  bool GetAutoMark();
  void SetAutoMarkCrossFire();
  Routine CleanAutoMark(float seconds);
  void ForceCleanAutoMark();
  void SetCrossDotFire();
  void Reload() { currentMissiles = maxMissiles; }
  int ChangeSlot();
  bool FireHeld() const;
  // Moves a UI image to the main camera's screen point of `world`.
  void MoveToScreenPoint(Image* image, Vec3 world);

  int currentMissileCanon = 0;
  int currentMissilesThrown = 0;
  std::array<int, 10> particlesAngle{0, 40, 80, 120, 160, 200, 240, 280, 320, 360};
  float timer = 0;
  ShotRay shootRay;
  ShotHit shootHit;
  int shootableMask = 0;
  int enemiesMask = 0;
  int shootableMultipleGunsMask = 0;
  int autoAimMask = 0;
  int walkableMask = 0;
  int currentMissiles = 0;
  Ref<AudioSource> audioSource;
  bool isRefillingSlots = false;
  float raycastTimer = 0;
  float raycastInterpolationPeriod = 2;
  Ref<GameObject> currentAutoMarkEnemy;
  Ref<GameObject> autoCrossFire;
  Ref<Image> autoMarkImage;
  Ref<CanvasGroup> autoMarkCanvasGroup;
  bool isAutoMarking = false;
  bool isCoroutineBlocked = false;
  Ref<PlayerCamera> playerRespawn;
  Ref<ShootingMod> shootingMod;
  Ref<GameObject> scaleWorld;
  Ref<GameObject> thirdPersonCrossFire;
  Ref<Image> thirdPersonCrossFireMark;
  ShotRay shootRayDot;
  ShotHit crossFireDotHit;
  bool reportedLaunchPoints_ = false;
};

}  // namespace sky
