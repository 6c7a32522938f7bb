// EngineSwitchIndicator: the engine button's icon shows whether the engine is on: off in
// the off colour, spooling up in the starting colour, running in the on colour. It reads
// the live helicopter each frame (looked up again once it has been replaced).
// onEngineOff / onEngineOn are called when that changes (and in the first frame, for the
// state it starts in): the HUD's power sign blinks while the engine is off.
#pragma once

#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/binding.h"

namespace sky {

class Image;
class csHellicopter;

class EngineSwitchIndicator : public Component {
  SKY_COMPONENT(EngineSwitchIndicator)
 public:
  Ref<Image> icon;
  glm::vec4 offColour{0.75f, 0.75f, 0.75f, 0.85f};
  glm::vec4 startingColour{1.0f, 0.85f, 0.3f, 1.0f};
  glm::vec4 onColour{0.45f, 1.0f, 0.5f, 1.0f};
  std::vector<UiBinding> onEngineOff, onEngineOn;

  void describe(Fields& f) override;
  void onFrame() override;

 private:
  Ref<csHellicopter> helicopter;
  int engineOn_ = -1;  // the state last told to the bindings; -1 before the first frame
};

}  // namespace sky
