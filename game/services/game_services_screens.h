// GameServicesScreens: the leaderboard and achievements screens the game-services client asks
// for, drawn as an in-game overlay. Every frame it takes the client's screen request
// (GameServices::takeScreenRequest), shows its panel, asks the client for the data
// (loadScores / loadAchievements) and fills the Text rows when the reply comes, a frame or
// more later. The panel closes through the operation "Close" (its button) or the close key.
//
// The panel objects come with the scene or the template "ServicesScreen": a CanvasGroup that
// is shown and hidden, a title, three header labels, and three columns of row labels (row i
// is rankTexts[i], playerTexts[i], scoreTexts[i]). Leaderboard rows read rank, player name
// and score, the signed-in player's row highlighted; achievement rows read a mark, the
// achievement's name and its state. One screen is open at a time: a new request replaces
// what is shown, and a reply to a screen that was closed or replaced is dropped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/services/game_services.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphics.h"

namespace sky {

class GameServicesScreens : public Component {
  SKY_COMPONENT(GameServicesScreens)
 public:
  // ---- scene data ----
  Ref<CanvasGroup> panel;  // empty: the group on this object
  Ref<Text> title;
  std::vector<Ref<Text>> headerTexts;  // rank, player, score columns
  std::vector<Ref<Text>> rankTexts;
  std::vector<Ref<Text>> playerTexts;
  std::vector<Ref<Text>> scoreTexts;
  // The player's own best when it is ranked below the rows shown.
  Ref<Text> playerEntryText;
  // "Loading...", "No scores yet", a failure, or how many achievements did not fit.
  Ref<Text> statusText;
  std::string leaderboardId;  // empty: GPGSIds::leaderboard_highscore
  std::string closeKey = "Escape";
  glm::vec4 rowColour{1.0f};
  glm::vec4 highlightColour{1.0f, 0.82f, 0.3f, 1.0f};

  void describe(Fields& f) override;
  // Finds the group when none was given and starts hidden.
  void onCreate() override;
  // Stage 3: the close key, then the client's screen request.
  void onFrame() override;

  // Opens `screen` now and asks the client for its data.
  void show(ServicesScreen screen);
  // Operation "Close": hides the panel; a reply still on its way is dropped.
  void Close();

  bool isShown() const { return shown_.has_value(); }
  std::optional<ServicesScreen> shownScreen() const { return shown_; }
  // How many rows the panel can show: the shortest of the three columns.
  int rowCount() const;

 private:
  void clearRows();
  void setStatus(const std::string& text);
  void showScores(RequestStatus status, const LeaderboardScores& scores);
  void showAchievements(RequestStatus status, const std::vector<AchievementInfo>& achievements);
  void setRow(int row, const std::string& rank, const std::string& player, const std::string& score,
              bool highlight);
  void failed(const char* what, RequestStatus status);

  std::optional<ServicesScreen> shown_;
  // Bumped by every show and close; a reply carries the value of its request.
  std::uint64_t serial_ = 0;
};

}  // namespace sky
