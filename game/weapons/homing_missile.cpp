/*
 * Flies a missile by physics steps and ends it through a single explosion path. onCreate draws the
 * random flight values, onFirstRun copies the target and starts the fuse, onFrame times the homing
 * delay, and onPhysicsStep moves and turns the body. A contact and the fuse both lead to Exploit,
 * where isMissileCollisioned lets only the first of them through. Exploit deals the damage,
 * detaches the smoke, creates the effect and schedules DestroyGameObject for the final removal.
 */
#include "game/weapons/homing_missile.h"

#include <cmath>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "game/enemies/enemy_health.h"
#include "game/foundation/identifiers.h"
#include "game/weapons/combat_physics.h"

namespace sky {

namespace {
// The lookup goes by this text, so it must match the tag in the scene letter for letter.
const std::string kEnviromentTag = "Enviroment";
}

void HomingMissile::describe(Fields& f) {
  Component::describe(f);
  f.field("missileVelocity", missileVelocity);
  f.field("missileTurn", missileTurn);
  f.field("fuseDelay", fuseDelay);
  f.field("damagePerShot", damagePerShot);
  f.field("homingMissile", homingMissile);
  f.field("targetNoHoming", targetNoHoming);
  f.field("targetHoming", targetHoming);
  f.field("missileMod", missileMod);
  f.field("smoke", smoke);
  f.field("explosion", explosion);
  f.field("audioSource", audioSource);
  f.field("explosionClip", explosionClip);
  f.field("isHomingMissile", isHomingMissile);
  f.field("targetPosition", targetPosition);
  f.field("targetObjectHoming", targetObjectHoming);
  f.field("enviroment", enviroment);
  f.field("isMissileCollisioned", isMissileCollisioned);
  f.field("angleTurn", angleTurn);
  f.field("speedTurn", speedTurn);
  f.field("radiusTurn", radiusTurn);
  f.field("radiusDecreasingValue", radiusDecreasingValue);
  f.field("selfRotationSpeed", selfRotationSpeed);
  f.field("isTurningPositive", isTurningPositive);
  f.field("explosionRadius", explosionRadius);
  f.field("explosionPower", explosionPower);
  f.field("explosionLift", explosionLift);
  f.field("currentTimer", currentTimer);
  f.field("interpolationPeriod", interpolationPeriod);
  f.field("startFollowTarget", startFollowTarget);
  f.field("timeToExploit", timeToExploit);
  f.field("explotion_mark", explotion_mark);
  f.field("mark_Angle", mark_Angle);
  // Run by name after a delay: the fuse and the removal.
  f.op("Exploit", this, &HomingMissile::Exploit);
  // The names of these two operations must stay the same as the strings passed to invokeLater in
  // onFirstRun and Exploit.
  f.op("DestroyGameObject", this, &HomingMissile::DestroyGameObject);
}

void HomingMissile::onCreate() {
  if (GameObject* env = scene().findWithTag(kEnviromentTag)) enviroment = env->selfRef();
  if (auto* body = gameObject().getComponent<Rigidbody>())
    homingMissile = body->selfRef<Rigidbody>();
  Random& r = engine().random;
  // The corkscrew radius starts between 0.004 and 0.008 and shrinks by 0.00002 to 0.0001 per step.
  // LaunchCurvesCalculation stops shrinking it near 0.0016, which takes from about 24 steps
  // (0.0024 / 0.0001) to about 320 (0.0064 / 0.00002).
  radiusTurn = r.range(0.02f, 0.04f) * 0.2f;
  radiusDecreasingValue = r.range(0.0001f, 0.0005f) * 0.2f;
  timeToExploit = r.range(3.5f, 4.0f);
  const int k = r.range(0, 2);
  isTurningPositive = k == 0;
  selfRotationSpeed = k == 0 ? 5.0f : -5.0f;
}

// The target is copied once, here: a change to targetObjectHoming or targetPosition after the
// first run no longer reaches the flight.
void HomingMissile::onFirstRun() {
  if (isHomingMissile) {
    FireHomingMissile();
    invokeLater("Exploit", timeToExploit + kHomingFuseExtra);
  } else {
    FireNoHomingMissile();
    invokeLater("Exploit", timeToExploit + kStraightFuseExtra);
  }
}

// A target already gone leaves targetHoming empty: the missile flies on as one that lost
// its target in flight, with the homing fuse.
void HomingMissile::FireHomingMissile() { targetHoming = targetObjectHoming; }

void HomingMissile::FireNoHomingMissile() { targetNoHoming = targetPosition; }

// Counts frame time, while the steering that waits for the flag runs in physics steps. The flag is
// never lowered again, so the delay applies once per missile.
void HomingMissile::FollowDelay() {
  currentTimer += engine().time.deltaTime;
  if (currentTimer >= interpolationPeriod) startFollowTarget = true;
}

void HomingMissile::onPhysicsStep() {
  Rigidbody* body = homingMissile.get();
  if (!body) return;
  Transform& t = transform();
  // Taken from the current forward axis at each step, so the turn made at the end of one step
  // bends the path of the next.
  body->setVelocity(t.forward() * missileVelocity);
  const Vec3 position = t.position();
  body->movePosition(LaunchCurvesCalculation(position));
  Vec3 target = targetNoHoming;
  if (isHomingMissile) {
    GameObject* object = targetHoming.get();
    // Velocity and corkscrew are already applied at this point, so returning here skips only the
    // turn.
    if (!object) return;  // target gone: keep the heading
    target = object->transform().position();
  }
  if (!isHomingMissile || startFollowTarget) {
    const Quat look = lookRotation(target - position);
    body->moveRotation(rotateTowards(t.rotation(), look, missileTurn));
  }
}

// Both decreases are per call and not scaled by dt, so another physics step length would change
// the shape of the curve. With its default of 11.423973, speedTurn falls by 0.02 a step and stops
// falling after 571 steps, just below 0.01.
Vec3 HomingMissile::LaunchCurvesCalculation(Vec3 position) {
  const float dt = engine().time.deltaTime;
  if (radiusTurn > 0.0016f) radiusTurn -= radiusDecreasingValue;
  if (speedTurn > 0.01f) speedTurn -= 0.02f;
  angleTurn += isTurningPositive ? speedTurn * dt : -speedTurn * dt;
  // For the negative turn both the angle and s change sign: x gets -cos(a) while y keeps sin(a),
  // so the path is the positive one mirrored in x.
  const float s = isTurningPositive ? 1.0f : -1.0f;
  return Vec3(position.x + s * std::cos(angleTurn) * radiusTurn,
              position.y + s * std::sin(angleTurn) * radiusTurn, position.z);
}

void HomingMissile::onCollisionEnter(const Collision& collision) {
  if (isMissileCollisioned) return;
  GameObject* other = collision.gameObject();
  if (!other) return;
  const int layer = other->layer();
  const bool marks = layer == Layers::shootableLayer || layer == Layers::walkableSurfaceLayer;
  const bool counts = marks || layer == Layers::enemiesLayer || layer == Layers::missileLayer ||
                      layer == Layers::dinamicObjectsLayer;
  if (!counts) return;
  // Exploit only schedules the removal of this object, so the scorch mark can still be placed
  // after it.
  Exploit();
  if (marks && collision.contactCount() > 0)
    LeaveScorchMark(collision.contact(0).point, collision.contact(0).normal);
}

void HomingMissile::LeaveScorchMark(Vec3 point, Vec3 normal) {
  GameObject* mark = explotion_mark.get();
  if (!mark) return;
  // The copy's y axis is laid along the surface normal. The random angle then spins only the child
  // about its own y axis, which varies the mark without changing how the copy sits on the surface.
  GameObject* copy = scene().instantiate(*mark, point, fromToRotation(Vec3(0, 1, 0), normal));
  if (Transform* first = copy ? copy->transform().child(0) : nullptr)
    first->setLocalEulerAngles(Vec3(0, static_cast<float>(RandomParticleAngle()), 0));
}

void HomingMissile::Exploit() {
  if (isMissileCollisioned) return;
  // Raised before any damage is dealt, so a second call, such as the fuse running out after a
  // contact, returns at the test above.
  isMissileCollisioned = true;
  ApplyExplosionForce();
  Transform* env = enviroment ? &enviroment->transform() : nullptr;
  // The trail leaves the missile's hierarchy here, which is why DestroyGameObject has to destroy
  // it separately.
  if (ParticleSystem* trail = smoke.get()) trail->transform().setParent(env, true);
  if (GameObject* effect = explosion.get()) {
    Transform& t = transform();
    GameObject* copy = scene().instantiate(*effect, t.position(), t.rotation(), env);
    if (AudioSource* source = copy ? copy->getComponentInChildren<AudioSource>() : nullptr) {
      audioSource = source->selfRef<AudioSource>();
      PlaySound(source, explosionClip, 1.0f, 0.5f, 1.1f, true);
    }
  }
  // A rate of 0 ends new smoke; the particles already in the air can fade out before the removal.
  if (ParticleSystem* trail = smoke.get()) trail->setEmissionRate(0);
  if (GameObject* body = missileMod.get()) scene().destroy(body);
  invokeLater("DestroyGameObject", kRemoveDelay);
}

void HomingMissile::ApplyExplosionForce() {
  const Vec3 centre = transform().position();
  std::vector<Ref<Collider>> found;
  collidersInSphere(scene(), centre, explosionRadius, found);
  for (const Ref<Collider>& ref : found) {
    Collider* c = ref.get();
    // An entry can have gone while an earlier one was being handled; its handle is then empty and
    // it is skipped.
    if (!c) continue;
    GameObject& object = c->gameObject();
    float force = 0;
    if (object.layer() == Layers::enemiesLayer) {
      auto* health = object.getComponent<Enemy_Health>();
      if (!health) {
        engine().log.error("HomingMissile: \"" + object.name() +
                           "\" is on the enemies' layer without Enemy_Health; it takes no damage");
        continue;
      }
      health->TakeDamage(damagePerShot);
      // isDead is read after the damage, so a kill by this very explosion counts: with
      // explosionPower 10 a dead enemy is pushed with 10, a surviving one with 3.
      force = health->isDead ? explosionPower : explosionPower * 0.3f;
    } else if (object.layer() == Layers::dinamicObjectsLayer) {
      force = explosionPower;
    } else {
      continue;
    }
    pushBody(bodyAtOrAbove(*c), force, centre, explosionRadius, explosionLift);
  }
}

int HomingMissile::RandomParticleAngle() {
  // The draw has to exclude its upper bound: the array holds 17 angles, and index 17 would lie
  // past its end.
  return mark_Angle[engine().random.range(0, static_cast<int>(mark_Angle.size()))];
}

void HomingMissile::DestroyGameObject() {
  if (ParticleSystem* trail = smoke.get()) scene().destroy(&trail->gameObject());
  scene().destroy(&gameObject());
}

void HomingMissile::RotateMissileItself() {
  if (selfRotationSpeed > 0) selfRotationSpeed -= 0.01f;
  if (selfRotationSpeed < 0) selfRotationSpeed += 0.01f;
  transform().rotate(Vec3(0, 0, 1), selfRotationSpeed);
}

}  // namespace sky
