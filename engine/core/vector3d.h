// Three-component vector: positions, directions, Euler rotations (degrees) and scales.
#pragma once

#include "engine/core/orvMath.h"

namespace orv
{
namespace core
{
template <class T>
class vector3d
{
public:
	vector3d() : X(0), Y(0), Z(0) {}
	vector3d(T nx, T ny, T nz) : X(nx), Y(ny), Z(nz) {}
	explicit vector3d(T n) : X(n), Y(n), Z(n) {}

	vector3d<T> operator-() const { return vector3d<T>(-X, -Y, -Z); }

	vector3d<T> operator+(const vector3d<T>& o) const { return vector3d<T>(X + o.X, Y + o.Y, Z + o.Z); }
	vector3d<T>& operator+=(const vector3d<T>& o) { X += o.X; Y += o.Y; Z += o.Z; return *this; }
	vector3d<T> operator+(const T v) const { return vector3d<T>(X + v, Y + v, Z + v); }
	vector3d<T>& operator+=(const T v) { X += v; Y += v; Z += v; return *this; }

	vector3d<T> operator-(const vector3d<T>& o) const { return vector3d<T>(X - o.X, Y - o.Y, Z - o.Z); }
	vector3d<T>& operator-=(const vector3d<T>& o) { X -= o.X; Y -= o.Y; Z -= o.Z; return *this; }
	vector3d<T> operator-(const T v) const { return vector3d<T>(X - v, Y - v, Z - v); }
	vector3d<T>& operator-=(const T v) { X -= v; Y -= v; Z -= v; return *this; }

	vector3d<T> operator*(const vector3d<T>& o) const { return vector3d<T>(X * o.X, Y * o.Y, Z * o.Z); }
	vector3d<T>& operator*=(const vector3d<T>& o) { X *= o.X; Y *= o.Y; Z *= o.Z; return *this; }
	vector3d<T> operator*(const T v) const { return vector3d<T>(X * v, Y * v, Z * v); }
	vector3d<T>& operator*=(const T v) { X *= v; Y *= v; Z *= v; return *this; }

	vector3d<T> operator/(const vector3d<T>& o) const { return vector3d<T>(X / o.X, Y / o.Y, Z / o.Z); }
	vector3d<T>& operator/=(const vector3d<T>& o) { X /= o.X; Y /= o.Y; Z /= o.Z; return *this; }
	vector3d<T> operator/(const T v) const { return vector3d<T>(X / v, Y / v, Z / v); }
	vector3d<T>& operator/=(const T v) { X /= v; Y /= v; Z /= v; return *this; }

	//! Orders by X, then Y, then Z, treating components within tolerance as equal; used for sorting.
	bool operator<(const vector3d<T>& o) const
	{
		return (X < o.X && !core::equals(X, o.X)) ||
			(core::equals(X, o.X) && Y < o.Y && !core::equals(Y, o.Y)) ||
			(core::equals(X, o.X) && core::equals(Y, o.Y) && Z < o.Z && !core::equals(Z, o.Z));
	}
	bool operator<=(const vector3d<T>& o) const { return !(o < *this); }
	bool operator>(const vector3d<T>& o) const { return o < *this; }
	bool operator>=(const vector3d<T>& o) const { return !(*this < o); }

	//! Componentwise comparison within the float tolerance.
	bool operator==(const vector3d<T>& o) const { return equals(o); }
	bool operator!=(const vector3d<T>& o) const { return !equals(o); }

	bool equals(const vector3d<T>& o, const T tolerance = (T)ROUNDING_ERROR_f32) const
	{
		return core::equals(X, o.X, tolerance) && core::equals(Y, o.Y, tolerance) &&
			core::equals(Z, o.Z, tolerance);
	}

	vector3d<T>& set(const T nx, const T ny, const T nz) { X = nx; Y = ny; Z = nz; return *this; }
	vector3d<T>& set(const vector3d<T>& p) { X = p.X; Y = p.Y; Z = p.Z; return *this; }

	T getLength() const { return core::squareroot(X * X + Y * Y + Z * Z); }
	T getLengthSQ() const { return X * X + Y * Y + Z * Z; }

