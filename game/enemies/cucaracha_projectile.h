// Cucaracha_Projectile: on the root of every cockroach. Once in its life a cockroach may
// grow wings and fly at the helicopter like a slow homing missile. Flights are rationed
// by Enemy_RespawnManager's class-wide quota (see flightTestHolds()).
//
// Life of one enemy, every frame unless said otherwise:
//   walking      asks for a flight as soon as the quota allows (TriggerIgnition: a wait
//                of 2 to 179 whole seconds, then the quota is asked again);
//   granted      waits for any chase to end, then turns to the helicopter for 0.1 s with
//                its ground behaviour (agent, Enemy_AI, Enemy_Attack) switched off;
//   flying       wings shown; every physics step forward at `velocity`, turning at most
//                `turn` degrees towards the helicopter; the warning sounds once when it
//                comes within kWarningRange;
//   exploded     on striking the helicopter, a shootable or dynamic object or the ground:
//                the blast damages the helicopter once (damagePerShot, within
//                explosionRadius) and pushes bodies; the effect and sound only when it
//                struck the helicopter; it dies (no score) and is removed kRemoveDelay
//                seconds later, counted in GameLimits::enemiesOutScene.
// The turn is made kTakeOffHop above the ground, so that the tilted body does not strike
// the ground it stood on and its straight flight clears most hills between it and the
// helicopter; the body turns dynamic and solid (it was walked kinematically, its collider
// a trigger) when the turn is over.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace sky {

class AudioSource;
class Enemy_AI;
class Enemy_Attack;
class Enemy_Health;
class GlobalSoundsManager;
class NavMeshAgent;
class Rigidbody;
struct Collision;

class Cucaracha_Projectile : public Component {
  SKY_COMPONENT(Cucaracha_Projectile)
 public:
  float velocity = 15;  // units per second
  float turn = 0.1f;    // degrees per physics step at most
  int damagePerShot = 30;
  Ref<Rigidbody> rb;
  Ref<GameObject> explosion;  // effect template carrying an audio source
  Ref<AudioSource> audioSource;
  ClipRef explosionClip;
  Ref<GameObject> enviroment;
  bool isCollisioned = false;
  float explosionRadius = 1;
  float explosionPower = 10;
  float explosionLift = 1;
  bool ignition = false;
  bool isFired = false;
  Ref<Enemy_Health> enemyHealth;
  Ref<Enemy_AI> enemyAI;
  Ref<NavMeshAgent> nav;
  Ref<Enemy_Attack> enemyAttack;
  Ref<GlobalSoundsManager> globalSoundsManager;
  bool isTargetFaced = false;
  bool isFacingTarget = false;
  bool isIgnitionInProgress = false;
  bool isWarningSoundPlayed = false;
  bool playerTookDamage = false;
  Ref<GameObject> wingsPrefab;
  Ref<GameObject> wings;

  static constexpr int kMinRequestWait = 2;    // whole seconds
  static constexpr int kMaxRequestWait = 179;  // included
  static constexpr float kTurnTime = 0.1f;
  static constexpr float kWarningRange = 25;  // strictly closer than this
  static constexpr float kRemoveDelay = 10;
  static constexpr float kFlightMass = 0.1f;
  static constexpr float kTakeOffHop = 6.0f;

  // The quota allows one more flight: fewer flights than allowed in this period, and
  // at most maxEnemiesFlyingAtSameTime already in the air (so one more than that flies).
  static bool flightTestHolds();

  void describe(Fields& f) override;
  void onCreate() override;
  void onFrame() override;
  void onPhysicsStep() override;
  void onCollisionEnter(const Collision& collision) override;

 private:
  Routine TriggerIgnition();
  Routine FaceTargetTimer();
  void FaceTargetModState();
  void FaceTarget();
  void Fire();
  void Move();
  void Exploit(bool includingEffect);
  void ApplyExplosionForce();
  void DestroyGameObject();

  // Killed by a weapon before the blast: that kill was scored already, so the removal
  // does not count it among the enemies out of the scene as well.
  bool killedBeforeBlast_ = false;
};

}  // namespace sky
