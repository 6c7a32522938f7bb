// Faults a game-services backend can be told to show, for tests and for trying the game's
// failure paths by hand. Set them in code (EmbeddedServicesOptions::faults, setFaults) or
// through the environment:
//
//   SKYSWAT_SERVICES_FAULTS="signin-refused,open-fails:timeout,read-fails,commit-fails,slow:30"
//
// Items, separated by commas:
//   signin-refused        authenticate ends with false; the player stays signed out
//   open-fails[:STATUS]   every open ends with STATUS (default internal), no conflict callback
//   read-fails[:STATUS]   every read ends with STATUS (default internal) and no data
//   commit-fails[:STATUS] every commit ends with STATUS (default internal); nothing is written
//   report-fails          score and achievement reports end with false; nothing is recorded
//   slow:FRAMES           every reply comes FRAMES frames later than it would
// STATUS is timeout, internal, authentication or bad-input (or a status name, "TimeoutError").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/services/game_services.h"

namespace sky {

class Log;

struct ServicesFaults {
  bool signInRefused = false;
  std::optional<RequestStatus> openFails{};
  std::optional<RequestStatus> readFails{};
  std::optional<RequestStatus> commitFails{};
  bool reportFails = false;
  int slowFrames = 0;

  bool any() const;
  // The faults in the environment variable's own form ("" when none).
  std::string toString() const;
};

// Parses the form above. Unknown or malformed items are skipped with a warning in `log`
// naming `source` (the variable or flag the text came from).
ServicesFaults parseServicesFaults(std::string_view text, Log& log,
                                   std::string_view source = "SKYSWAT_SERVICES_FAULTS");
// Reads SKYSWAT_SERVICES_FAULTS; no faults when it is unset.
ServicesFaults servicesFaultsFromEnvironment(Log& log);

}  // namespace sky
