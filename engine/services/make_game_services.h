// The game-services client the app installs at start-up.
#pragma once

#include <memory>
#include <string_view>

#include "engine/services/game_services_base.h"

namespace sky {

class Log;

// SKYSWAT_SERVICES=none: the null client (always signed out). Unset or "embedded": the
// embedded backend with its store in `dataFolder` and the player and faults from the
// environment (see embedded_game_services.h, services_faults.h). Other values are logged
// and give the embedded backend.
std::unique_ptr<GameServicesBase> makeGameServices(std::string_view dataFolder, Log& log);

}  // namespace sky
