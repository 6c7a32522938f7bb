#include "game/ui/ui_registry.h"

#include "engine/core/engine.h"
#include "game/ui/controls.h"
#include "game/ui/controls_card.h"
#include "game/ui/joystick.h"

namespace sky {

void registerGameUiComponents(Engine& engine) {
  engine.registry.add<Controls>();
  engine.registry.add<ControlsCard>();
  engine.registry.add<Joystick>();
}

}  // namespace sky