	T dotProduct(const vector3d<T>& o) const { return X * o.X + Y * o.Y + Z * o.Z; }

	vector3d<T> crossProduct(const vector3d<T>& p) const
	{
		return vector3d<T>(Y * p.Z - Z * p.Y, Z * p.X - X * p.Z, X * p.Y - Y * p.X);
	}

	T getDistanceFrom(const vector3d<T>& o) const { return (*this - o).getLength(); }
	T getDistanceFromSQ(const vector3d<T>& o) const { return (*this - o).getLengthSQ(); }

	//! True when this point is no farther from either end than the ends are from each other
	//! (assumes the point lies on the line through begin and end).
	bool isBetweenPoints(const vector3d<T>& begin, const vector3d<T>& end) const
	{
		const T f = (end - begin).getLengthSQ();
		return getDistanceFromSQ(begin) <= f && getDistanceFromSQ(end) <= f;
	}

	//! Scales to length 1; a zero vector stays zero.
	vector3d<T>& normalize()
	{
		f64 length = (f64)X * X + (f64)Y * Y + (f64)Z * Z;
		if (length == 0)
			return *this;
		length = core::reciprocal_squareroot(length);
		X = (T)(X * length);
		Y = (T)(Y * length);
		Z = (T)(Z * length);
		return *this;
	}

	vector3d<T>& setLength(T newlength)
	{
		normalize();
		return (*this *= newlength);
	}

	vector3d<T>& invert()
	{
		X *= -1;
		Y *= -1;
		Z *= -1;
		return *this;
	}

	//! Rotates around the Y axis through center by degrees (X toward Z).
	void rotateXZBy(f64 degrees, const vector3d<T>& center = vector3d<T>())
	{
		degrees *= DEGTORAD64;
		const f64 cs = std::cos(degrees);
		const f64 sn = std::sin(degrees);
		X -= center.X;
		Z -= center.Z;
		set((T)(X * cs - Z * sn), Y, (T)(X * sn + Z * cs));
		X += center.X;
		Z += center.Z;
	}

	//! Rotates around the Z axis through center by degrees (X toward Y).
	void rotateXYBy(f64 degrees, const vector3d<T>& center = vector3d<T>())
	{
		degrees *= DEGTORAD64;
		const f64 cs = std::cos(degrees);
		const f64 sn = std::sin(degrees);
		X -= center.X;
		Y -= center.Y;
		set((T)(X * cs - Y * sn), (T)(X * sn + Y * cs), Z);
		X += center.X;
		Y += center.Y;
	}

	//! Rotates around the X axis through center by degrees (Y toward Z).
	void rotateYZBy(f64 degrees, const vector3d<T>& center = vector3d<T>())
	{
		degrees *= DEGTORAD64;
		const f64 cs = std::cos(degrees);
		const f64 sn = std::sin(degrees);
		Z -= center.Z;
		Y -= center.Y;
		set(X, (T)(Y * cs - Z * sn), (T)(Y * sn + Z * cs));
		Z += center.Z;
		Y += center.Y;
	}

	//! other at d = 0, this at d = 1.
	vector3d<T> getInterpolated(const vector3d<T>& other, f64 d) const
	{
		const f64 inv = 1.0 - d;
		return vector3d<T>((T)(other.X * inv + X * d), (T)(other.Y * inv + Y * d),
			(T)(other.Z * inv + Z * d));
	}

	//! Quadratic (Bezier) interpolation through this, v2 and v3 over d in 0..1.
	vector3d<T> getInterpolated_quadratic(const vector3d<T>& v2, const vector3d<T>& v3, f64 d) const
	{
		const f64 inv = 1.0 - d;
		const f64 mul0 = inv * inv;
		const f64 mul1 = 2.0 * d * inv;
		const f64 mul2 = d * d;
		return vector3d<T>((T)(X * mul0 + v2.X * mul1 + v3.X * mul2),
			(T)(Y * mul0 + v2.Y * mul1 + v3.Y * mul2),
			(T)(Z * mul0 + v2.Z * mul1 + v3.Z * mul2));
	}

