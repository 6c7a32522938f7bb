// The player's progress in memory: the high score and the number of unlocked levels.
// Class-wide; loaded from the progress record by PlayService, the high score raised by
// SubmitManager at the end of a game. They live for the process, across scenes.
#pragma once

#include <cstdint>

#include "engine/core/component.h"

namespace sky {

class CloudVariables : public Component {
  SKY_COMPONENT(CloudVariables)
 public:
  static inline std::int64_t Highscore = 0;
  static inline std::int32_t UnlockLevels = 0;
};

}  // namespace sky
