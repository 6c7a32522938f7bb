/*
 * Draws the client's leaderboard and achievements screens on one shared set of labels. onFrame
 * takes a pending request and passes it to show, which clears the rows, opens the panel and asks
 * the client for data; the reply lands in showScores or showAchievements, which fill the rows and
 * the status line. Each show and Close changes `serial_`, and a reply is used only if it still
 * carries the current value. A failure leaves the panel open with the reason in the status line.
 */
#include "game/services/game_services_screens.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "game/services/gpgs_ids.h"

namespace sky {

namespace {

// What each screen writes above its rows.
struct ScreenTexts {
  const char* title;
  const char* headers[3];
  const char* empty;
  const char* what;  // in failure messages
};
const ScreenTexts& textsFor(ServicesScreen screen) {
  static const ScreenTexts kLeaderboard{
      "Leaderboard", {"Rank", "Player", "Score"}, "No scores yet", "leaderboard"};
  static const ScreenTexts kAchievements{
      "Achievements", {"", "Achievement", "State"}, "No achievements yet", "achievements"};
  // Whatever is not Leaderboards gets the achievement texts, so a further ServicesScreen value
  // would need its own case here.
  return screen == ServicesScreen::Leaderboards ? kLeaderboard : kAchievements;
}

void setText(const Ref<Text>& label, const std::string& text) {
  // Labels are optional: a reference that is empty or whose Text is gone is passed over, so a
  // panel may leave some out.
  if (Text* t = label.get()) t->text = text;
}

// Unlocked wins over the step count. A locked achievement with 3 of 10 steps reads "3 / 10"; one
// with no steps to count, totalSteps 0, reads "Locked".
std::string achievementState(const AchievementInfo& a) {
  if (a.state == AchievementState::Unlocked) return "Unlocked";
  if (a.totalSteps > 0)
    return std::to_string(a.currentSteps) + " / " + std::to_string(a.totalSteps);
  return "Locked";
}

}  // namespace

void GameServicesScreens::describe(Fields& f) {
  Component::describe(f);
  f.field("panel", panel);
  f.field("title", title);
  f.field("headerTexts", headerTexts);
  f.field("rankTexts", rankTexts);
  f.field("playerTexts", playerTexts);
  f.field("scoreTexts", scoreTexts);
  f.field("playerEntryText", playerEntryText);
  f.field("statusText", statusText);
  f.field("leaderboardId", leaderboardId);
  f.field("closeKey", closeKey);
  f.field("rowColour", rowColour);
  f.field("highlightColour", highlightColour);
  f.op("Close", this, &GameServicesScreens::Close);
}

void GameServicesScreens::onCreate() {
  // The group on this object is looked for only when the scene named none. Without either, the
  // error is logged once here and the component goes on working with nothing to show or hide.
  if (!panel)
    if (auto* group = gameObject().getComponent<CanvasGroup>())
      panel = group->selfRef<CanvasGroup>();
  if (!panel)
    engine().log.error("GameServicesScreens: scene error: \"" + gameObject().name() +
                       "\" has no panel (a CanvasGroup); the screens cannot be shown");
  if (rankTexts.size() != playerTexts.size() || rankTexts.size() != scoreTexts.size())
    engine().log.warning("GameServicesScreens: the row columns of \"" + gameObject().name() +
                         "\" differ in length; only " + std::to_string(rowCount()) +
                         " rows are shown");
  // Hides the panel whatever state the scene saved it in, and moves `serial_` from 0 to 1.
  Close();
}

void GameServicesScreens::onFrame() {
  // A press of the close key belongs to the screen open before this frame's request.
  if (shown_ && !closeKey.empty())
    if (Input* input = engine().find<Input>(); input && input->keyboard.wentDown(closeKey)) Close();
  GameServices* services = engine().find<GameServices>();
  if (!services) return;
  if (std::optional<ServicesScreen> request = services->takeScreenRequest()) show(*request);
}

int GameServicesScreens::rowCount() const {
  // The shortest column sets the limit, which is what lets setRow index the three vectors without
  // checks. Columns of 8, 8 and 6 labels give 6 rows.
  return static_cast<int>(std::min({rankTexts.size(), playerTexts.size(), scoreTexts.size()}));
}

void GameServicesScreens::show(ServicesScreen screen) {
  // Taken before the request goes out, so that the reply can be matched. If this show makes the
  // value 2 and the player closes the screen, Close makes it 3 and the reply carrying 2 is
  // dropped.
  const std::uint64_t serial = ++serial_;
  shown_ = screen;
  const ScreenTexts& texts = textsFor(screen);
  setText(title, texts.title);
  for (size_t i = 0; i < headerTexts.size() && i < 3; ++i)
    setText(headerTexts[i], texts.headers[i]);
  // Rows of the previous screen go before the new reply arrives; otherwise scores could stand
  // under achievement headers while the data loads, or stay there if the load fails.
  clearRows();
  setStatus("Loading...");
  if (CanvasGroup* group = panel.get()) group->setShown(true);

  GameServices* services = engine().find<GameServices>();
  if (!services) return failed(texts.what, RequestStatus::InternalError);
  // The reply comes in a later frame: by then this component may be gone, closed or showing
  // another screen.
  Ref<GameServicesScreens> self = selfRef<GameServicesScreens>();
  if (screen == ServicesScreen::Leaderboards) {
    const std::string& id = leaderboardId.empty() ? GPGSIds::leaderboard_highscore : leaderboardId;
    // Asks for at least one entry even when the panel has no complete row, so the client is never
    // given a count of 0. showScores limits the drawing to the rows that exist.
    services->loadScores(id, std::max(1, rowCount()),
                         [self, serial](RequestStatus status, const LeaderboardScores& scores) {
                           if (self && self->serial_ == serial) self->showScores(status, scores);
                         });
  } else {
    services->loadAchievements(
        [self, serial](RequestStatus status, const std::vector<AchievementInfo>& list) {
          if (self && self->serial_ == serial) self->showAchievements(status, list);
        });
  }
}

void GameServicesScreens::Close() {
  // The bump turns away a reply still on its way, which would otherwise write into the hidden
  // labels.
  ++serial_;
  shown_.reset();
  if (CanvasGroup* group = panel.get()) group->setShown(false);
}

void GameServicesScreens::clearRows() {
  for (int i = 0; i < rowCount(); ++i) setRow(i, "", "", "", false);
  setText(playerEntryText, "");
}

void GameServicesScreens::setStatus(const std::string& text) { setText(statusText, text); }

void GameServicesScreens::setRow(int row, const std::string& rank, const std::string& player,
                                 const std::string& score, bool highlight) {
  // `row` must be from 0 up to but not including rowCount(); the callers keep to that, and nothing
  // is checked here.
  const Ref<Text>* cells[] = {&rankTexts[row], &playerTexts[row], &scoreTexts[row]};
  const std::string* values[] = {&rank, &player, &score};
  for (int c = 0; c < 3; ++c)
    if (Text* t = cells[c]->get()) {
      t->text = *values[c];
      t->colour = highlight ? highlightColour : rowColour;
    }
}

void GameServicesScreens::failed(const char* what, RequestStatus status) {
  const std::string reason(statusName(status));
  engine().log.warning(std::string("GameServicesScreens: the ") + what +
                       " could not be loaded: " + reason);
  setStatus(std::string("The ") + what + " could not be loaded (" + reason + ")");
}

void GameServicesScreens::showScores(RequestStatus status, const LeaderboardScores& scores) {
  if (status != RequestStatus::Success) return failed("leaderboard", status);
  // An absent entry leaves the id empty, and the test for `mine` then fails for every row, so
  // entries with an empty id are not highlighted by accident.
  const std::string player = scores.playerEntry ? scores.playerEntry->playerId : std::string();
  bool playerShown = false;
  // Both limits matter: 10 scores on 6 rows fill 6, and 3 scores fill 3 while the rest stay as
  // clearRows left them.
  const int rows = std::min(rowCount(), static_cast<int>(scores.top.size()));
  for (int i = 0; i < rows; ++i) {
    const LeaderboardEntry& e = scores.top[i];
    const bool mine = !player.empty() && e.playerId == player;
    playerShown = playerShown || mine;
    setRow(i, std::to_string(e.rank), e.playerName.empty() ? e.playerId : e.playerName,
           std::to_string(e.score), mine);
  }
  // Shown only when no drawn row was the player's. With 6 rows and the player ranked 40th, the
  // line gives rank 40 and the score; ranked 4th and highlighted above, it stays blank.
  if (scores.playerEntry && !playerShown)
    setText(playerEntryText, "Your rank: " + std::to_string(scores.playerEntry->rank) +
                                 "   Score: " + std::to_string(scores.playerEntry->score));
  // An empty text also removes the "Loading..." that show wrote.
  setStatus(scores.top.empty() ? textsFor(ServicesScreen::Leaderboards).empty : "");
}

void GameServicesScreens::showAchievements(RequestStatus status,
                                           const std::vector<AchievementInfo>& achievements) {
  if (status != RequestStatus::Success) return failed("achievements", status);
  const int count = static_cast<int>(achievements.size());
  const int rows = std::min(rowCount(), count);
  for (int i = 0; i < rows; ++i) {
    const AchievementInfo& a = achievements[i];
    setRow(i, "", a.name.empty() ? a.id : a.name, achievementState(a),
           a.state == AchievementState::Unlocked);
  }
  // With 10 achievements and 6 rows the status reads "and 4 more"; when everything fits it is
  // cleared.
  if (count == 0)
    setStatus(textsFor(ServicesScreen::Achievements).empty);
  else
    setStatus(count > rows ? "and " + std::to_string(count - rows) + " more" : "");
}

}  // namespace sky
