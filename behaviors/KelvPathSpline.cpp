/*
 * Evaluates the curve segment by segment: t is wrapped or clamped, scaled to a segment index and a
 * local u in 0 to 1, and four neighbouring points feed the Hermite basis.
 */
#include "behaviors/KelvPathSpline.h"

#include <cmath>

namespace orv::scene
{
core::vector3df getKelvPathPoint(const core::array<core::vector3df>& points, f32 tightness, bool closed, f32 t)
{
	const s32 count = static_cast<s32>(points.size());
	if (count == 0)
		return core::vector3df(0, 0, 0);
	if (count == 1 || !std::isfinite(t))
		return points[0];

	const s32 segments = closed ? count : count - 1;
	if (closed)
	{
		t = std::fmod(t, 1.0f);
		if (t < 0.0f)
			t += 1.0f;
	}
	else
	{
		t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
	}
	const f32 along = t * static_cast<f32>(segments);
	// E.g. 4 open points give 3 segments; t 0.5 gives along 1.5, index 1, u 0.5; t 1 gives index
	// 3, held to 2 with u 1.
	s32 index = static_cast<s32>(along);
	if (index >= segments)
		index = segments - 1;
	const f32 u = along - static_cast<f32>(index);

	auto at = [&](s32 i) -> const core::vector3df& {
		if (closed)
			return points[static_cast<u32>(((i % count) + count) % count)];
		// Open paths repeat their end points, so the end tangents are one-sided differences.
		return points[static_cast<u32>(i < 0 ? 0 : (i >= count ? count - 1 : i))];
	};
	const core::vector3df& p0 = at(index - 1);
	const core::vector3df& p1 = at(index);
	const core::vector3df& p2 = at(index + 1);
	const core::vector3df& p3 = at(index + 2);
	const core::vector3df t1 = (p2 - p0) * tightness;
	const core::vector3df t2 = (p3 - p1) * tightness;

	const f32 u2 = u * u;
	const f32 u3 = u2 * u;
	const f32 h1 = 2.0f * u3 - 3.0f * u2 + 1.0f;
	const f32 h2 = -2.0f * u3 + 3.0f * u2;
	const f32 h3 = u3 - 2.0f * u2 + u;
	const f32 h4 = u3 - u2;
	return p1 * h1 + p2 * h2 + t1 * h3 + t2 * h4;
}
} // namespace orv::scene
