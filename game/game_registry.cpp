#include "game/game_registry.h"

#include "engine/core/engine.h"
#include "game/foundation/identifiers.h"

namespace sky {

void registerGame(Engine& engine) {
  registerFoundationIdentifiers(engine.registry);
}

}  // namespace sky
