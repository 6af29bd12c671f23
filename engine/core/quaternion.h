// Rotation quaternion (X, Y, Z vector part, W scalar part).
//
// Its rotation agrees with CMatrix4: set(x, y, z) from Euler radians gives the same rotation as
// CMatrix4::setRotationRadians(x, y, z), getMatrix builds exactly that matrix, and a * b
// applies b first, like the matrix product (getMatrix(a * b) == a.getMatrix() * b.getMatrix()).
#pragma once

#include "engine/core/matrix4.h"
#include "engine/core/orvMath.h"
#include "engine/core/vector3d.h"

namespace orv
{
namespace core
{
class quaternion
{
public:
	//! The identity rotation.
	quaternion() : X(0.0f), Y(0.0f), Z(0.0f), W(1.0f) {}
	quaternion(f32 x, f32 y, f32 z, f32 w) : X(x), Y(y), Z(z), W(w) {}
	//! From Euler angles in radians.
	quaternion(f32 x, f32 y, f32 z) { set(x, y, z); }
	explicit quaternion(const vector3df& vec) { set(vec.X, vec.Y, vec.Z); }
	//! From the rotation part of a matrix.
	explicit quaternion(const matrix4& mat) { (*this) = mat; }

	//! Exact componentwise comparison.
	bool operator==(const quaternion& other) const
	{
		return X == other.X && Y == other.Y && Z == other.Z && W == other.W;
	}
	bool operator!=(const quaternion& other) const { return !(*this == other); }

	//! Sets this to the rotation part of m (scale must be 1).
	quaternion& operator=(const matrix4& m)
	{
		const f32 trace = m[0] + m[5] + m[10];
		if (trace > 0.0f)
		{
			const f32 scale = std::sqrt(trace + 1.0f) * 2.0f;
			X = (m[6] - m[9]) / scale;
			Y = (m[8] - m[2]) / scale;
			Z = (m[1] - m[4]) / scale;
			W = 0.25f * scale;
		}
		else if (m[0] > m[5] && m[0] > m[10])
		{
			const f32 scale = std::sqrt(1.0f + m[0] - m[5] - m[10]) * 2.0f;
			X = 0.25f * scale;
			Y = (m[4] + m[1]) / scale;
			Z = (m[2] + m[8]) / scale;
			W = (m[6] - m[9]) / scale;
		}
		else if (m[5] > m[10])
		{
			const f32 scale = std::sqrt(1.0f + m[5] - m[0] - m[10]) * 2.0f;
			X = (m[4] + m[1]) / scale;
			Y = 0.25f * scale;
			Z = (m[9] + m[6]) / scale;
			W = (m[8] - m[2]) / scale;
		}
		else
		{
			const f32 scale = std::sqrt(1.0f + m[10] - m[0] - m[5]) * 2.0f;
			X = (m[8] + m[2]) / scale;
			Y = (m[9] + m[6]) / scale;
			Z = 0.25f * scale;
			W = (m[1] - m[4]) / scale;
		}
		return normalize();
	}

	quaternion operator+(const quaternion& b) const { return quaternion(X + b.X, Y + b.Y, Z + b.Z, W + b.W); }

	//! Composition: the result applies other first, then this.
	quaternion operator*(const quaternion& other) const
	{
		quaternion tmp;
		tmp.W = W * other.W - X * other.X - Y * other.Y - Z * other.Z;
		tmp.X = W * other.X + X * other.W + Y * other.Z - Z * other.Y;
		tmp.Y = W * other.Y + Y * other.W + Z * other.X - X * other.Z;
		tmp.Z = W * other.Z + Z * other.W + X * other.Y - Y * other.X;
		return tmp;
	}

	quaternion& operator*=(const quaternion& other) { return (*this = (*this) * other); }

	quaternion operator*(f32 s) const { return quaternion(s * X, s * Y, s * Z, s * W); }
	quaternion& operator*=(f32 s)
	{
		X *= s;
		Y *= s;
		Z *= s;
		W *= s;
		return *this;
	}

	//! Rotates a vector.
	vector3df operator*(const vector3df& v) const
	{
		const vector3df qvec(X, Y, Z);
		vector3df uv = qvec.crossProduct(v);
		vector3df uuv = qvec.crossProduct(uv);
		uv *= (2.0f * W);
		uuv *= 2.0f;
		return v + uv + uuv;
	}

	f32 dotProduct(const quaternion& q2) const { return X * q2.X + Y * q2.Y + Z * q2.Z + W * q2.W; }

	quaternion& set(f32 x, f32 y, f32 z, f32 w)
	{
		X = x;
		Y = y;
		Z = z;
		W = w;
		return *this;
	}