	//! Sets this to b + (a - b) * d: b at d = 0, a at d = 1.
	vector3d<T>& interpolate(const vector3d<T>& a, const vector3d<T>& b, f64 d)
	{
		X = (T)((f64)b.X + (((f64)a.X - (f64)b.X) * d));
		Y = (T)((f64)b.Y + (((f64)a.Y - (f64)b.Y) * d));
		Z = (T)((f64)b.Z + (((f64)a.Z - (f64)b.Z) * d));
		return *this;
	}

	//! Euler rotation in degrees (X pitch, Y yaw, Z = 0) that turns the +Z axis to point along
	//! this vector. Both angles lie in [0, 360).
	vector3d<T> getHorizontalAngle() const
	{
		vector3d<T> angle;
		const f64 tmp = std::atan2((f64)X, (f64)Z) * RADTODEG64;
		angle.Y = (T)tmp;
		if (angle.Y < 0)
			angle.Y += 360;
		if (angle.Y >= 360)
			angle.Y -= 360;

		const f64 z1 = std::sqrt((f64)X * X + (f64)Z * Z);
		angle.X = (T)(std::atan2(z1, (f64)Y) * RADTODEG64 - 90.0);
		if (angle.X < 0)
			angle.X += 360;
		if (angle.X >= 360)
			angle.X -= 360;
		return angle;
	}

	//! Spherical angles in degrees: X is the angle from the +Y axis (0..180),
	//! Y the angle in the XZ plane measured from +X toward +Z. Z is 0.
	vector3d<T> getSphericalCoordinateAngles() const
	{
		vector3d<T> angle;
		const f64 length = (f64)X * X + (f64)Y * Y + (f64)Z * Z;
		if (length != 0)
		{
			if (X != 0)
				angle.Y = (T)(std::atan2((f64)Z, (f64)X) * RADTODEG64);
			else if (Z < 0)
				angle.Y = 180;
			angle.X = (T)(std::acos(core::clamp((f64)Y / std::sqrt(length), -1.0, 1.0)) * RADTODEG64);
		}
		return angle;
	}

	//! Treats this as Euler angles in degrees and rotates forwards by them, using the same
	//! rotation as CMatrix4::setRotationDegrees.
	vector3d<T> rotationToDirection(const vector3d<T>& forwards = vector3d<T>(0, 0, 1)) const
	{
		const f64 cr = std::cos(DEGTORAD64 * X);
		const f64 sr = std::sin(DEGTORAD64 * X);
		const f64 cp = std::cos(DEGTORAD64 * Y);
		const f64 sp = std::sin(DEGTORAD64 * Y);
		const f64 cy = std::cos(DEGTORAD64 * Z);
		const f64 sy = std::sin(DEGTORAD64 * Z);
		const f64 srsp = sr * sp;
		const f64 crsp = cr * sp;
		const f64 m[] = {cp * cy, cp * sy, -sp,
			srsp * cy - cr * sy, srsp * sy + cr * cy, sr * cp,
			crsp * cy + sr * sy, crsp * sy - sr * cy, cr * cp};
		return vector3d<T>((T)(forwards.X * m[0] + forwards.Y * m[3] + forwards.Z * m[6]),
			(T)(forwards.X * m[1] + forwards.Y * m[4] + forwards.Z * m[7]),
			(T)(forwards.X * m[2] + forwards.Y * m[5] + forwards.Z * m[8]));
	}

	//! Writes X, Y, Z, 0.
	void getAs4Values(T* array) const
	{
		array[0] = X;
		array[1] = Y;
		array[2] = Z;
		array[3] = 0;
	}

	void getAs3Values(T* array) const
	{
		array[0] = X;
		array[1] = Y;
		array[2] = Z;
	}

	T X;
	T Y;
	T Z;
};

template <class S, class T>
vector3d<T> operator*(const S scalar, const vector3d<T>& v)
{
	return v * (T)scalar;
}

using vector3df = vector3d<f32>;
using vector3di = vector3d<s32>;

} // namespace core
} // namespace orv
