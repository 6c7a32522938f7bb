/*
 * Turns time spent within bite range during a chase into damage on the helicopter. onFrame tests
 * the conditions and passes to CheckingForAttack, which adds up frame time and calls Attack when
 * the interval is full. Enemy_AI supplies both the chase flag and the range test, so biting
 * follows its decisions.
 */
#include "game/enemies/enemy_attack.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "game/enemies/enemy_ai.h"
#include "game/enemies/enemy_health.h"
#include "game/foundation/identifiers.h"
#include "game/foundation/sound_players.h"
#include "game/helicopter/helicopter.h"
#include "game/helicopter/helicopter_health.h"
#include "game/helicopter/helicopter_lookup.h"

namespace sky {

void Enemy_Attack::describe(Fields& f) {
  Component::describe(f);
  f.field("timeBetweenAttacks", timeBetweenAttacks);
  f.field("attackDamage", attackDamage);
  f.field("timer", timer);
  f.field("enemyAI", enemyAI);
  f.field("enemyHealth", enemyHealth);
  f.field("anim", anim);
  f.field("helicopterHealth", helicopterHealth);
  f.field("globalSoundsManager", globalSoundsManager);
}

void Enemy_Attack::onCreate() {
  GameObject& self = gameObject();
  // Without Enemy_AI or Enemy_Health there is no biting, since onFrame needs both; a missing
  // animator or sound manager only drops its own part of the bite.
  if (auto* ai = self.getComponent<Enemy_AI>()) enemyAI = ai->selfRef<Enemy_AI>();
  if (auto* health = self.getComponent<Enemy_Health>())
    enemyHealth = health->selfRef<Enemy_Health>();
  if (auto* a = self.getComponent<Animator>()) anim = a->selfRef<Animator>();
  if (GameObject* manager = scene().findWithTag(Tags::GAME_MANAGER))
    if (auto* sounds = manager->getComponent<GlobalSoundsManager>())
      globalSoundsManager = sounds->selfRef<GlobalSoundsManager>();
  Init();
}

void Enemy_Attack::Init() {
  GameObject* player = findLivePlayer(scene());
  auto* health = player ? player->getComponent<csHellicopterHealth>() : nullptr;
  helicopterHealth = health ? health->selfRef<csHellicopterHealth>() : Ref<csHellicopterHealth>();
}

void Enemy_Attack::onFrame() {
  csHellicopterHealth* target = helicopterHealth.get();
  if (!target) {
    Init();
    return;
  }
  // Most of a crowd is not chasing: that is asked first, so their health is not read.
  const Enemy_AI* ai = enemyAI.get();
  if (!ai || !ai->isChasing) return;
  const Enemy_Health* self = enemyHealth.get();
  if (self && self->currentHealth > 0 && target->currentHealth > 0 && ai->isPlayerInRange())
    CheckingForAttack();
}

void Enemy_Attack::CheckingForAttack() {
  timer += engine().time.deltaTime;
  if (timer >= timeBetweenAttacks) {
    // Set to 0 rather than reduced by the interval, so the excess is dropped: at 0.125 s a frame a
    // bite lands on the third frame, at 0.375 s, and the next one three frames later.
    timer = 0;
    Attack();
  }
}

void Enemy_Attack::Attack() {
  if (GlobalSoundsManager* sounds = globalSoundsManager.get())
    sounds->PlaySound(sounds->metalImpact, true);
  transform().lookAt(csHellicopter::currentLocation);
  if (Animator* a = anim.get()) a->setTrigger("attack");
  // Used without a check because onFrame resolved this reference earlier in the same call; a new
  // caller of Attack() has to test it first.
  helicopterHealth->TakeDamage(attackDamage);
}

}  // namespace sky
