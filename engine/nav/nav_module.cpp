/*
 * Registers the navigation component types with an engine's registry, then adds a scene setup hook
 * that gives the scene passed to it a NavSystem.
 */
#include "engine/nav/nav_module.h"

#include "engine/nav/nav_components.h"
#include "engine/nav/nav_system.h"

namespace sky {

void registerNavComponents(ComponentRegistry& registry) {
  registry.add<NavMeshAgent>();
  registry.add<NavMeshSurface>();
}

void installNavigation(Engine& engine) {
  registerNavComponents(engine.registry);
  engine.addSceneSetup([](Scene& scene) { scene.addSystem(std::make_unique<NavSystem>(scene)); });
}

}  // namespace sky
