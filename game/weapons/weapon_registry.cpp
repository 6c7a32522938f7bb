/*
 * Makes the weapon component types and one class-wide field known to the engine's registry in a
 * single call.
 */
#include "game/weapons/weapon_registry.h"

#include "engine/core/engine.h"
#include "game/weapons/explotion_marks.h"
#include "game/weapons/homing_missile.h"
#include "game/weapons/machine_gun_shooting.h"
#include "game/weapons/missile_shooting.h"
#include "game/weapons/shooting_mod.h"
#include "game/weapons/weapon_status_display.h"

namespace sky {

void registerWeaponComponents(Engine& engine) {
  ComponentRegistry& r = engine.registry;
  r.add<ShootingMod>();
  r.add<MachineGunShooting>();
  r.add<MissileShooting>();
  r.add<HomingMissile>();
  r.add<ExplotionMarks>();
  r.add<WeaponStatusDisplay>();
  // A class-wide field has no single object whose describe could list it, so it is added here by
  // its qualified name.
  r.addStatic("ExplotionMarks::currentTotalMarks", ExplotionMarks::currentTotalMarks);
}

}  // namespace sky
