// Two-component vector used for screen positions, texture coordinates and 2D geometry.
#pragma once

#include "engine/core/orvMath.h"

namespace orv
{
namespace core
{
// Value type whose operators all work componentwise, including * and /, which multiply and divide
// X by X and Y by Y rather than forming dot or cross products.
template <class T>
class vector2d
{
public:
	vector2d() : X(0), Y(0) {}
	vector2d(T nx, T ny) : X(nx), Y(ny) {}
	explicit vector2d(T n) : X(n), Y(n) {}

	vector2d<T> operator-() const { return vector2d<T>(-X, -Y); }

	vector2d<T> operator+(const vector2d<T>& o) const { return vector2d<T>(X + o.X, Y + o.Y); }
	vector2d<T>& operator+=(const vector2d<T>& o) { X += o.X; Y += o.Y; return *this; }
	vector2d<T> operator+(const T v) const { return vector2d<T>(X + v, Y + v); }
	vector2d<T>& operator+=(const T v) { X += v; Y += v; return *this; }

	vector2d<T> operator-(const vector2d<T>& o) const { return vector2d<T>(X - o.X, Y - o.Y); }
	vector2d<T>& operator-=(const vector2d<T>& o) { X -= o.X; Y -= o.Y; return *this; }
	vector2d<T> operator-(const T v) const { return vector2d<T>(X - v, Y - v); }
	vector2d<T>& operator-=(const T v) { X -= v; Y -= v; return *this; }

	vector2d<T> operator*(const vector2d<T>& o) const { return vector2d<T>(X * o.X, Y * o.Y); }
	vector2d<T>& operator*=(const vector2d<T>& o) { X *= o.X; Y *= o.Y; return *this; }
	vector2d<T> operator*(const T v) const { return vector2d<T>(X * v, Y * v); }
	vector2d<T>& operator*=(const T v) { X *= v; Y *= v; return *this; }

	vector2d<T> operator/(const vector2d<T>& o) const { return vector2d<T>(X / o.X, Y / o.Y); }
	vector2d<T>& operator/=(const vector2d<T>& o) { X /= o.X; Y /= o.Y; return *this; }
	vector2d<T> operator/(const T v) const { return vector2d<T>(X / v, Y / v); }
	vector2d<T>& operator/=(const T v) { X /= v; Y /= v; return *this; }

	//! Orders by X, then Y (tolerant for floats); used for sorting.
	bool operator<(const vector2d<T>& o) const
	{
		// X decides the order unless core::equals counts the two X values as equal; only then does
		// Y decide. Two vectors equal within tolerance are neither less nor greater. Example:
		// (1,5) < (2,0) holds because X decides, whatever Y is.
		return (X < o.X && !core::equals(X, o.X)) ||
			(core::equals(X, o.X) && Y < o.Y && !core::equals(Y, o.Y));
	}
	// Built from the negated, reversed operator<, so vectors that are equal within tolerance are
	// both <= and >= each other.
	bool operator<=(const vector2d<T>& o) const { return !(o < *this); }
	bool operator>(const vector2d<T>& o) const { return o < *this; }
	bool operator>=(const vector2d<T>& o) const { return !(*this < o); }

	bool operator==(const vector2d<T>& o) const { return equals(o); }
	bool operator!=(const vector2d<T>& o) const { return !equals(o); }

	bool equals(const vector2d<T>& o) const
	{
		return core::equals(X, o.X) && core::equals(Y, o.Y);
	}

	vector2d<T>& set(T nx, T ny) { X = nx; Y = ny; return *this; }
	vector2d<T>& set(const vector2d<T>& p) { X = p.X; Y = p.Y; return *this; }

	T getLength() const { return core::squareroot(X * X + Y * Y); }
	T getLengthSQ() const { return X * X + Y * Y; }
	T dotProduct(const vector2d<T>& o) const { return X * o.X + Y * o.Y; }

	T getDistanceFrom(const vector2d<T>& o) const { return (*this - o).getLength(); }
	T getDistanceFromSQ(const vector2d<T>& o) const { return (*this - o).getLengthSQ(); }

	//! Rotates counter-clockwise by degrees around center.
	vector2d<T>& rotateBy(f64 degrees, const vector2d<T>& center = vector2d<T>())
	{
		// Moves the point so that center is the origin, rotates it, then moves it back. Example:
		// (1,0) by 90 degrees around the origin gives cs ≈ 6e-17 and sn = 1, so the result is
		// (0,1) even after the cast to an integer T.
		degrees *= DEGTORAD64;
		const f64 cs = std::cos(degrees);
		const f64 sn = std::sin(degrees);
		X -= center.X;
		Y -= center.Y;
		set((T)(X * cs - Y * sn), (T)(X * sn + Y * cs));
		X += center.X;
		Y += center.Y;
		return *this;
	}

	//! Scales to length 1; a zero vector stays zero.
	vector2d<T>& normalize()
	{
		// Squares in f64, so integer components do not overflow here. The zero test avoids the
		// reciprocal square root of zero. For integer T the cast truncates: (3,4) becomes (0,0),
		// since 0.6 and 0.8 both round down to 0.
		f64 length = (f64)X * X + (f64)Y * Y;
		if (length == 0)
			return *this;
		length = core::reciprocal_squareroot(length);
		X = (T)(X * length);
		Y = (T)(Y * length);
		return *this;
	}

