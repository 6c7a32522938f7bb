// A test device: one embedded game-services client on a shared store file, with its own log.
#pragma once

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/services/embedded_game_services.h"

namespace sky::testing {

struct Device {
  Device(const std::string& path, std::string player = "player", ServicesFaults faults = {}) {
    EmbeddedServicesOptions options;
    options.path = path;
    options.playerId = player;
    options.playerName = "Name of " + player;
    options.faults = faults;
    options.achievements = {{"first_blood", "First Blood", 0},
                            {"exterminator", "Exterminator", 50}};
    services = std::make_unique<EmbeddedGameServices>(options, log);
  }

  // initialize, activate and authenticate, as the game does at start-up.
  bool signIn() {
    services->initialize(GameServicesConfig{.enableSavedGames = true});
    services->activate();
    bool result = false;
    services->authenticate([&](bool ok) { result = ok; });
    services->pump();
    return result;
  }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) services->pump();
  }
  EmbeddedGameServices& operator*() { return *services; }
  EmbeddedGameServices* operator->() { return services.get(); }

  Log log;
  std::unique_ptr<EmbeddedGameServices> services;
};

inline Bytes bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }
inline std::string text(const Bytes& data) { return std::string(data.begin(), data.end()); }

}  // namespace sky::testing
