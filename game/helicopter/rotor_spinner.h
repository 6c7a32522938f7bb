// RotorSpinner: turns its object about a local axis at a steady rate, every frame (game
// time: it stops while the game is paused). The rotors of the kinematic helicopter, which
// has no engine to spin them.
#pragma once

#include "engine/core/component.h"

namespace sky {

class RotorSpinner : public Component {
  SKY_COMPONENT(RotorSpinner)
 public:
  Vec3 axis{0.0f, 1.0f, 0.0f};  // local
  float degreesPerSecond = 1000;

  void describe(Fields& f) override;
  void onFrame() override;
};

}  // namespace sky
