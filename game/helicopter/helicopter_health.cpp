#include "game/helicopter/helicopter_health.h"

namespace sky {

void csHellicopterHealth::describe(Fields& f) {
  Component::describe(f);
  f.field("currentHealth", currentHealth);
  f.op("TakeDamage", this, &csHellicopterHealth::TakeDamage);
}

void csHellicopterHealth::onCreate() { isDead = false; }

void csHellicopterHealth::TakeDamage(int amount) {
  currentHealth -= float(amount);
  if (currentHealth <= 0 && !isDead) Death();
}

void csHellicopterHealth::Death() {
  isDead = true;
  --currentLives;
}

}  // namespace sky
