// Enemy_Attack: on the root of every cockroach, beside Enemy_AI and Enemy_Health. While the
// enemy is alive and chasing a live helicopter closer than the bite range, it bites every
// timeBetweenAttacks seconds: the metal-impact sound, a look at the helicopter, the
// "attack" trigger and attackDamage on the helicopter's health. The time towards the next
// bite is kept when the conditions lapse, so an interrupted bite lands soon after they
// hold again. Disabled for good by Cucaracha_Projectile before take-off.
#pragma once

#include "engine/core/component.h"

namespace sky {

class Animator;
class Enemy_AI;
class Enemy_Health;
class GlobalSoundsManager;
class csHellicopterHealth;

class Enemy_Attack : public Component {
  SKY_COMPONENT(Enemy_Attack)
 public:
  float timeBetweenAttacks = 0.3f;  // seconds
  int attackDamage = 5;
  float timer = 0;  // seconds towards the next bite
  Ref<Enemy_AI> enemyAI;
  Ref<Enemy_Health> enemyHealth;
  Ref<Animator> anim;
  Ref<csHellicopterHealth> helicopterHealth;
  Ref<GlobalSoundsManager> globalSoundsManager;

  void describe(Fields& f) override;
  void onCreate() override;
  void onFrame() override;

 private:
  void Init();
  void CheckingForAttack();
  void Attack();
};

}  // namespace sky
