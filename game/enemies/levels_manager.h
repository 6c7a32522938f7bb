// LevelsManager: on the object tagged "GameManager". Holds the number of the level being
// played and shows "LEVEL  " and that number on the label tagged "LevelMesage" for
// kMessageTime seconds at each level start (Enemy_RespawnManager calls it).
#pragma once

#include "engine/core/component.h"

namespace sky {

class Text;

class LevelsManager : public Component {
  SKY_COMPONENT(LevelsManager)
 public:
  Ref<Text> text;        // the level message; hidden when created
  int currentLevel = 0;  // the first level is 1

  static constexpr float kMessageTime = 3;

  void describe(Fields& f) override;
  void onCreate() override;

  void DisplayNewLevelMesage();

 private:
  Routine HideLevelMesage();
};

}  // namespace sky
