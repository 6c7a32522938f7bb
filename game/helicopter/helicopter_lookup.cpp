/*
 * Picks the current player helicopter from the tagged objects, or returns nullptr when none is
 * live.
 */
#include "game/helicopter/helicopter_lookup.h"

#include "engine/core/scene.h"
#include "game/foundation/identifiers.h"

namespace sky {

GameObject* findLivePlayer(Scene& scene) {
  for (GameObject* g : scene.findAllWithTag(Tags::PLAYER))
    if (!g->isDestroyed()) return g;
  return nullptr;
}

}  // namespace sky
