/*
 * Sets one engine-wide value at first run; nothing here restores it later.
 */
#include "game/ui/target_frame_rate.h"

#include "engine/core/engine.h"

namespace sky {

void TargetFrameRate::onFirstRun() { engine().time.targetFrameRate = 60; }

}  // namespace sky
