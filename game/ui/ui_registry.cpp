/*
 * Adds the component types of the menus, the on-screen controls and the test panel to the registry
 * of the engine it is given. It keeps no state of its own, so the result depends only on that
 * engine.
 */
#include "game/ui/ui_registry.h"

#include "engine/core/engine.h"
#include "game/ui/back_to_menu.h"
#include "game/ui/controls.h"
#include "game/ui/controls_card.h"
#include "game/ui/fps_counter.h"
#include "game/ui/graphics.h"
#include "game/ui/joystick.h"
#include "game/ui/light_signs.h"
#include "game/ui/main_menu_manager.h"
#include "game/ui/main_menu_sounds_manager.h"
#include "game/ui/menu_back_key.h"
#include "game/ui/options.h"
#include "game/ui/pause_controls.h"
#include "game/ui/pause_manager.h"
#include "game/ui/play.h"
#include "game/ui/settings_notice.h"
#include "game/ui/sounds_manager.h"
#include "game/ui/stick_fade.h"
#include "game/ui/target_frame_rate.h"
#include "game/ui/test_panel.h"

namespace sky {

void registerGameUiComponents(Engine& engine) {
  // Each call names its class as a template argument, and the definition comes from the matching
  // include above; a new component needs both lines.
  engine.registry.add<Controls>();
  engine.registry.add<ControlsCard>();
  engine.registry.add<Joystick>();
  engine.registry.add<Graphics>();
  engine.registry.add<SoundsManager>();
  engine.registry.add<MainMenuSoundsManager>();
  engine.registry.add<PauseManager>();
  engine.registry.add<PauseControls>();
  engine.registry.add<Play>();
  engine.registry.add<Options>();
  engine.registry.add<SettingsNotice>();
  engine.registry.add<MainMenuManager>();
  engine.registry.add<MenuBackKey>();
  // The test panel and its frame-rate counter have no condition around them: they are registered
  // together with the ordinary menus.
  engine.registry.add<Test>();
  engine.registry.add<FPScounter>();
  engine.registry.add<LightSigns>();
  engine.registry.add<TargetFrameRate>();
  engine.registry.add<StickFade>();
  engine.registry.add<BackToMenu>();
}

}  // namespace sky
