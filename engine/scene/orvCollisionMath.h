// Small geometric tests shared by the collision queries and the behaviours
// that move nodes with them.
#pragma once

#include <cmath>

#include "engine/core/triangle3d.h"

namespace orv::scene
{
//! All three coordinates are finite numbers (not infinite, not NaN).
inline bool isFinite(const core::vector3df& v)
{
	return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

inline bool isFinite(const core::triangle3df& t)
{
	return isFinite(t.pointA) && isFinite(t.pointB) && isFinite(t.pointC);
}

//! Whether p, a point in the triangle's plane, lies inside it: the
//! barycentric test from corner A, where both numerators must not be
//! negative and their sum must stay below the denominator (so a triangle
//! without area contains nothing).
inline bool isPointInsideTriangle(const core::vector3df& p, const core::triangle3df& t)
{
	const core::vector3df ab = t.pointB - t.pointA;
	const core::vector3df ac = t.pointC - t.pointA;
	const core::vector3df ap = p - t.pointA;
	const f32 abab = ab.dotProduct(ab);
	const f32 abac = ab.dotProduct(ac);
	const f32 acac = ac.dotProduct(ac);
	const f32 apab = ap.dotProduct(ab);
	const f32 apac = ap.dotProduct(ac);
	const f32 u = apab * acac - apac * abac;
	const f32 v = apac * abab - apab * abac;
	return u >= 0 && v >= 0 && u + v < abab * acac - abac * abac;
}
} // namespace orv::scene
