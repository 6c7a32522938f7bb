#include "game/ui/fps_counter.h"

#include <limits>

#include "engine/core/engine.h"

namespace sky {

void FPScounter::describe(Fields& f) {
  Component::describe(f);
  f.field("avgFrameRate", avgFrameRate);
}

void FPScounter::onFirstRun() {
  if (auto* t = gameObject().getComponent<Text>()) text = t->selfRef<Text>();
}

void FPScounter::onFrame() {
  const double dt = engine().time.unscaledDeltaTime;
  // A frame of no measurable time (a stepped test) would divide by zero: show the largest.
  const double rate = dt > 0 ? 1.0 / dt : std::numeric_limits<int>::max();
  avgFrameRate = rate >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                         : static_cast<int>(rate);
  if (text) text->text = "FPS:  " + std::to_string(avgFrameRate);
}

}  // namespace sky