	//! From Euler angles in radians (rotation about X first, then Y, then Z).
	quaternion& set(f32 x, f32 y, f32 z)
	{
		f64 angle = x * 0.5;
		const f64 sr = std::sin(angle);
		const f64 cr = std::cos(angle);
		angle = y * 0.5;
		const f64 sp = std::sin(angle);
		const f64 cp = std::cos(angle);
		angle = z * 0.5;
		const f64 sy = std::sin(angle);
		const f64 cy = std::cos(angle);

		const f64 cpcy = cp * cy;
		const f64 spcy = sp * cy;
		const f64 cpsy = cp * sy;
		const f64 spsy = sp * sy;

		X = (f32)(sr * cpcy - cr * spsy);
		Y = (f32)(cr * spcy + sr * cpsy);
		Z = (f32)(cr * cpsy - sr * spcy);
		W = (f32)(cr * cpcy + sr * spsy);
		return normalize();
	}

	quaternion& set(const vector3df& vec) { return set(vec.X, vec.Y, vec.Z); }
	quaternion& set(const quaternion& quat) { return (*this = quat); }

	bool equals(const quaternion& other, const f32 tolerance = ROUNDING_ERROR_f32) const
	{
		return core::equals(X, other.X, tolerance) && core::equals(Y, other.Y, tolerance) &&
			core::equals(Z, other.Z, tolerance) && core::equals(W, other.W, tolerance);
	}

	//! Scales to unit length; a zero quaternion is left as it is.
	quaternion& normalize()
	{
		const f32 n = X * X + Y * Y + Z * Z + W * W;
		if (n == 1.0f || n == 0.0f)
			return *this;
		return (*this *= core::reciprocal_squareroot(n));
	}

	//! Rotation matrix, the same one CMatrix4::setRotationRadians builds for the Euler angles
	//! of this quaternion.
	matrix4 getMatrix() const
	{
		matrix4 m(matrix4::EM4CONST_NOTHING);
		getMatrix(m);
		return m;
	}

	//! Rotation matrix with translation center.
	void getMatrix(matrix4& dest, const vector3df& center = vector3df()) const
	{
		dest[0] = 1.0f - 2.0f * Y * Y - 2.0f * Z * Z;
		dest[1] = 2.0f * X * Y + 2.0f * Z * W;
		dest[2] = 2.0f * X * Z - 2.0f * Y * W;
		dest[3] = 0.0f;

		dest[4] = 2.0f * X * Y - 2.0f * Z * W;
		dest[5] = 1.0f - 2.0f * X * X - 2.0f * Z * Z;
		dest[6] = 2.0f * Z * Y + 2.0f * X * W;
		dest[7] = 0.0f;

		dest[8] = 2.0f * X * Z + 2.0f * Y * W;
		dest[9] = 2.0f * Z * Y - 2.0f * X * W;
		dest[10] = 1.0f - 2.0f * X * X - 2.0f * Y * Y;
		dest[11] = 0.0f;

		dest[12] = center.X;
		dest[13] = center.Y;
		dest[14] = center.Z;
		dest[15] = 1.0f;
		dest.setDefinitelyIdentityMatrix(false);
	}

	//! The transpose of getMatrix (the inverse rotation); skinned-mesh animation builds its
	//! joint rotations with this form. Translation is zero.
	void getMatrix_transposed(matrix4& dest) const
	{
		dest[0] = 1.0f - 2.0f * Y * Y - 2.0f * Z * Z;
		dest[4] = 2.0f * X * Y + 2.0f * Z * W;
		dest[8] = 2.0f * X * Z - 2.0f * Y * W;
		dest[12] = 0.0f;

		dest[1] = 2.0f * X * Y - 2.0f * Z * W;
		dest[5] = 1.0f - 2.0f * X * X - 2.0f * Z * Z;
		dest[9] = 2.0f * Z * Y + 2.0f * X * W;
		dest[13] = 0.0f;

		dest[2] = 2.0f * X * Z + 2.0f * Y * W;
		dest[6] = 2.0f * Z * Y - 2.0f * X * W;
		dest[10] = 1.0f - 2.0f * X * X - 2.0f * Y * Y;
		dest[14] = 0.0f;

		dest[3] = 0.0f;
		dest[7] = 0.0f;
		dest[11] = 0.0f;
		dest[15] = 1.0f;
		dest.setDefinitelyIdentityMatrix(false);
	}

	//! Inverts a unit quaternion (conjugate).
	quaternion& makeInverse()
	{
		X = -X;
		Y = -Y;
		Z = -Z;
		return *this;
	}

	//! Componentwise linear blend q1 * (1 - time) + q2 * time, not normalised.
	quaternion& lerp(quaternion q1, quaternion q2, f32 time)
	{
		const f32 scale = 1.0f - time;
		return (*this = (q1 * scale) + (q2 * time));
	}

