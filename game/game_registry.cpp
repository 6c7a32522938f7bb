#include "game/game_registry.h"

#include "engine/core/engine.h"
#include "game/foundation/identifiers.h"
#include "game/foundation/sound_players.h"
#ifdef SKY_GAME_HELICOPTER
#include "game/helicopter/helicopter_registry.h"
#endif
#ifdef SKY_GAME_CAMERAS
#include "game/cameras/camera_registry.h"
#endif
#ifdef SKY_GAME_UI
#include "game/ui/ui_registry.h"
#endif
#ifdef SKY_GAME_WEAPONS
#include "game/weapons/weapon_registry.h"
#endif
#ifdef SKY_GAME_ENEMIES
#include "game/enemies/enemy_registry.h"
#endif
#ifdef SKY_GAME_SERVICES
#include "game/services/game_services_registry.h"
#endif

namespace sky {

void registerGame(Engine& engine) {
  registerFoundationIdentifiers(engine.registry);
  registerFoundationSoundPlayers(engine.registry);
#ifdef SKY_GAME_HELICOPTER
  registerHelicopterComponents(engine);
#endif
#ifdef SKY_GAME_CAMERAS
  registerCameraComponents(engine);
#endif
#ifdef SKY_GAME_UI
  registerGameUiComponents(engine);
#endif
#ifdef SKY_GAME_WEAPONS
  registerWeaponComponents(engine);
#endif
#ifdef SKY_GAME_ENEMIES
  registerEnemyComponents(engine);
#endif
#ifdef SKY_GAME_SERVICES
  registerGameServices(engine.registry);
#endif
}

}  // namespace sky
