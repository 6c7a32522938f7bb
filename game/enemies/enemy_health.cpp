/*
 * Keeps an enemy's hit points and carries out its end. Damage flows from TakeDamage to Death,
 * which changes the physics state, adds the score and starts StartSinking; Collisioned and Kill
 * skip both the score and the sinking. All three endings set isDead, but only TakeDamage tests it,
 * so Kill still removes an enemy that is already dying.
 */
#include "game/enemies/enemy_health.h"

#include <cstdint>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/nav/nav_components.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/enemies/score_manager.h"
#include "game/foundation/identifiers.h"

namespace sky {

namespace {
// Gives an empty reference when the object lacks the component, which is why the methods below
// test get() before each use.
template <class T>
Ref<T> own(GameObject& object) {
  T* c = object.getComponent<T>();
  return c ? c->template selfRef<T>() : Ref<T>();
}
}  // namespace

void Enemy_Health::describe(Fields& f) {
  Component::describe(f);
  f.field("startingHealth", startingHealth);
  f.field("currentHealth", currentHealth);
  f.field("scoreValue", scoreValue);
  f.field("isDead", isDead);
  f.field("scoreManager", scoreManager);
  f.field("nav", nav);
  f.field("anim", anim);
  f.field("collider", collider);
  f.field("rb", rb);
  f.op("TakeDamage", this, &Enemy_Health::TakeDamage);
  f.op("Collisioned", this, &Enemy_Health::Collisioned);
  f.op("Kill", this, &Enemy_Health::Kill);
  f.op("GetHealthPercentage", this, &Enemy_Health::GetHealthPercentageOp);
}

void Enemy_Health::onCreate() {
  if (GameObject* label = scene().findWithTag(Tags::SCORE_MANAGER)) {
    if (auto* counter = label->getComponent<ScoreManager>())
      scoreManager = counter->selfRef<ScoreManager>();
  }
  if (!scoreManager)
    engine().log.error("Enemy_Health on \"" + gameObject().name() +
                       "\": no ScoreManager on an object tagged \"" + Tags::SCORE_MANAGER +
                       "\"; its kills score nothing");
  nav = own<NavMeshAgent>(gameObject());
  anim = own<Animator>(gameObject());
  collider = own<Collider>(gameObject());
  rb = own<Rigidbody>(gameObject());
  currentHealth = startingHealth;
}

void Enemy_Health::TakeDamage(int amount) {
  // Makes the score count once: further hits on a dead body neither lower its health nor reach
  // Death() again.
  if (isDead) return;
  currentHealth -= amount;
  SetAngularDragZero();
  if (currentHealth <= 0) Death();
}

void Enemy_Health::Death() {
  isDead = true;
  DropFirstChildLayer();
  if (Animator* a = anim.get()) a->setTrigger("die");
  // The agent walks the body only while it is kinematic, so it is switched off before the body is
  // handed to the physics below; otherwise both would move it.
  if (NavMeshAgent* agent = nav.get()) agent->setEnabled(false);
  // The body falls and rests where it died: solid from now on until it sinks.
  if (Collider* c = collider.get()) c->setTrigger(false);
  if (Rigidbody* body = rb.get()) body->setKinematic(false);
  if (ScoreManager* counter = scoreManager.get()) counter->IncreaseScore(scoreValue);
  startRoutine(StartSinking());
}

Routine Enemy_Health::StartSinking() {
  co_await waitSeconds(kSinkDelay);
  // No longer resting on the ground, the body sinks through it.
  if (Collider* c = collider.get()) c->setTrigger(true);
  // The delay leaves the body time to drop through the ground before it disappears.
  scene().destroy(&gameObject(), kRemoveDelay);
}

// currentHealth is left as it was, so an enemy ended this way can still have health above 0;
// isDead is the value that tells.
void Enemy_Health::Collisioned() {
  isDead = true;
  DropFirstChildLayer();
  if (Animator* a = anim.get()) a->setTrigger("die");
  SetAngularDragZero();
}

void Enemy_Health::Kill() {
  isDead = true;
  DropFirstChildLayer();
  if (NavMeshAgent* agent = nav.get()) agent->setEnabled(false);
  // The object goes without a delay, so no die animation is triggered here.
  if (Animator* a = anim.get()) a->setEnabled(false);
  scene().destroy(&gameObject());
}

// Multiplies before dividing, because the other order would truncate to 0 below full health: 45 of
// 60 gives 4500 / 60 = 75. Health below zero gives a negative result, so -30 of 100 is -30.
int Enemy_Health::GetHealthPercentage() const {
  if (startingHealth == 0) return 0;
  // Wide arithmetic: scene data may hold health values whose hundredfold overflows an int.
  return static_cast<int>(int64_t{currentHealth} * 100 / startingHealth);
}

void Enemy_Health::DropFirstChildLayer() {
  if (Transform* first = transform().child(0)) first->gameObject().setLayer(Layers::defaultLayer);
}

void Enemy_Health::SetAngularDragZero() {
  if (Rigidbody* body = rb.get()) body->setAngularDrag(0);
}

}  // namespace sky
