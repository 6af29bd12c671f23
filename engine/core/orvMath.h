// Scalar math constants and helpers shared by the vector, matrix and geometry types.
#pragma once

#include "engine/core/orvTypes.h"

#include <cmath>
#include <cstdlib>

namespace orv
{
namespace core
{
//! Tolerance used when comparing floats for equality.
constexpr f32 ROUNDING_ERROR_f32 = 0.000001f;
//! Tolerance used when comparing doubles for equality.
constexpr f64 ROUNDING_ERROR_f64 = 0.00000001;
//! Tolerance used by integer comparisons (exact).
constexpr s32 ROUNDING_ERROR_S32 = 0;

constexpr f32 PI = 3.14159265359f;
constexpr f32 RECIPROCAL_PI = 1.0f / PI;
constexpr f32 HALF_PI = PI / 2.0f;
constexpr f64 PI64 = 3.1415926535897932384626433832795028841971693993751;
constexpr f64 RECIPROCAL_PI64 = 1.0 / PI64;

//! Degrees to radians; node rotations are converted with exactly this factor.
constexpr f32 DEGTORAD = 0.017453292f;
constexpr f32 RADTODEG = 180.0f / PI;
constexpr f64 DEGTORAD64 = PI64 / 180.0;
constexpr f64 RADTODEG64 = 180.0 / PI64;

inline f32 radToDeg(f32 radians) { return RADTODEG * radians; }
inline f64 radToDeg(f64 radians) { return RADTODEG64 * radians; }
inline f32 degToRad(f32 degrees) { return DEGTORAD * degrees; }
inline f64 degToRad(f64 degrees) { return DEGTORAD64 * degrees; }

template <class T>
inline const T& min_(const T& a, const T& b)
{
	return a < b ? a : b;
}

template <class T>
inline const T& min_(const T& a, const T& b, const T& c)
{
	return a < b ? min_(a, c) : min_(b, c);
}

template <class T>
inline const T& max_(const T& a, const T& b)
{
	return a < b ? b : a;
}

template <class T>
inline const T& max_(const T& a, const T& b, const T& c)
{
	return a < b ? max_(b, c) : max_(a, c);
}

template <class T>
inline T abs_(const T& a)
{
	return a < T(0) ? -a : a;
}

//! Returns value limited to [low, high].
template <class T>
inline const T& clamp(const T& value, const T& low, const T& high)
{
	return min_(max_(value, low), high);
}

//! Linear interpolation: a at t = 0, b at t = 1.
template <class T>
inline T lerp(const T& a, const T& b, const f32 t)
{
	return (T)(a * (1.f - t)) + (b * t);
}

inline bool equals(const f64 a, const f64 b, const f64 tolerance = ROUNDING_ERROR_f64)
{
	return (a + tolerance >= b) && (a - tolerance <= b);
}

inline bool equals(const f32 a, const f32 b, const f32 tolerance = ROUNDING_ERROR_f32)
{
	return (a + tolerance >= b) && (a - tolerance <= b);
}

inline bool equals(const s32 a, const s32 b, const s32 tolerance = ROUNDING_ERROR_S32)
{
	// In 64 bits so that values near the limits cannot overflow.
	const s64 d = (s64)a - (s64)b;
	return d <= tolerance && -d <= tolerance;
}

inline bool equals(const u32 a, const u32 b, const s32 tolerance = ROUNDING_ERROR_S32)
{
	const s64 d = (s64)a - (s64)b;
	return d <= tolerance && -d <= tolerance;
}

inline bool iszero(const f64 a, const f64 tolerance = ROUNDING_ERROR_f64)
{
	return std::fabs(a) <= tolerance;
}

inline bool iszero(const f32 a, const f32 tolerance = ROUNDING_ERROR_f32)
{
	return std::fabs(a) <= tolerance;
}

inline bool isnotzero(const f32 a, const f32 tolerance = ROUNDING_ERROR_f32)
{
	return std::fabs(a) > tolerance;
}

inline bool iszero(const s32 a, const s32 tolerance = 0)
{
	const s64 v = a;
	return (v < 0 ? -v : v) <= tolerance;
}

inline bool iszero(const u32 a, const u32 tolerance = 0)
{
	return a <= tolerance;
}

//! Rounds half away from zero.
inline f32 round_(f32 x)
{
	return std::floor(x + 0.5f);
}

//! A floating-point value as an integer in [low, high]: truncated toward
//! zero, values outside the range (infinities too) give the nearer end, and
//! NaN gives `nanValue`. Converting an out-of-range float with a plain cast is
//! undefined, so every conversion of outside numbers goes through here.
inline s32 clampToInt(f64 value, s32 low, s32 high, s32 nanValue = 0)
{
	if (std::isnan(value))
		return nanValue;
	if (value <= static_cast<f64>(low))
		return low;
	if (value >= static_cast<f64>(high))
		return high;
	return static_cast<s32>(value);
}

inline s32 round32(f32 x)
{
	return (s32)round_(x);
}

inline s32 floor32(f32 x)
{
	return (s32)std::floor(x);
}

inline s32 ceil32(f32 x)
{
	return (s32)std::ceil(x);
}

inline f32 fract(f32 x)
{
	return x - std::floor(x);
}

inline f32 squareroot(const f32 f) { return std::sqrt(f); }
inline f64 squareroot(const f64 f) { return std::sqrt(f); }
inline s32 squareroot(const s32 f) { return (s32)std::sqrt((f32)f); }

inline f32 reciprocal_squareroot(const f32 f) { return 1.f / std::sqrt(f); }
inline f64 reciprocal_squareroot(const f64 f) { return 1.0 / std::sqrt(f); }

//! 1/f; returns 0 for a zero argument instead of dividing by zero.
inline f32 reciprocal(const f32 f)
{
	return f == 0.f ? 0.f : 1.f / f;
}

inline f64 reciprocal(const f64 f)
{
	return f == 0.0 ? 0.0 : 1.0 / f;
}

} // namespace core
} // namespace orv
