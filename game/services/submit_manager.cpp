/*
 * Passes a finished game's score to the leaderboard and, when it beats the high score, to the
 * saved progress. The score counter is found once at creation, and its value is read by field name
 * at each submission.
 */
#include "game/services/submit_manager.h"

#include "engine/core/engine.h"
#include "engine/core/fields_io.h"
#include "game/foundation/identifiers.h"
#include "game/services/cloud_variables.h"
#include "game/services/gpgs_ids.h"
#include "game/services/play_service.h"

namespace sky {

namespace {
// ScoreManager belongs to the enemies subsystem; it is reached by tag and by its described
// field, so this subsystem does not depend on that one's headers.
constexpr const char* kScoreManagerType = "ScoreManager";
constexpr const char* kScoreField = "score";
}  // namespace

void SubmitManager::describe(Fields& f) {
  Component::describe(f);
  f.op("SubmitScore", this, &SubmitManager::SubmitScore);
}

// Without a counter the reference stays empty, and SubmitScore later stops with its own error.
void SubmitManager::onCreate() {
  GameObject* holder = scene().findWithTag(Tags::SCORE_MANAGER);
  Component* score = holder ? holder->getComponent(kScoreManagerType) : nullptr;
  if (!score) {
    engine().log.error("SubmitManager: scene error: no ScoreManager on an object tagged \"" +
                       Tags::SCORE_MANAGER + "\"");
    return;
  }
  scoreManager = score->selfRef();
}

void SubmitManager::SubmitScore() {
  Log& log = engine().log;
  std::optional<Json> value =
      scoreManager ? readField(*scoreManager, kScoreField, nullptr) : std::nullopt;
  // A missing or non-integer field ends the submission before the leaderboard or the high score is
  // touched.
  if (!value || !value->is_number_integer()) {
    log.error("SubmitManager: no ScoreManager score to submit; nothing was reported");
    return;
  }
  const std::int64_t score = static_cast<std::int32_t>(value->get<std::int64_t>());

  if (!PlayService::Instance())
    log.warning("SubmitManager: no PlayService has run; the score reaches no leaderboard");
  PlayService::AddScoreToLeaderboard(GPGSIds::leaderboard_highscore, score);
  log.info("New Score:   " + std::to_string(score));
  // Strictly greater: with a high score of 520, another 520 is reported but not saved, while 521
  // is both.
  if (CloudVariables::Highscore < score) {
    log.info("New Score is bigger than Highscore in cloud");
    // Raised before SaveData is called, and it stays raised in memory even when no service can
    // save it.
    CloudVariables::Highscore = score;
    if (PlayServiceSession* service = PlayService::Instance())
      service->SaveData();
    else
      log.warning("SubmitManager: no PlayService has run; the new high score is not saved");
  }
}

}  // namespace sky
