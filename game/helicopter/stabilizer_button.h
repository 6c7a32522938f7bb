// StabilizerButton: the on-screen stabiliser. Its button calls StabilizeHelicopter, which
// asks the player's helicopter to level its roll and pitch.
#pragma once

#include "engine/core/component.h"

namespace sky {

class StabilizerButton : public Component {
  SKY_COMPONENT(StabilizerButton)
 public:
  void describe(Fields& f) override;
  // Bound to the button's click. Without a helicopter nothing happens.
  void StabilizeHelicopter();
};

}  // namespace sky
