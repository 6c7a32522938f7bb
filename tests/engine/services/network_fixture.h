// The networked client against a real skyswat-services process on loopback: devices with
// settings stores of their own, pumped like the frame loop does until their replies are in.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/services/network_game_services.h"
#include "engine/storage/settings_store.h"
#include "tests/support/temp_folder.h"
#include "tests/support/services_backends.h"

namespace sky::testing {

// Pumps `services` (a frame every 5 ms) until `done` holds; false after 15 s.
inline bool pumpUntil(GameServices& services, const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    services.pump();
  }
  return true;
}

struct NetworkDevice {
  NetworkDevice(const std::string& url, const std::string& name = "Player")
      : settings(Database::kInMemoryPath, log) {
    connect(url, name);
  }
  void connect(const std::string& url, const std::string& name) {
    NetworkServicesOptions options;
    options.url = url;
    options.playerName = name;
    options.connectTimeoutMs = 500;
    options.readTimeoutMs = 3000;
    options.backoffMs = 20;
    options.achievements = {{"first_blood", "First Blood", 0},
                            {"exterminator", "Exterminator", 50}};
    services.reset();
    services = std::make_unique<NetworkGameServices>(options, settings, log);
  }
  // initialize, activate and authenticate, as the game does at start-up.
  bool signIn() {
    services->initialize(GameServicesConfig{.enableSavedGames = true});
    services->activate();
    std::optional<bool> result;
    services->authenticate([&](bool ok) { result = ok; });
    EXPECT_TRUE(pumpUntil(*services, [&] { return result.has_value(); }));
    return result.value_or(false);
  }
  bool wait(const std::function<bool()>& done) { return pumpUntil(*services, done); }
  NetworkGameServices* operator->() { return services.get(); }

  Log log;
  SettingsStore settings;
  std::unique_ptr<NetworkGameServices> services;
};

inline Bytes asBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }
inline std::string asText(const Bytes& data) { return std::string(data.begin(), data.end()); }

}  // namespace sky::testing
