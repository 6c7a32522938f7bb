// SubmitManager, on the level's object tagged "GameManager": submits the score of a game
// that is ending. Called by the helicopter's health at the last life lost and by the pause
// panel's quit. Every call reports the final score; a score above the high score also
// raises it and saves the progress record through PlayService::Instance().
#pragma once

#include "engine/core/component.h"

namespace sky {

class SubmitManager : public Component {
  SKY_COMPONENT(SubmitManager)
 public:
  void describe(Fields& f) override;
  // Finds the score counter: the "ScoreManager" component on the object tagged
  // "ScoreManager", whose described int field "score" holds the points of this game.
  void onCreate() override;
  void SubmitScore();

 private:
  Ref<Component> scoreManager;
};

}  // namespace sky
