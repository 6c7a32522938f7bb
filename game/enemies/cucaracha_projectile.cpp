/*
 * Turns a walking enemy into a homing projectile that flies at the helicopter and explodes on
 * contact. onFrame starts TriggerIgnition while the shared limits allow it; once ignition is set,
 * FaceTargetTimer stops the walking components and, after the turn, sets isTargetFaced. From then
 * on Fire adds the wings once, onPhysicsStep steers the body, and onCollisionEnter ends the flight
 * through Exploit. The static counters in Enemy_RespawnManager tie all instances together: a start
 * raises them, and a blast on contact lowers the number flying.
 */
#include "game/enemies/cucaracha_projectile.h"

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/nav/nav_components.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "game/enemies/enemy_ai.h"
#include "game/enemies/enemy_attack.h"
#include "game/enemies/enemy_health.h"
#include "game/enemies/enemy_respawn_manager.h"
#include "game/foundation/identifiers.h"
#include "game/foundation/sound_players.h"
#include "game/helicopter/game_limits.h"
#include "game/helicopter/helicopter.h"
#include "game/helicopter/helicopter_health.h"

namespace sky {

namespace {
const std::string kEnviromentTag = "Enviroment";
using Manager = Enemy_RespawnManager;

template <class T>
Ref<T> own(GameObject& object) {
  T* c = object.getComponent<T>();
  return c ? c->template selfRef<T>() : Ref<T>();
}

// A missing health component counts as dead, so such an enemy neither fires nor steers.
bool dead(const Ref<Enemy_Health>& health) {
  const Enemy_Health* h = health.get();
  return !h || h->isDead;
}
}  // namespace

bool Cucaracha_Projectile::flightTestHolds() {
  return Manager::currentEnemiesFlew < Manager::maxEnemiesToFly &&
         Manager::currentEnemiesFlying <= Manager::maxEnemiesFlyingAtSameTime;
}

void Cucaracha_Projectile::describe(Fields& f) {
  Component::describe(f);
  f.field("velocity", velocity);
  f.field("turn", turn);
  f.field("damagePerShot", damagePerShot);
  f.field("rb", rb);
  f.field("explosion", explosion);
  f.field("audioSource", audioSource);
  f.field("explosionClip", explosionClip);
  f.field("enviroment", enviroment);
  f.field("isCollisioned", isCollisioned);
  f.field("explosionRadius", explosionRadius);
  f.field("explosionPower", explosionPower);
  f.field("explosionLift", explosionLift);
  f.field("ignition", ignition);
  f.field("isFired", isFired);
  f.field("enemyHealth", enemyHealth);
  f.field("enemyAI", enemyAI);
  f.field("nav", nav);
  f.field("enemyAttack", enemyAttack);
  f.field("globalSoundsManager", globalSoundsManager);
  f.field("isTargetFaced", isTargetFaced);
  f.field("isFacingTarget", isFacingTarget);
  f.field("isIgnitionInProgress", isIgnitionInProgress);
  f.field("isWarningSoundPlayed", isWarningSoundPlayed);
  f.field("playerTookDamage", playerTookDamage);
  f.field("wingsPrefab", wingsPrefab);
  f.field("wings", wings);
  // Run by name 10 s after the blast.
  f.op("DestroyGameObject", this, &Cucaracha_Projectile::DestroyGameObject);
}

void Cucaracha_Projectile::onCreate() {
  if (GameObject* manager = scene().findWithTag(Tags::GAME_MANAGER))
    globalSoundsManager = own<GlobalSoundsManager>(*manager);
  if (GameObject* env = scene().findWithTag(kEnviromentTag)) enviroment = env->selfRef();
  GameObject& self = gameObject();
  rb = own<Rigidbody>(self);
  enemyAI = own<Enemy_AI>(self);
  nav = own<NavMeshAgent>(self);
  enemyHealth = own<Enemy_Health>(self);
  enemyAttack = own<Enemy_Attack>(self);
}

void Cucaracha_Projectile::onFrame() {
  // After a granted request the flag stays set, so an enemy is counted as one flight only. A
  // refused request clears it, and the enemy may ask again.
  if (!isIgnitionInProgress && flightTestHolds()) {
    startRoutine(TriggerIgnition());
    isIgnitionInProgress = true;
  }
  const Enemy_AI* ai = enemyAI.get();
  // An ignited enemy that is still chasing waits; its turn starts only once isChasing is false.
  if (ignition && !isTargetFaced && !(ai && ai->isChasing)) {
    // FaceTarget sets isFacingTarget, so the timer starts on the first of these frames only, while
    // the aim is renewed on each until isTargetFaced.
    if (!isFacingTarget) startRoutine(FaceTargetTimer());
    FaceTarget();
  }
  if (!isFired) {
    // Until the shot, this return also holds back the warning sound below.
    if (!isTargetFaced || dead(enemyHealth)) return;
    Fire();
    isFired = true;
  }
  if (!isWarningSoundPlayed &&
      distance(csHellicopter::currentLocation, transform().position()) < kWarningRange) {
    if (GlobalSoundsManager* sounds = globalSoundsManager.get())
      sounds->PlaySound(sounds->missileWarning, false);
    isWarningSoundPlayed = true;
  }
}

Routine Cucaracha_Projectile::TriggerIgnition() {
  co_await waitSeconds(
      static_cast<float>(engine().random.range(kMinRequestWait, kMaxRequestWait + 1)));
  // Tested again because other enemies may have taken the free places during the wait.
  if (flightTestHolds()) {
    Manager::currentEnemiesFlying += 1;
    Manager::currentEnemiesFlew += 1;
    ignition = true;
  } else {
    isIgnitionInProgress = false;
  }
}

Routine Cucaracha_Projectile::FaceTargetTimer() {
  // Comes before the hop, so that the agent no longer drives the position set next.
  FaceTargetModState();
  // Up off the ground for the turn, so that it aims from where it will fly.
  if (!dead(enemyHealth)) transform().setPosition(transform().position() + Vec3(0, kTakeOffHop, 0));
  co_await waitSeconds(kTurnTime);
  // Free to fly and solid, so that it strikes what it meets: the agent walked the body
  // kinematically, its collider a trigger.
  if (Rigidbody* body = rb.get(); body && !dead(enemyHealth)) {
    // dead() is false only when the health component exists, so enemyHealth can be dereferenced
    // here without a check of its own.
    if (Collider* c = enemyHealth->collider.get()) c->setTrigger(false);
    body->setKinematic(false);
  }
  // Set for an enemy that died during the turn too, which ends the aiming; the dead() tests in
  // onFrame and onPhysicsStep then keep it from firing and moving.
  isTargetFaced = true;
}

void Cucaracha_Projectile::FaceTargetModState() {
  if (Enemy_Attack* attack = enemyAttack.get()) attack->setEnabled(false);
  if (NavMeshAgent* agent = nav.get()) agent->setEnabled(false);
  if (Enemy_AI* ai = enemyAI.get()) ai->setEnabled(false);
}

void Cucaracha_Projectile::FaceTarget() {
  isFacingTarget = true;
  transform().lookAt(csHellicopter::currentLocation);
}

void Cucaracha_Projectile::Fire() {
  if (GameObject* prefab = wingsPrefab.get())
    if (GameObject* copy = scene().instantiate(*prefab, &transform())) wings = copy->selfRef();
  if (Rigidbody* body = rb.get()) body->setMass(kFlightMass);
}

void Cucaracha_Projectile::onPhysicsStep() {
  if (isTargetFaced && !isCollisioned && !dead(enemyHealth)) Move();
}

void Cucaracha_Projectile::Move() {
  Rigidbody* body = rb.get();
  if (!body) return;
  Transform& t = transform();
  // The velocity follows the present facing, not the line to the helicopter. The rotation closes
  // in by at most `turn` per physics step, so the path curves and a quick target can be missed.
  body->setVelocity(t.forward() * velocity);
  const Vec3 to = csHellicopter::currentLocation - t.position();
  // At zero distance there is no direction to look in, so the rotation is left as it is.
  if (sqrMagnitude(to) > 0) body->moveRotation(rotateTowards(t.rotation(), lookRotation(to), turn));
}

void Cucaracha_Projectile::onCollisionEnter(const Collision& collision) {
  // Ignores contacts made before the flight and those after the first blast, while the body still
  // lies in the scene.
  if (isCollisioned || !ignition || !isTargetFaced) return;
  GameObject* other = collision.gameObject();
  if (!other) return;
  const int layer = other->layer();
  const bool struckPlayer = layer == Layers::player;
  if (!struckPlayer && layer != Layers::shootableLayer && layer != Layers::dinamicObjectsLayer &&
      layer != Layers::walkableSurfaceLayer)
    return;  // other enemies and the like: the flight goes on
  // Only a hit on the player's layer shows the explosion effect; force and damage are worked out
  // for each accepted layer.
  Exploit(struckPlayer);
  // The wings go at once, while the body stays until the delayed removal.
  if (GameObject* w = wings.get()) scene().destroy(w);
  // Runs at most once per flight, since Exploit has set isCollisioned and the guard above then
  // returns. It frees a place that flightTestHolds can give to another enemy.
  Manager::currentEnemiesFlying -= 1;
}

void Cucaracha_Projectile::Exploit(bool includingEffect) {
  if (isCollisioned) return;
  isCollisioned = true;
  // Must be read before the blast and Collisioned, which may change the health. DestroyGameObject
  // needs the state from before them.
  killedBeforeBlast_ = dead(enemyHealth);
  ApplyExplosionForce();
  if (includingEffect) {
    if (GameObject* effect = explosion.get()) {
      Transform& t = transform();
      // The effect goes under the environment object when the scene has one, not under this enemy.
      Transform* env = enviroment ? &enviroment->transform() : nullptr;
      GameObject* copy = scene().instantiate(*effect, t.position(), t.rotation(), env);
      if (AudioSource* source = copy ? copy->getComponentInChildren<AudioSource>() : nullptr) {
        audioSource = source->selfRef<AudioSource>();
        source->setPitch(engine().random.range(0.5f, 1.1f));
        source->setClip(explosionClip);
        source->playOneShot(explosionClip);
      }
    }
  }
  if (Enemy_Health* health = enemyHealth.get()) health->Collisioned();
  invokeLater("DestroyGameObject", kRemoveDelay);
}

void Cucaracha_Projectile::ApplyExplosionForce() {
  PhysicsSystem* physics = PhysicsSystem::of(scene());
  if (!physics) return;
  const Vec3 centre = transform().position();
  std::vector<Collider*> found;
  physics->overlapSphere(centre, explosionRadius, found);
  // Handles: a damaged helicopter may react by replacing objects.
  std::vector<Ref<Collider>> hits;
  for (Collider* c : found) hits.push_back(c->selfRef<Collider>());
  for (const Ref<Collider>& ref : hits) {
    Collider* c = ref.get();
    if (!c) continue;
    GameObject& object = c->gameObject();
    const bool isPlayer = object.layer() == Layers::player;
    if (!isPlayer && object.layer() != Layers::dinamicObjectsLayer) continue;
    // One helicopter can appear in `hits` several times. With three of its colliders in the
    // sphere, TakeDamage runs once, but the force below is added for each collider.
    if (isPlayer && !playerTookDamage) {
      // The health sits on the helicopter's root; its sensor children carry none.
      if (auto* health = object.getComponentInParent<csHellicopterHealth>()) {
        health->TakeDamage(damagePerShot);
        playerTookDamage = true;
      }
    }
    Rigidbody* body = c->attachedRigidbody();
    // A collider with no attached body passes the push to the nearest one found through its
    // parents; without either it is skipped.
    if (!body) body = object.getComponentInParent<Rigidbody>();
    if (body) body->addExplosionForce(explosionPower, centre, explosionRadius, explosionLift);
  }
}

void Cucaracha_Projectile::DestroyGameObject() {
  if (Enemy_Health* health = enemyHealth.get()) health->Kill();
  // An enemy that was already dead when it struck is not added to the count here.
  if (!killedBeforeBlast_) GameLimits::enemiesOutScene += 1;
}

}  // namespace sky
