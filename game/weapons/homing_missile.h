// HomingMissile: on the root of the missile template, beside its rigid body and collider;
// the launcher copies the template and sets isHomingMissile and targetObjectHoming (or
// targetPosition) before the copy first runs.
//
// Flight (every physics step): forward at missileVelocity, shifted by a small corkscrew in
// the world's x-y plane, turned towards the target by at most missileTurn degrees per
// step; a straight missile turns from its first step, a homing one only after 0.6 s. It
// explodes on the first contact with an object on "Shootable", "Enemies", "Missile",
// "Dinamic Objects" or "Walkable Surface" (ground and scenery get a scorch mark), or when
// its fuse runs out (4.5-5 s straight, 8.5-9 s homing). The explosion hurts enemies and
// pushes bodies within explosionRadius, leaves the smoke trail in the air under the
// object tagged "Enviroment" and removes everything 5 s later.
//
// A homing missile whose target is gone (in flight, or already before its first run) is
// no longer turned: it keeps its heading until a contact or its homing fuse.
#pragma once

#include <array>

#include "engine/audio/audio_clip.h"
#include "game/foundation/sound_players.h"

namespace sky {

class ParticleSystem;
class Rigidbody;
struct Collision;

class HomingMissile : public GlobalSoundsManager {
  SKY_COMPONENT(HomingMissile)
 public:
  float missileVelocity = 8;  // units per second
  float missileTurn = 20;     // degrees per physics step at most
  float fuseDelay = 0;        // nothing reads it
  int damagePerShot = 50;
  Ref<GameObject> missileMod;  // the visible body, destroyed at the explosion
  Ref<ParticleSystem> smoke;   // the trail, left behind at the explosion
  Ref<GameObject> explosion;   // template of the explosion effect with its audio source
  ClipRef explosionClip;
  bool isHomingMissile = false;
  Vec3 targetPosition{0.0f};
  Ref<GameObject> targetObjectHoming;
  float explosionRadius = 1;
  float explosionPower = 10;
  float explosionLift = 1;
  Ref<GameObject> explotion_mark;  // template of the scorch mark; its first child is the mark

  static constexpr float kRemoveDelay = 5;        // seconds from the explosion to removal
  static constexpr float kStraightFuseExtra = 1;  // added to timeToExploit
  static constexpr float kHomingFuseExtra = 5;

  void describe(Fields& f) override;
  // Replaces the sound player's creation step: partners and the random flight values.
  void onCreate() override;
  void onFirstRun() override;
  void onFrame() override { FollowDelay(); }
  void onPhysicsStep() override;
  void onCollisionEnter(const Collision& collision) override;

  bool exploded() const { return isMissileCollisioned; }

 private:
  friend struct HomingMissileTestAccess;
  void FireHomingMissile();
  void FireNoHomingMissile();
  void FollowDelay();
  Vec3 LaunchCurvesCalculation(Vec3 position);
  void Exploit();
  void ApplyExplosionForce();
  int RandomParticleAngle();
  void DestroyGameObject();
  void RotateMissileItself();
  void LeaveScorchMark(Vec3 point, Vec3 normal);

  Ref<Rigidbody> homingMissile;
  Vec3 targetNoHoming{0.0f};
  Ref<GameObject> targetHoming;
  Ref<AudioSource> audioSource;
  Ref<GameObject> enviroment;
  bool isMissileCollisioned = false;
  float angleTurn = 0;           // radians
  float speedTurn = 11.423973f;  // radians per second
  float radiusTurn = 0.04f;      // units per physics step
  float radiusDecreasingValue = 0.0002f;
  float selfRotationSpeed = 5;  // degrees per call
  bool isTurningPositive = true;
  float currentTimer = 0;  // seconds since the first frame
  float interpolationPeriod = 0.6f;
  bool startFollowTarget = false;
  float timeToExploit = 0;
  std::array<int, 17> mark_Angle{0,  40,  80,  120, 160, 200, 240, 60, 280,
                                 20, 180, 260, 320, 210, 140, 190, 360};
};

}  // namespace sky
