/*
 * Settles on one backend name, asking the next source only while the name is still empty, and
 * builds the matching client.
 */
#include "engine/services/make_game_services.h"

#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/services/embedded_game_services.h"
#include "engine/services/network_game_services.h"
#include "engine/services/null_game_services.h"
#include "engine/storage/settings_store.h"

namespace sky {

std::unique_ptr<GameServicesBase> makeGameServices(std::string_view dataFolder, Log& log,
                                                   SettingsStore* settings,
                                                   std::string_view choice) {
  std::string backend(choice);
  // An empty SKYSWAT_SERVICES counts as unset, so the setting is still consulted.
  if (backend.empty())
    if (const char* env = std::getenv("SKYSWAT_SERVICES")) backend = env;
  if (backend.empty() && settings) backend = settings->getString(kServicesSetting);
  if (backend == "none") return std::make_unique<NullGameServices>(log);
  if (backend.rfind("http://", 0) == 0) {
    if (!settings) {
      log.error("game services: the networked client needs the settings store; playing offline");
      return std::make_unique<NullGameServices>(log);
    }
    NetworkServicesOptions options;
    options.url = backend;
    // Set but empty, the variable leaves the default playerName in place.
    if (const char* player = std::getenv("SKYSWAT_SERVICES_PLAYER"); player && *player)
      options.playerName = player;
    return std::make_unique<NetworkGameServices>(options, *settings, log);
  }
  // An empty name means that no source chose, which is normal and draws no warning.
  if (!backend.empty() && backend != "embedded")
    log.warning("game services: \"" + backend +
                "\" is not a known backend (embedded, none, http://host:port); using the "
                "embedded one");
  return std::make_unique<EmbeddedGameServices>(
      embeddedServicesOptionsFromEnvironment(dataFolder, log), log);
}

}  // namespace sky
