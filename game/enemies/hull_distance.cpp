#include "game/enemies/hull_distance.h"

#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

namespace sky {

namespace {

// Calls `f(box, frame)` for every enabled solid box collider on the helicopter's object.
template <class F>
void forEachHullBox(const GameObject& helicopter, F f) {
  for (const auto& c : helicopter.components()) {
    const auto* box = dynamic_cast<const BoxCollider*>(c.get());
    if (box && !box->isDestroyed() && box->enabled() && !box->isTrigger()) f(*box);
  }
}

// In the body's own frame the box is axis-aligned: clamp; a point inside goes to the
// nearest side face (x or z), since walking cockroaches meet the body from the side.
Vec3 nearestOnBox(const BoxCollider& box, Vec3 local, bool& inside) {
  const Vec3 half = box.size() * 0.5f;
  const Vec3 p = local - box.center();
  Vec3 onBox = glm::clamp(p, -half, half);
  inside = onBox == p;
  if (inside) {
    const float toX = half.x - std::fabs(p.x), toZ = half.z - std::fabs(p.z);
    if (toX <= toZ)
      onBox.x = std::copysign(half.x, p.x);
    else
      onBox.z = std::copysign(half.z, p.z);
  }
  return onBox + box.center();
}

}  // namespace

Vec3 nearestHullPoint(const GameObject* helicopter, Vec3 point, Vec3 origin) {
  if (!helicopter) return origin;
  const Transform& frame = helicopter->transform();
  const Vec3 local = frame.inverseTransformPoint(point);
  float nearest = std::numeric_limits<float>::infinity();
  Vec3 best = origin;
  forEachHullBox(*helicopter, [&](const BoxCollider& box) {
    bool inside = false;
    // Measured in the world, so that a scaled helicopter is measured in world units.
    const Vec3 at = frame.transformPoint(nearestOnBox(box, local, inside));
    const float d = inside ? 0.0f : distance(at, point);
    if (d < nearest) nearest = d, best = at;
  });
  return best;
}

float distanceToHull(const GameObject* helicopter, Vec3 point, Vec3 origin) {
  if (!helicopter) return distance(point, origin);
  const Transform& frame = helicopter->transform();
  const Vec3 local = frame.inverseTransformPoint(point);
  float nearest = std::numeric_limits<float>::infinity();
  forEachHullBox(*helicopter, [&](const BoxCollider& box) {
    bool inside = false;
    const Vec3 at = frame.transformPoint(nearestOnBox(box, local, inside));
    nearest = std::min(nearest, inside ? 0.0f : distance(at, point));
  });
  return nearest == std::numeric_limits<float>::infinity() ? distance(point, origin) : nearest;
}

}  // namespace sky
