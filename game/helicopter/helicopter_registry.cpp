/*
 * Makes the helicopter's component types and some of their static fields known to the engine's
 * registry. Types are added by class, while statics are added one at a time under a "Class::field"
 * name.
 */
#include "game/helicopter/helicopter_registry.h"

#include "engine/core/engine.h"
#include "game/helicopter/checkpoint.h"
#include "game/helicopter/checkpoint_controller.h"
#include "game/helicopter/engine_switch_indicator.h"
#include "game/helicopter/game_limits.h"
#include "game/helicopter/helicopter.h"
#include "game/helicopter/helicopter_controller.h"
#include "game/helicopter/helicopter_health.h"
#include "game/helicopter/lives_label.h"
#include "game/helicopter/look_at_target_controller.h"
#include "game/helicopter/rotor_spinner.h"
#include "game/helicopter/scene_change.h"
#include "game/helicopter/stabilizer_button.h"
#include "game/helicopter/tumble_recovery.h"

namespace sky {

// Types are not discovered by themselves: a new helicopter component has to be included above and
// added here.
void registerHelicopterComponents(Engine& engine) {
  ComponentRegistry& r = engine.registry;
  r.add<csHellicopter>();
  r.add<csHellicopterHealth>();
  r.add<csSceneChange>();
  r.add<GameLimits>();
  r.add<Checkpoint>();
  r.add<LivesLabel>();
  r.add<StabilizerButton>();
  r.add<HelicopterController>();
  r.add<LookAtTargetController>();
  r.add<EngineSwitchIndicator>();
  r.add<TumbleRecovery>();
  r.add<CheckpointController>();
  r.add<RotorSpinner>();
  // Static fields belong to no single instance, so they are passed to the registry directly and
  // not through a component's describe.
  r.addStatic("csHellicopter::currentLocation", csHellicopter::currentLocation);
  r.addStatic("csSceneChange::st", csSceneChange::st);
  r.addStatic("csHellicopterHealth::isDead", csHellicopterHealth::isDead);
  r.addStatic("csHellicopterHealth::currentLives", csHellicopterHealth::currentLives);
  r.addStatic("GameLimits::enemiesOutScene", GameLimits::enemiesOutScene);
}

}  // namespace sky
