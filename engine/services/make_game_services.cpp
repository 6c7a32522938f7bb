#include "engine/services/make_game_services.h"

#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/services/embedded_game_services.h"
#include "engine/services/null_game_services.h"

namespace sky {

std::unique_ptr<GameServicesBase> makeGameServices(std::string_view dataFolder, Log& log) {
  const char* choice = std::getenv("SKYSWAT_SERVICES");
  std::string backend = choice ? choice : "";
  if (backend == "none") return std::make_unique<NullGameServices>(log);
  if (!backend.empty() && backend != "embedded")
    log.warning("game services: SKYSWAT_SERVICES=\"" + backend +
                "\" is not a known backend (embedded, none); using the embedded one");
  return std::make_unique<EmbeddedGameServices>(
      embeddedServicesOptionsFromEnvironment(dataFolder, log), log);
}

}  // namespace sky
