/*
 * Adds up points and kills and writes the total to the Text found on its own object at creation.
 * Counting does not depend on that label.
 */
#include "game/enemies/score_manager.h"

#include "engine/core/engine.h"
#include "engine/ui/graphics.h"

namespace sky {

void ScoreManager::describe(Fields& f) {
  Component::describe(f);
  f.field("score", score);
  f.field("levelKills", levelKills);
  f.field("text", text);
  f.op("IncreaseScore", this, &ScoreManager::IncreaseScore);
}

void ScoreManager::onCreate() {
  if (Text* label = gameObject().getComponent<Text>())
    text = label->selfRef<Text>();
  else
    engine().log.error("ScoreManager on \"" + gameObject().name() +
                       "\": no Text on its object; the score is counted but not shown");
}

void ScoreManager::IncreaseScore(int scoreValue) {
  score += scoreValue;
  // One per call, whatever the points: calls with 10 and 25 raise score by 35 and levelKills by 2.
  levelKills += 1;
  // Two blanks after the colon, no digit grouping: the label's own format.
  if (Text* label = text.get()) label->text = "Score:  " + std::to_string(score);
}

}  // namespace sky
