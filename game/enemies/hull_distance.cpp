#include "game/enemies/hull_distance.h"

#include <limits>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

namespace sky {

float distanceToHull(const GameObject* helicopter, Vec3 point, Vec3 origin) {
  if (!helicopter) return distance(point, origin);
  const Transform& frame = helicopter->transform();
  float nearest = std::numeric_limits<float>::infinity();
  for (const auto& c : helicopter->components()) {
    const auto* box = dynamic_cast<const BoxCollider*>(c.get());
    if (!box || box->isDestroyed() || !box->enabled() || box->isTrigger()) continue;
    // In the body's own frame the box is axis-aligned: clamp, then measure in the world
    // so that a scaled helicopter is measured in world units.
    const Vec3 half = box->size() * 0.5f;
    const Vec3 local = frame.inverseTransformPoint(point) - box->center();
    const Vec3 onBox = glm::clamp(local, -half, half) + box->center();
    nearest = std::min(nearest, distance(frame.transformPoint(onBox), point));
  }
  return nearest == std::numeric_limits<float>::infinity() ? distance(point, origin) : nearest;
}

}  // namespace sky
