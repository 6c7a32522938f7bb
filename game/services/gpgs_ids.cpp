/*
 * Replaces the leaderboard id with the environment's value when that is set and not empty.
 */
#include "game/services/gpgs_ids.h"

#include <cstdlib>

namespace sky {

void GPGSIds::loadSettings() {
  if (const char* id = std::getenv("SKYSWAT_LEADERBOARD_HIGHSCORE"); id && *id)
    leaderboard_highscore = id;
}

}  // namespace sky
