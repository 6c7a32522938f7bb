// Hooking navigation into an Engine: the app calls installNavigation(engine) once, after
// making the engine and before loading scenes. It registers NavMeshAgent and
// NavMeshSurface and gives every scene created from then on a NavSystem. For meshes built
// from scene objects, the app also provides a NavGeometrySource (nav_system.h).
#pragma once

#include "engine/core/engine.h"

namespace sky {

void registerNavComponents(ComponentRegistry& registry);
void installNavigation(Engine& engine);

}  // namespace sky
