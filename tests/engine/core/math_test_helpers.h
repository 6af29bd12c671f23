// Comparison helpers shared by the math tests.
#pragma once

#include "engine/core/matrix4.h"
#include "engine/core/vector3d.h"

#include <gtest/gtest.h>

#include <sstream>

namespace orv
{
namespace core
{
// gtest finds this overload by argument-dependent lookup, so PrintToString and failure messages
// show a vector as its three components.
inline void PrintTo(const vector3df& v, std::ostream* os)
{
	*os << "(" << v.X << ", " << v.Y << ", " << v.Z << ")";
}

inline void PrintTo(const matrix4& m, std::ostream* os)
{
	*os << "[";
	// Elements come out in storage order in groups of four, with " | " after indices 3, 7 and 11
	// and the closing bracket after 15.
	for (int i = 0; i < 16; ++i)
		*os << m[i] << (i == 15 ? "]" : (i % 4 == 3 ? " | " : ", "));
}
} // namespace core
} // namespace orv

namespace orvtest
{
inline ::testing::AssertionResult vecNear(const orv::core::vector3df& a, const orv::core::vector3df& b,
	float tol = 1e-5f)
{
	if (std::fabs(a.X - b.X) <= tol && std::fabs(a.Y - b.Y) <= tol && std::fabs(a.Z - b.Z) <= tol)
		return ::testing::AssertionSuccess();
	return ::testing::AssertionFailure() << "(" << a.X << ", " << a.Y << ", " << a.Z << ") vs (" << b.X
										 << ", " << b.Y << ", " << b.Z << ")";
}

inline ::testing::AssertionResult matNear(const orv::core::matrix4& a, const orv::core::matrix4& b,
	float tol = 1e-5f)
{
	for (int i = 0; i < 16; ++i)
	{
		// Written as a negated test so that a NaN element, which compares false, also counts as
		// differing.
		if (!(std::fabs(a[i] - b[i]) <= tol))
		{
			std::ostringstream s;
			orv::core::PrintTo(a, &s);
			s << " vs ";
			orv::core::PrintTo(b, &s);
			return ::testing::AssertionFailure() << "element " << i << " differs: " << s.str();
		}
	}
	return ::testing::AssertionSuccess();
}

//! Angle difference modulo 360, in (-180, 180].
inline double angleDiff(double a, double b)
{
	// fmod keeps the sign of a - b, so d starts in (-360, 360); for a = 10, b = 350 it is -340,
	// which the last check lifts to 20.
	double d = std::fmod(a - b, 360.0);
	if (d > 180.0)
		d -= 360.0;
	if (d <= -180.0)
		d += 360.0;
	return d;
}
} // namespace orvtest
