// WeaponStatusDisplay: what the fire button shows of the weapon in use, on the HUD beside
// it. In machine-gun mode the ring is the magazine (full ring: 30 rounds) and sweeps up
// again over the 1.5 s reload, in the reload colour; the label shows the rounds left. In
// the missile modes the ring is the salvo's slots and sweeps up while they refill; the
// label shows the missiles left in stock. The helicopter is looked up again whenever it
// has been replaced.
//
// Who calls what: onFrame reads the weapons of the live helicopter and writes the ring's
// fill and colour and the label; it changes nothing else.
#pragma once

#include <glm/vec4.hpp>

#include "engine/core/component.h"

namespace sky {

class Image;
class Text;
class MachineGunShooting;
class MissileShooting;
class ShootingMod;

class WeaponStatusDisplay : public Component {
  SKY_COMPONENT(WeaponStatusDisplay)
 public:
  Ref<Image> ring;  // radially filled
  Ref<Text> label;  // rounds or missiles left
  glm::vec4 readyColour{1.0f, 0.85f, 0.3f, 0.95f};
  glm::vec4 reloadColour{1.0f, 0.35f, 0.2f, 0.95f};

  void describe(Fields& f) override;
  void onFrame() override;

 private:
  bool findWeapons();
  void show(float fill, bool reloading, int count);

  Ref<GameObject> helicopter;
  Ref<MachineGunShooting> gun;
  Ref<MissileShooting> launcher;
  Ref<ShootingMod> shootingMod;
  float reloadSeconds = 0;  // game time since the reload or refill began
  bool wasReloading = false;
  int shownCount = -1;
};

}  // namespace sky
