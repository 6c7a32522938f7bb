// The ground under a point: the highest "Walkable Surface" collider straight below (or up to
// `above` over) it. For bodies moved by position, which pass through the ground otherwise:
// the kinematic helicopter keeps a clearance over it, the walker stands on it.
#pragma once

#include "engine/math/math.h"

namespace sky {

class Scene;

// True, with `height` set, when there is walkable ground within `above` over and 1000
// below `point`; false without it (or without a physics world).
bool groundHeightAt(Scene& scene, Vec3 point, float above, float& height);

}  // namespace sky
