// Identifiers the game-services console assigns to the game.
#pragma once

#include <string>

namespace sky {

class GPGSIds {
 public:
  static constexpr const char* kDefaultLeaderboardHighscore = "skyswat_highscore";
  // The one leaderboard the game reports to. A setting: the default above, replaced by
  // $SKYSWAT_LEADERBOARD_HIGHSCORE when registerGameServices runs, and writable as the
  // class-wide field "GPGSIds::leaderboard_highscore" (headless runner, tests).
  static inline std::string leaderboard_highscore = kDefaultLeaderboardHighscore;

  // Applies the environment setting; called once at start-up.
  static void loadSettings();
};

}  // namespace sky
