// GameLimits: the trigger volume around the playable world (a trigger collider on the same
// object). What leaves it:
//   an enemy alive on the enemies layer  removed without score (Enemy_Health.Kill) and
//                                        counted in enemiesOutScene
//   the helicopter (tagged "Player")     put back at the respawn point by PlayerRespawn
// A dead enemy sinking out of the world, or a collider without Enemy_Health, is neither
// removed nor counted.
#pragma once

#include "engine/core/component.h"

namespace sky {

class GameLimits : public Component {
  SKY_COMPONENT(GameLimits)
 public:
  Ref<Component> playerRespawn;  // PlayerRespawn, called through HelicopterPlacer

  // Enemies of the level removed without a kill: left the world alive, or an exploded
  // flyer cleared away. Counted up by the world limits and the flying cockroach; the wave
  // manager reads it and resets it at every level start. Survives scene loads.
  static inline int enemiesOutScene = 0;

  void describe(Fields& f) override;
  // Finds PlayerRespawn on the object tagged "PlayerRespawn".
  void onCreate() override;
  void onTriggerExit(Collider& other) override;
};

}  // namespace sky