	//! Angle in degrees, counter-clockwise from the positive X axis, 0..360.
	f64 getAngleTrig() const
	{
		// The axis cases are handled first so that atan never divides by zero. Example: (-1,1)
		// takes the Y > 0, X < 0 branch and gives 180 - 45 = 135.
		if (Y == 0)
			return X < 0 ? 180 : 0;
		if (X == 0)
			return Y < 0 ? 270 : 90;
		if (Y > 0)
		{
			if (X > 0)
				return std::atan((f64)Y / (f64)X) * RADTODEG64;
			return 180.0 - std::atan((f64)Y / -(f64)X) * RADTODEG64;
		}
		if (X > 0)
			return 360.0 - std::atan(-(f64)Y / (f64)X) * RADTODEG64;
		return 180.0 + std::atan(-(f64)Y / -(f64)X) * RADTODEG64;
	}

	//! Angle in degrees, clockwise from the positive X axis (screen coordinates, y down), 0..360.
	f64 getAngle() const
	{
		if (Y == 0)
			return X < 0 ? 180 : 0;
		if (X == 0)
			return Y < 0 ? 90 : 270;
		// tmp is Y over the length, and the atan below yields the angle from the Y axis. Example:
		// (1,1) gives tmp ≈ 0.707, angle 45, result 315; (1,-1) gives angle -45, result 45.
		f64 tmp = core::clamp((f64)Y / std::sqrt((f64)(X * X + Y * Y)), -1.0, 1.0);
		const f64 angle = std::atan(core::squareroot(1 - tmp * tmp) / tmp) * RADTODEG64;
		if (X > 0 && Y > 0)
			return angle + 270;
		if (X > 0 && Y < 0)
			return angle + 90;
		if (X < 0 && Y < 0)
			return 90 - angle;
		return 270 - angle;
	}

	//! Angle between this and b in degrees, 0..180.
	f64 getAngleWith(const vector2d<T>& b) const
	{
		f64 tmp = (f64)(X * b.X + Y * b.Y);
		// A zero dot product returns 90 before the division, so a zero-length vector also yields
		// 90. The clamp keeps rounding from pushing acos outside ±1. Example: (1,0) with (1,1)
		// gives 1/√2, which is 45 degrees.
		if (tmp == 0.0)
			return 90.0;
		tmp = tmp / core::squareroot((f64)((X * X + Y * Y) * (b.X * b.X + b.Y * b.Y)));
		tmp = core::clamp(tmp, -1.0, 1.0);
		return std::acos(tmp) * RADTODEG64;
	}

	//! True when this point lies between begin and end, assuming the three are collinear.
	bool isBetweenPoints(const vector2d<T>& begin, const vector2d<T>& end) const
	{
		// X is tested unless begin and end share an X, as on a vertical line; then Y is tested.
		// Both bounds are inclusive and either order of the ends is accepted.
		if (begin.X != end.X)
			return (begin.X <= X && X <= end.X) || (begin.X >= X && X >= end.X);
		return (begin.Y <= Y && Y <= end.Y) || (begin.Y >= Y && Y >= end.Y);
	}

	//! other at d = 0, this at d = 1.
	vector2d<T> getInterpolated(const vector2d<T>& other, f64 d) const
	{
		// Example: this (4,8), other (0,0), d = 0.25 gives (1,2).
		const f64 inv = 1.0 - d;
		return vector2d<T>((T)(other.X * inv + X * d), (T)(other.Y * inv + Y * d));
	}

	//! Quadratic interpolation this, v2, v3 over d in 0..1.
	vector2d<T> getInterpolated_quadratic(const vector2d<T>& v2, const vector2d<T>& v3, f64 d) const
	{
		const f64 inv = 1.0 - d;
		// The three weights always sum to 1. At d = 0.5 they are 0.25, 0.5 and 0.25.
		const f64 mul0 = inv * inv;
		const f64 mul1 = 2.0 * d * inv;
		const f64 mul2 = d * d;
		return vector2d<T>((T)(X * mul0 + v2.X * mul1 + v3.X * mul2),
			(T)(Y * mul0 + v2.Y * mul1 + v3.Y * mul2));
	}

	//! Sets this to b + (a - b) * d: b at d = 0, a at d = 1.
	vector2d<T>& interpolate(const vector2d<T>& a, const vector2d<T>& b, f64 d)
	{
		X = (T)((f64)b.X + (((f64)a.X - (f64)b.X) * d));
		Y = (T)((f64)b.Y + (((f64)a.Y - (f64)b.Y) * d));
		return *this;
	}

	T X;
	T Y;
};

// The scalar is cast to T before multiplying, so 2.5 * vector2di(2,2) yields (4,4), not (5,5).
template <class S, class T>
vector2d<T> operator*(const S scalar, const vector2d<T>& v)
{
	return v * (T)scalar;
}

using vector2df = vector2d<f32>;
using vector2di = vector2d<s32>;

} // namespace core
} // namespace orv
