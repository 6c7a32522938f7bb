/*
 * Mirrors the weapon in use on the HUD's ring and label. Each frame findWeapons makes sure the
 * references belong to a live helicopter, onFrame turns the weapon's state into a fill, a colour
 * choice and a count, and show writes them. The weapons are asked only whether they are reloading,
 * so the elapsed time is measured here.
 */
#include "game/weapons/weapon_status_display.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/graphics.h"
#include "game/foundation/identifiers.h"
#include "game/helicopter/helicopter_lookup.h"
#include "game/weapons/machine_gun_shooting.h"
#include "game/weapons/missile_shooting.h"
#include "game/weapons/shooting_mod.h"

namespace sky {

void WeaponStatusDisplay::describe(Fields& f) {
  Component::describe(f);
  f.field("ring", ring);
  f.field("label", label);
  f.field("readyColour", readyColour);
  f.field("reloadColour", reloadColour);
}

bool WeaponStatusDisplay::findWeapons() {
  // Without both weapons the search is repeated next frame, and the HUD keeps what it last showed.
  if (helicopter && !helicopter->isDestroyed() && gun && launcher) return true;
  GameObject* player = findLivePlayer(scene());
  if (!player) return false;
  helicopter = player->selfRef();
  auto* g = player->getComponentInChildren<MachineGunShooting>(true);
  auto* l = player->getComponentInChildren<MissileShooting>(true);
  gun = g ? g->selfRef<MachineGunShooting>() : Ref<MachineGunShooting>();
  launcher = l ? l->selfRef<MissileShooting>() : Ref<MissileShooting>();
  if (!shootingMod) {
    if (GameObject* respawn = scene().findWithTag(Tags::PLAYER_RESPAWN))
      if (auto* m = respawn->getComponent<ShootingMod>()) shootingMod = m->selfRef<ShootingMod>();
  }
  wasReloading = false;
  return gun && launcher;
}

void WeaponStatusDisplay::onFrame() {
  if (!findWeapons()) return;
  const bool missiles = shootingMod && shootingMod->mod != ShootingMod::MACHINE_GUN;
  const bool reloading = missiles ? launcher->refillingSlots() : gun->isReloading;
  if (reloading && !wasReloading) reloadSeconds = 0;
  wasReloading = reloading;
  if (reloading) reloadSeconds += engine().time.deltaTime;

  if (missiles) {
    const float refill = MissileShooting::kRefillDelay + MissileShooting::kRefillSeconds;
    const int slots = std::max(launcher->maxSlots, 1);
    // With 4 slots and 1 missile thrown the ring is at 0.75; during a refill, 3.25 of the 6.5
    // seconds gives 0.5.
    const float fill = reloading ? reloadSeconds / refill
                                 : float(slots - launcher->missilesThrown()) / float(slots);
    show(fill, reloading, launcher->missilesLeft());
  } else {
    const float fill = reloading ? reloadSeconds / MachineGunShooting::kReloadSeconds
                                 : float(gun->bulletsLeft()) / float(std::max(gun->maxBullet, 1));
    show(fill, reloading, gun->bulletsLeft());
  }
}

void WeaponStatusDisplay::show(float fill, bool reloading, int count) {
  if (Image* r = ring.get()) {
    // With the stock spent the launcher stays in refill and the fill grows past 1; the clamp holds
    // the ring full.
    r->fillAmount = std::clamp(fill, 0.0f, 1.0f);
    r->colour = reloading ? reloadColour : readyColour;
  }
  // shownCount starts at -1, so even a first count of 0 is written.
  if (Text* t = label.get(); t && count != shownCount) {
    shownCount = count;
    t->text = std::to_string(count);  // short: no allocation
  }
}

}  // namespace sky
