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

}  // namespace sky
