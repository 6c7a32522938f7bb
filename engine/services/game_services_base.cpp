/*
 * Carries a screen request from the activation check through the reply queue into a single slot,
 * which takeScreenRequest() empties, so a request is handed over at most once and a newer one
 * replaces an unread one.
 */
#include "engine/services/game_services_base.h"

#include "engine/core/log.h"

namespace sky {

void GameServicesBase::initialize(const GameServicesConfig& config) {
  config_ = config;
  initialized_ = true;
}

std::optional<ServicesScreen> GameServicesBase::takeScreenRequest() {
  std::optional<ServicesScreen> screen = screen_;
  screen_.reset();
  return screen;
}

bool GameServicesBase::checkActivated(std::string_view request) {
  if (isActivated()) return true;
  log_.error("game services: " + std::string(request) +
             " before activate(); call initialize() and activate() first");
  return false;
}

void GameServicesBase::showScreen(std::string_view request, ServicesScreen screen) {
  if (!checkActivated(request)) return;
  post([this, screen] {
    // Tested when the queued reply runs, not at the call, so a sign-in finished in between counts.
    if (isSignedIn())
      requestScreen(screen);
    else
      log_.info(std::string("game services: the ") +
                (screen == ServicesScreen::Achievements ? "achievements" : "leaderboards") +
                " screen needs a signed-in player");
  });
}

}  // namespace sky
