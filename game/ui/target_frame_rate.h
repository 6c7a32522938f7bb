// TargetFrameRate: asks the engine for 60 frames per second when it first runs.
#pragma once

#include "engine/core/component.h"

namespace sky {

class TargetFrameRate : public Component {
  SKY_COMPONENT(TargetFrameRate)
 public:
  void onFirstRun() override;
};

}  // namespace sky
