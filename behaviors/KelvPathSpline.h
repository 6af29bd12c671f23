// Points along a path node's curve: a cubic Hermite spline through the
// path's points whose tangents are the tightness times the difference of the
// neighbouring points (a closed path continues from its last point to its
// first). Parameter 0 is the first point, 1 the last (the first again for a
// closed path, which wraps any parameter into 0 to 1).
#pragma once

#include "engine/core/orvArray.h"
#include "engine/core/vector3d.h"

namespace orv::scene
{
//! The point at `t` in the points' own space; (0, 0, 0) without points.
core::vector3df getKelvPathPoint(const core::array<core::vector3df>& points, f32 tightness, bool closed, f32 t);
} // namespace orv::scene
