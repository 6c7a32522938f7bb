/*
 * Registers the game's components by calling each subsystem's own registration in turn, and sets
 * up the state needed before the first scene. Components are listed in the subsystems, so only a
 * new subsystem needs a line here.
 */
#include "game/game_registry.h"

#include "engine/core/engine.h"
#include "game/cameras/camera_registry.h"
#include "game/enemies/enemy_registry.h"
#include "game/foundation/identifiers.h"
#include "game/foundation/sound_players.h"
#include "game/helicopter/helicopter_registry.h"
#include "game/services/game_services_registry.h"
#include "game/services/main_menu.h"
#include "game/ui/ui_registry.h"
#include "game/weapons/weapon_registry.h"

namespace sky {

void registerGame(Engine& engine) {
  registerFoundationIdentifiers(engine.registry);
  registerFoundationSoundPlayers(engine.registry);
  registerHelicopterComponents(engine);
  registerCameraComponents(engine);
  registerGameUiComponents(engine);
  registerWeaponComponents(engine);
  registerEnemyComponents(engine);
  registerGameServices(engine.registry);
}

// Any other first scene, such as Scenes::MAIN_MENU, leaves the lives untouched here.
void prepareFirstScene(const std::string& scene) {
  // Straight to the level is a new game, as the menu's Play starts one: full lives.
  if (scene == Scenes::SCENE_1) MainMenu::ResetLives();
}

}  // namespace sky
