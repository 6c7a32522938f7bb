#include "game/game_registry.h"

#include "engine/core/engine.h"
#include "game/foundation/identifiers.h"
#include "game/foundation/sound_players.h"
#ifdef SKY_GAME_UI
#include "game/ui/ui_registry.h"
#endif

namespace sky {

void registerGame(Engine& engine) {
  registerFoundationIdentifiers(engine.registry);
  registerFoundationSoundPlayers(engine.registry);
#ifdef SKY_GAME_UI
  registerGameUiComponents(engine);
#endif
}

}  // namespace sky
