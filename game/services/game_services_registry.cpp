/*
 * Applies the environment's leaderboard id first, then adds the service components to the registry
 * and exposes three static fields by their qualified names. The fields are registered from their
 * classes and need no component instance to exist.
 */
#include "game/services/game_services_registry.h"

#include "engine/core/registry.h"
#include "game/services/cloud_variables.h"
#include "game/services/game_services_screens.h"
#include "game/services/gpgs_ids.h"
#include "game/services/main_menu.h"
#include "game/services/play_service.h"
#include "game/services/services_status.h"
#include "game/services/submit_manager.h"

namespace sky {

void registerGameServices(ComponentRegistry& r) {
  GPGSIds::loadSettings();
  r.add<CloudVariables>();
  r.add<PlayService>();
  r.add<SubmitManager>();
  r.add<GameServicesScreens>();
  r.add<MainMenu>();
  r.add<ServicesStatus>();
  r.addStatic("CloudVariables::Highscore", CloudVariables::Highscore);
  r.addStatic("CloudVariables::UnlockLevels", CloudVariables::UnlockLevels);
  r.addStatic("GPGSIds::leaderboard_highscore", GPGSIds::leaderboard_highscore);
}

}  // namespace sky
