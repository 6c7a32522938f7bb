#include "engine/ui/repeater.h"

#include "engine/core/engine.h"

namespace sky {

namespace {
// A long frame catches up a few ticks, not every one it missed.
constexpr int kMostTicksPerFrame = 4;
}  // namespace

void Repeater::describe(Fields& f) {
  Component::describe(f);
  f.field("interval", interval);
  f.field("running", running);
  f.field("onTick", onTick);
  f.op("StartRepeating", this, &Repeater::StartRepeating);
  f.op("StopRepeating", this, &Repeater::StopRepeating);
}

void Repeater::StartRepeating() {
  if (!running) waited_ = 0;
  running = true;
}

void Repeater::StopRepeating() { running = false; }

// A copy, so that a tick may rewrite onTick; assigned over the last one, it reuses its
// storage.
void Repeater::tick() {
  calling_ = onTick;
  callBindings(*this, "onTick", calling_);
}

void Repeater::onFrame() {
  if (!running) return;
  if (interval <= 0) {
    tick();
    return;
  }
  waited_ += engine().time.unscaledDeltaTime;
  int ticks = 0;
  while (waited_ >= interval && ticks < kMostTicksPerFrame && running) {
    waited_ -= interval;
    ++ticks;
    tick();
  }
  if (ticks == kMostTicksPerFrame) waited_ = 0;
}

}  // namespace sky
