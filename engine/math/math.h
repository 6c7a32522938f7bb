// Everything in sky_math: types and axes, scalar and vector helpers, rotations, smooth-damp.
#pragma once

#include "engine/math/rotation.h"
#include "engine/math/scalar.h"
#include "engine/math/smooth_damp.h"
#include "engine/math/types.h"
#include "engine/math/vector.h"
