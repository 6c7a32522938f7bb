#include "game/helicopter/helicopter_registry.h"

#include "engine/core/engine.h"
#include "game/helicopter/helicopter.h"
#include "game/helicopter/helicopter_controller.h"
#include "game/helicopter/helicopter_health.h"
#include "game/helicopter/look_at_target_controller.h"
#include "game/helicopter/scene_change.h"
#include "game/helicopter/stabilizer_button.h"

namespace sky {

void registerHelicopterComponents(Engine& engine) {
  ComponentRegistry& r = engine.registry;
  r.add<csHellicopter>();
  r.add<csHellicopterHealth>();
  r.add<csSceneChange>();
  r.add<StabilizerButton>();
  r.add<HelicopterController>();
  r.add<LookAtTargetController>();
  r.addStatic("csHellicopter::currentLocation", csHellicopter::currentLocation);
  r.addStatic("csSceneChange::st", csSceneChange::st);
  r.addStatic("csHellicopterHealth::isDead", csHellicopterHealth::isDead);
  r.addStatic("csHellicopterHealth::currentLives", csHellicopterHealth::currentLives);
}

}  // namespace sky
