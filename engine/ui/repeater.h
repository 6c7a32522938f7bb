// Repeater: a user-interface event that repeats. While running, it calls its onTick bindings
// every `interval` seconds of real time (not slowed by the game's time scale), at most four
// times in one frame; an interval of 0 calls them once per frame. Other bindings start and
// stop it through the operations "StartRepeating" and "StopRepeating"; `running` sets
// whether it runs from the start.
//
//   {"type": "Repeater", "interval": 0.0167,
//    "onTick": [{"object": {"ref": "Lamp"}, "component": "Blink", "op": "Step"}]}
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/ui/binding.h"

namespace sky {

class Repeater : public Component {
  SKY_COMPONENT(Repeater)
 public:
  float interval = 0;
  bool running = false;
  std::vector<UiBinding> onTick;

  void describe(Fields& f) override;
  void onFrame() override;
  void StartRepeating();
  void StopRepeating();

 private:
  double waited_ = 0;               // real time since the last tick
  std::vector<UiBinding> calling_;  // onTick as of this tick, its storage kept between ticks
  void tick();
};

}  // namespace sky
