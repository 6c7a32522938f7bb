/*
 * Casts one ray straight down against the walkable layer and reports the height it hits.
 */
#include "game/helicopter/ground_probe.h"

#include "engine/core/engine.h"
#include "engine/physics/physics_system.h"
#include "game/foundation/identifiers.h"

namespace sky {

bool groundHeightAt(Scene& scene, Vec3 point, float above, float& height) {
  PhysicsSystem* physics = PhysicsSystem::of(scene);
  if (!physics) return false;
  const uint32_t mask = scene.engine().layers.mask({Layers::WALKABLE_SURFACE});
  RaycastHit hit;
  // With `above` 50 the ray is 1050 long, so it still reaches 1000 below the point.
  if (!physics->raycast(point + Vec3(0, above, 0), Vec3(0, -1, 0), hit, above + 1000.0f, mask,
                        false))
    return false;
  height = hit.point.y;
  return true;
}

}  // namespace sky
