// Registers the weapons' components and class-wide fields with the engine.
#pragma once

namespace sky {
class Engine;
// ShootingMod, MachineGunShooting, MissileShooting, HomingMissile, ExplotionMarks, and the
// class-wide ExplotionMarks::currentTotalMarks.
void registerWeaponComponents(Engine& engine);
}  // namespace sky
