// The game-services client the app installs at start-up.
#pragma once

#include <memory>
#include <string_view>

#include "engine/services/game_services_base.h"

namespace sky {

class Log;
class SettingsStore;

// The settings-store key that picks the backend when neither flag nor environment does.
inline constexpr std::string_view kServicesSetting = "Services";

// The backend, from the first of: `choice` (the --services flag), SKYSWAT_SERVICES, the
// setting "Services", else "embedded". "none": the null client (always signed out);
// "embedded": the local backend with its store in `dataFolder` (see
// embedded_game_services.h); an http:// URL: the networked client of that skyswat-services
// server, the device secret kept in `settings`, the player's shown name from
// SKYSWAT_SERVICES_PLAYER. Anything else is logged and gives the embedded backend.
std::unique_ptr<GameServicesBase> makeGameServices(std::string_view dataFolder, Log& log,
                                                   SettingsStore* settings = nullptr,
                                                   std::string_view choice = {});

}  // namespace sky