	//! Spherical interpolation from q1 (time 0) to q2 (time 1). With d = q1 · q2 (q1 negated
	//! when d < 0 so that the short way is taken): when 1 - d >= threshold, the weights are
	//! sin((1 - t)θ) / sin θ and sin(tθ) / sin θ with θ = acos d; otherwise 1 - t and t.
	//! The result is not normalised.
	quaternion& slerp(quaternion q1, quaternion q2, f32 time, f32 threshold = 0.05f)
	{
		f32 angle = q1.dotProduct(q2);
		if (angle < 0.0f)
		{
			q1 *= -1.0f;
			angle *= -1.0f;
		}

		if (1.0f - angle >= threshold)
		{
			const f32 theta = std::acos(core::clamp(angle, -1.0f, 1.0f));
			const f32 invsintheta = core::reciprocal(std::sin(theta));
			const f32 scale = std::sin(theta * (1.0f - time)) * invsintheta;
			const f32 invscale = std::sin(theta * time) * invsintheta;
			return (*this = (q1 * scale) + (q2 * invscale));
		}
		return lerp(q1, q2, time);
	}

	//! Rotation by angle radians around the unit vector axis.
	quaternion& fromAngleAxis(f32 angle, const vector3df& axis)
	{
		const f32 fHalfAngle = 0.5f * angle;
		const f32 fSin = std::sin(fHalfAngle);
		W = std::cos(fHalfAngle);
		X = fSin * axis.X;
		Y = fSin * axis.Y;
		Z = fSin * axis.Z;
		return *this;
	}

	//! Angle in radians (0..2π) and unit axis; a rotation by 0 gives angle 0 and axis (0, 1, 0).
	void toAngleAxis(f32& angle, vector3df& axis) const
	{
		const f32 scale = std::sqrt(X * X + Y * Y + Z * Z);
		if (core::iszero(scale) || W > 1.0f || W < -1.0f)
		{
			angle = 0.0f;
			axis.X = 0.0f;
			axis.Y = 1.0f;
			axis.Z = 0.0f;
		}
		else
		{
			const f32 invscale = core::reciprocal(scale);
			angle = 2.0f * std::acos(W);
			axis.X = X * invscale;
			axis.Y = Y * invscale;
			axis.Z = Z * invscale;
		}
	}

	//! Euler angles in radians (x, y, z) with setRotationRadians(euler) giving this rotation.
	//! At y = ±90 degrees only x - z (x + z) is defined; x is then 0.
	void toEuler(vector3df& euler) const
	{
		const f64 sqw = (f64)W * W;
		const f64 sqx = (f64)X * X;
		const f64 sqy = (f64)Y * Y;
		const f64 sqz = (f64)Z * Z;
		const f64 test = 2.0 * ((f64)Y * W - (f64)X * Z);

		if (core::equals(test, 1.0, 0.000001))
		{
			euler.Z = (f32)(-2.0 * std::atan2((f64)X, (f64)W));
			euler.X = 0;
			euler.Y = (f32)(PI64 / 2.0);
		}
		else if (core::equals(test, -1.0, 0.000001))
		{
			euler.Z = (f32)(2.0 * std::atan2((f64)X, (f64)W));
			euler.X = 0;
			euler.Y = (f32)(PI64 / -2.0);
		}
		else
		{
			euler.Z = (f32)std::atan2(2.0 * ((f64)X * Y + (f64)Z * W), (sqx - sqy - sqz + sqw));
			euler.X = (f32)std::atan2(2.0 * ((f64)Y * Z + (f64)X * W), (-sqx - sqy + sqz + sqw));
			euler.Y = (f32)std::asin(core::clamp(test, -1.0, 1.0));
		}
	}

	quaternion& makeIdentity()
	{
		W = 1.f;
		X = 0.f;
		Y = 0.f;
		Z = 0.f;
		return *this;
	}

	//! Shortest rotation that turns direction from into direction to.
	quaternion& rotationFromTo(const vector3df& from, const vector3df& to)
	{
		vector3df v0 = from;
		vector3df v1 = to;
		v0.normalize();
		v1.normalize();

		const f32 d = v0.dotProduct(v1);
		if (d >= 1.0f - ROUNDING_ERROR_f32)
			return makeIdentity();

		if (d <= -1.0f + ROUNDING_ERROR_f32)
		{
			// Opposite directions: half turn around any axis perpendicular to from.
			vector3df axis = vector3df(1.0f, 0.f, 0.f).crossProduct(v0);
			if (axis.getLengthSQ() < 0.01f)
				axis = vector3df(0.f, 1.f, 0.f).crossProduct(v0);
			axis.normalize();
			return set(axis.X, axis.Y, axis.Z, 0.f);
		}

		const f32 s = std::sqrt((1 + d) * 2);
		const f32 invs = 1.f / s;
		const vector3df c = v0.crossProduct(v1) * invs;
		set(c.X, c.Y, c.Z, s * 0.5f);
		return normalize();
	}

	f32 X;
	f32 Y;
	f32 Z;
	f32 W;
};

} // namespace core
} // namespace orv
