// ScoreManager: one per level, on the score label of the head-up display (tagged
// "ScoreManager"). Enemy_Health calls IncreaseScore once per kill by damage; the wave
// manager reads and resets levelKills; the score submission reads score.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace sky {

class Text;

class ScoreManager : public Component {
  SKY_COMPONENT(ScoreManager)
 public:
  int score = 0;       // points of the current game; only grows
  int levelKills = 0;  // kills by damage since the wave manager last reset it
  Ref<Text> text;      // the label on this object, taken at creation

  void describe(Fields& f) override;
  // Takes the label of its own object; the label keeps the scene's text until a kill.
  void onCreate() override;

  // One kill worth `scoreValue` points: adds them, counts the kill, shows "Score:  N".
  void IncreaseScore(int scoreValue);
};

}  // namespace sky
