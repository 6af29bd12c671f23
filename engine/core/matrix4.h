// 4x4 transformation matrix.
//
// Conventions: left-handed, y up. Points are row vectors multiplied from the left, so a point p
// becomes x' = p.x*M[0] + p.y*M[4] + p.z*M[8] + M[12] (y' and z' alike with columns 1 and 2);
// elements 12..14 hold the translation. The product A * B applies B first, then A. Euler
// rotations are in degrees unless the operation name says radians.
#pragma once

#include "engine/core/aabbox3d.h"
#include "engine/core/orvMath.h"
#include "engine/core/plane3d.h"
#include "engine/core/rect.h"
#include "engine/core/vector2d.h"
#include "engine/core/vector3d.h"

#include <cstring>
#include <limits>

namespace orv
{
namespace core
{
template <class T>
class CMatrix4
{
public:
	//! How a matrix is initialised by the constructors.
	enum eConstructor
	{
		EM4CONST_NOTHING = 0,
		EM4CONST_COPY,
		EM4CONST_IDENTITY,
		EM4CONST_TRANSPOSED,
		EM4CONST_INVERSE,
		EM4CONST_INVERSE_TRANSPOSED
	};

	CMatrix4(eConstructor constructor = EM4CONST_IDENTITY) : definitelyIdentityMatrix(false)
	{
		if (constructor == EM4CONST_NOTHING)
			std::memset(M, 0, sizeof(M));
		else
			makeIdentity();
	}

	//! Copy of other, optionally transposed and/or inverted. A matrix that cannot be inverted
	//! yields all zeros.
	CMatrix4(const CMatrix4<T>& other, eConstructor constructor) : definitelyIdentityMatrix(false)
	{
		switch (constructor)
		{
		case EM4CONST_IDENTITY:
			makeIdentity();
			break;
		case EM4CONST_NOTHING:
			std::memset(M, 0, sizeof(M));
			break;
		case EM4CONST_COPY:
			*this = other;
			break;
		case EM4CONST_TRANSPOSED:
			other.getTransposed(*this);
			break;
		case EM4CONST_INVERSE:
			if (!other.getInverse(*this))
				std::memset(M, 0, sizeof(M));
			break;
		case EM4CONST_INVERSE_TRANSPOSED:
			if (!other.getInverse(*this))
				std::memset(M, 0, sizeof(M));
			else
				*this = getTransposed();
			break;
		}
	}

	CMatrix4(const CMatrix4<T>& other) = default;
	CMatrix4<T>& operator=(const CMatrix4<T>& other) = default;

	//! Element in row, column (row-major storage: M[row * 4 + col]).
	T& operator()(const s32 row, const s32 col)
	{
		definitelyIdentityMatrix = false;
		return M[row * 4 + col];
	}
	const T& operator()(const s32 row, const s32 col) const { return M[row * 4 + col]; }

	T& operator[](u32 index)
	{
		definitelyIdentityMatrix = false;
		return M[index];
	}
	const T& operator[](u32 index) const { return M[index]; }

	CMatrix4<T>& operator=(const T& scalar)
	{
		for (u32 i = 0; i < 16; ++i)
			M[i] = scalar;
		definitelyIdentityMatrix = false;
		return *this;
	}

	const T* pointer() const { return M; }
	T* pointer()
	{
		definitelyIdentityMatrix = false;
		return M;
	}

	//! Equal within tolerance in every element.
	bool equals(const CMatrix4<T>& other, const T tolerance = (T)ROUNDING_ERROR_f32) const
	{
		if (definitelyIdentityMatrix && other.definitelyIdentityMatrix)
			return true;
		for (u32 i = 0; i < 16; ++i)
			if (!core::equals(M[i], other.M[i], tolerance))
				return false;
		return true;
	}

	bool operator==(const CMatrix4<T>& other) const { return equals(other); }
	bool operator!=(const CMatrix4<T>& other) const { return !equals(other); }

	CMatrix4<T> operator+(const CMatrix4<T>& other) const
	{
		CMatrix4<T> temp(EM4CONST_NOTHING);
		for (u32 i = 0; i < 16; ++i)
			temp.M[i] = M[i] + other.M[i];
		return temp;
	}

	CMatrix4<T>& operator+=(const CMatrix4<T>& other)
	{
		for (u32 i = 0; i < 16; ++i)
			M[i] += other.M[i];
		definitelyIdentityMatrix = false;
		return *this;
	}

	CMatrix4<T> operator-(const CMatrix4<T>& other) const
	{
		CMatrix4<T> temp(EM4CONST_NOTHING);
		for (u32 i = 0; i < 16; ++i)
			temp.M[i] = M[i] - other.M[i];
		return temp;
	}

	CMatrix4<T>& operator-=(const CMatrix4<T>& other)
	{
		for (u32 i = 0; i < 16; ++i)
			M[i] -= other.M[i];
		definitelyIdentityMatrix = false;
		return *this;
	}

	CMatrix4<T> operator*(const T& scalar) const
	{
		CMatrix4<T> temp(EM4CONST_NOTHING);
		for (u32 i = 0; i < 16; ++i)
			temp.M[i] = M[i] * scalar;
		return temp;
	}

	CMatrix4<T>& operator*=(const T& scalar)
	{
		for (u32 i = 0; i < 16; ++i)
			M[i] *= scalar;
		definitelyIdentityMatrix = false;
		return *this;
	}

	//! this * other: the result applies other first, then this.
	CMatrix4<T> operator*(const CMatrix4<T>& other) const
	{
		if (isIdentity())
			return other;
		if (other.isIdentity())
			return *this;
		CMatrix4<T> result(EM4CONST_NOTHING);
		result.setbyproduct_nocheck(*this, other);
		return result;
	}

	//! this = this * other.
	CMatrix4<T>& operator*=(const CMatrix4<T>& other)
	{
		if (other.isIdentity())
			return *this;
		if (isIdentity())
			return (*this = other);
		const CMatrix4<T> temp(*this);
		return setbyproduct_nocheck(temp, other);
	}

	//! this = a * b, with the identity shortcuts.
	CMatrix4<T>& setbyproduct(const CMatrix4<T>& a, const CMatrix4<T>& b)
	{
		if (a.isIdentity())
			return (*this = b);
		if (b.isIdentity())
			return (*this = a);
		return setbyproduct_nocheck(a, b);
	}

	//! this = a * b. Must not alias this with a or b.
	CMatrix4<T>& setbyproduct_nocheck(const CMatrix4<T>& a, const CMatrix4<T>& b)
	{
		// Row vectors: p * (B stored) * (A stored) applies B first.
		for (u32 r = 0; r < 4; ++r)
			for (u32 c = 0; c < 4; ++c)
				M[r * 4 + c] = b.M[r * 4 + 0] * a.M[0 * 4 + c] + b.M[r * 4 + 1] * a.M[1 * 4 + c] +
					b.M[r * 4 + 2] * a.M[2 * 4 + c] + b.M[r * 4 + 3] * a.M[3 * 4 + c];
		definitelyIdentityMatrix = false;
		return *this;
	}

	CMatrix4<T>& makeIdentity()
	{
		std::memset(M, 0, sizeof(M));
		M[0] = M[5] = M[10] = M[15] = (T)1;
		definitelyIdentityMatrix = true;
		return *this;
	}

	//! True when the matrix is the identity within tolerance. The known-identity flag is
	//! checked first, so untouched matrices answer without comparing elements.
	bool isIdentity() const
	{
		if (definitelyIdentityMatrix)
			return true;
		for (u32 i = 0; i < 16; ++i)
		{
			const T expected = (i % 5 == 0) ? (T)1 : (T)0;
			if (!core::equals(M[i], expected))
				return false;
		}
		return true;
	}

	//! True when the upper 3x3 part is orthonormal (a pure rotation, maybe mirrored).
	bool isOrthogonal() const
	{
		T dp = M[0] * M[4] + M[1] * M[5] + M[2] * M[6] + M[3] * M[7];
		if (!iszero(dp))
			return false;
		dp = M[0] * M[8] + M[1] * M[9] + M[2] * M[10] + M[3] * M[11];
		if (!iszero(dp))
			return false;
		dp = M[0] * M[12] + M[1] * M[13] + M[2] * M[14] + M[3] * M[15];
		if (!iszero(dp))
			return false;
		dp = M[4] * M[8] + M[5] * M[9] + M[6] * M[10] + M[7] * M[11];
		if (!iszero(dp))
			return false;
		dp = M[4] * M[12] + M[5] * M[13] + M[6] * M[14] + M[7] * M[15];
		if (!iszero(dp))
			return false;
		dp = M[8] * M[12] + M[9] * M[13] + M[10] * M[14] + M[11] * M[15];
		return iszero(dp);
	}

	CMatrix4<T>& setTranslation(const vector3d<T>& translation)
	{
		M[12] = translation.X;
		M[13] = translation.Y;
		M[14] = translation.Z;
		definitelyIdentityMatrix = false;
		return *this;
	}

	vector3d<T> getTranslation() const { return vector3d<T>(M[12], M[13], M[14]); }

	CMatrix4<T>& setInverseTranslation(const vector3d<T>& translation)
	{
		M[12] = -translation.X;
		M[13] = -translation.Y;
		M[14] = -translation.Z;
		definitelyIdentityMatrix = false;
		return *this;
	}

	//! Sets the upper 3x3 part from Euler angles in radians (x, then y, then z), computed in
	//! double precision. Translation and the fourth column are left alone.
	CMatrix4<T>& setRotationRadians(const vector3d<T>& rotation)
	{
		const f64 cr = std::cos((f64)rotation.X);
		const f64 sr = std::sin((f64)rotation.X);
		const f64 cp = std::cos((f64)rotation.Y);
		const f64 sp = std::sin((f64)rotation.Y);
		const f64 cy = std::cos((f64)rotation.Z);
		const f64 sy = std::sin((f64)rotation.Z);

		M[0] = (T)(cp * cy);
		M[1] = (T)(cp * sy);
		M[2] = (T)(-sp);

		const f64 srsp = sr * sp;
		const f64 crsp = cr * sp;

		M[4] = (T)(srsp * cy - cr * sy);
		M[5] = (T)(srsp * sy + cr * cy);
		M[6] = (T)(sr * cp);

		M[8] = (T)(crsp * cy + sr * sy);
		M[9] = (T)(crsp * sy - sr * cy);
		M[10] = (T)(cr * cp);
		definitelyIdentityMatrix = false;
		return *this;
	}

	//! Degrees are converted with DEGTORAD (0.017453292).
	CMatrix4<T>& setRotationDegrees(const vector3d<T>& rotation)
	{
		return setRotationRadians(rotation * (T)DEGTORAD);
	}

	//! The transpose of the rotation setRotationRadians builds, i.e. its inverse.
	CMatrix4<T>& setInverseRotationRadians(const vector3d<T>& rotation)
	{
		const f64 cr = std::cos((f64)rotation.X);
		const f64 sr = std::sin((f64)rotation.X);
		const f64 cp = std::cos((f64)rotation.Y);
		const f64 sp = std::sin((f64)rotation.Y);
		const f64 cy = std::cos((f64)rotation.Z);
		const f64 sy = std::sin((f64)rotation.Z);

		M[0] = (T)(cp * cy);
		M[4] = (T)(cp * sy);
		M[8] = (T)(-sp);

		const f64 srsp = sr * sp;
		const f64 crsp = cr * sp;

		M[1] = (T)(srsp * cy - cr * sy);
		M[5] = (T)(srsp * sy + cr * cy);
		M[9] = (T)(sr * cp);

		M[2] = (T)(crsp * cy + sr * sy);
		M[6] = (T)(crsp * sy - sr * cy);
		M[10] = (T)(cr * cp);
		definitelyIdentityMatrix = false;
		return *this;
	}

	CMatrix4<T>& setInverseRotationDegrees(const vector3d<T>& rotation)
	{
		return setInverseRotationRadians(rotation * (T)DEGTORAD);
	}

	//! Sets the upper 3x3 part to a rotation by angle radians around the unit vector axis.
	CMatrix4<T>& setRotationAxisRadians(const T& angle, const vector3d<T>& axis)
	{
		const f64 c = std::cos((f64)angle);
		const f64 s = std::sin((f64)angle);
		const f64 t = 1.0 - c;

		const f64 tx = t * axis.X;
		const f64 ty = t * axis.Y;
		const f64 tz = t * axis.Z;

		const f64 sx = s * axis.X;
		const f64 sy = s * axis.Y;
		const f64 sz = s * axis.Z;

		M[0] = (T)(tx * axis.X + c);
		M[1] = (T)(tx * axis.Y + sz);
		M[2] = (T)(tx * axis.Z - sy);

		M[4] = (T)(ty * axis.X - sz);
		M[5] = (T)(ty * axis.Y + c);
		M[6] = (T)(ty * axis.Z + sx);

		M[8] = (T)(tz * axis.X + sy);
		M[9] = (T)(tz * axis.Y - sx);
		M[10] = (T)(tz * axis.Z + c);
		definitelyIdentityMatrix = false;
		return *this;
	}

	//! Euler angles in degrees, each in [0, 360), that setRotationDegrees turns back into
	//! this matrix's rotation. Scale (also a negative scale on two axes) is divided out first.
	vector3d<T> getRotationDegrees() const
	{
		vector3d<T> scale = getScale();
		// A negative scale on two axes is the same as a rotation by 180 degrees; fold it
		// into the rotation so that the angles come out right.
		if (scale.Y < 0 && scale.Z < 0)
		{
			scale.Y = -scale.Y;
			scale.Z = -scale.Z;
		}
		else if (scale.X < 0 && scale.Z < 0)
		{
			scale.X = -scale.X;
			scale.Z = -scale.Z;
		}
		else if (scale.X < 0 && scale.Y < 0)
		{
			scale.X = -scale.X;
			scale.Y = -scale.Y;
		}
		return getRotationDegrees(scale);
	}

	//! As above, with the scale given by the caller.
	vector3d<T> getRotationDegrees(const vector3d<T>& scale) const
	{
		const f64 invX = core::reciprocal((f64)scale.X);
		const f64 invY = core::reciprocal((f64)scale.Y);
		const f64 invZ = core::reciprocal((f64)scale.Z);

		f64 Y = -std::asin(core::clamp((f64)M[2] * invX, -1.0, 1.0));
		const f64 C = std::cos(Y);
		Y *= RADTODEG64;

		f64 X;
		f64 Z;
		if (!core::iszero(C))
		{
			const f64 invC = core::reciprocal(C);
			X = std::atan2((f64)M[6] * invC * invY, (f64)M[10] * invC * invZ) * RADTODEG64;
			Z = std::atan2((f64)M[1] * invC * invX, (f64)M[0] * invC * invX) * RADTODEG64;
		}
		else
		{
			// Gimbal lock: only x - z (or x + z) is defined; put it all into z.
			X = 0.0;
			Z = std::atan2(-(f64)M[4] * invY, (f64)M[5] * invY) * RADTODEG64;
		}

		if (X < 0.0)
			X += 360.0;
		if (Y < 0.0)
			Y += 360.0;
		if (Z < 0.0)
			Z += 360.0;
		if (X >= 360.0)
			X -= 360.0;
		if (Y >= 360.0)
			Y -= 360.0;
		if (Z >= 360.0)
			Z -= 360.0;
		return vector3d<T>((T)X, (T)Y, (T)Z);
	}

	//! Sets the diagonal scale entries (leaves the rest of the upper 3x3 part alone).
	CMatrix4<T>& setScale(const vector3d<T>& scale)
	{
		M[0] = scale.X;
		M[5] = scale.Y;
		M[10] = scale.Z;
		definitelyIdentityMatrix = false;
		return *this;
	}

	CMatrix4<T>& setScale(const T scale) { return setScale(vector3d<T>(scale, scale, scale)); }

	//! Lengths of the three axis rows; the plain diagonal when there is no rotation (which
	//! keeps the sign of negative scales).
	vector3d<T> getScale() const
	{
		if (iszero(M[1]) && iszero(M[2]) && iszero(M[4]) && iszero(M[6]) && iszero(M[8]) && iszero(M[9]))
			return vector3d<T>(M[0], M[5], M[10]);
		return vector3d<T>((T)std::sqrt((f64)M[0] * M[0] + (f64)M[1] * M[1] + (f64)M[2] * M[2]),
			(T)std::sqrt((f64)M[4] * M[4] + (f64)M[5] * M[5] + (f64)M[6] * M[6]),
			(T)std::sqrt((f64)M[8] * M[8] + (f64)M[9] * M[9] + (f64)M[10] * M[10]));
	}

	//! Rotates and scales the vector (no translation).
	void rotateVect(vector3df& vect) const
	{
		const vector3df tmp = vect;
		vect.X = tmp.X * M[0] + tmp.Y * M[4] + tmp.Z * M[8];
		vect.Y = tmp.X * M[1] + tmp.Y * M[5] + tmp.Z * M[9];
		vect.Z = tmp.X * M[2] + tmp.Y * M[6] + tmp.Z * M[10];
	}

	void rotateVect(vector3df& out, const vector3df& in) const
	{
		out.X = in.X * M[0] + in.Y * M[4] + in.Z * M[8];
		out.Y = in.X * M[1] + in.Y * M[5] + in.Z * M[9];
		out.Z = in.X * M[2] + in.Y * M[6] + in.Z * M[10];
	}

	void rotateVect(T* out, const vector3df& in) const
	{
		out[0] = in.X * M[0] + in.Y * M[4] + in.Z * M[8];
		out[1] = in.X * M[1] + in.Y * M[5] + in.Z * M[9];
		out[2] = in.X * M[2] + in.Y * M[6] + in.Z * M[10];
	}

	//! Rotates by the transposed upper 3x3 part (the inverse rotation for a pure rotation).
	void inverseRotateVect(vector3df& vect) const
	{
		const vector3df tmp = vect;
		vect.X = tmp.X * M[0] + tmp.Y * M[1] + tmp.Z * M[2];
		vect.Y = tmp.X * M[4] + tmp.Y * M[5] + tmp.Z * M[6];
		vect.Z = tmp.X * M[8] + tmp.Y * M[9] + tmp.Z * M[10];
	}

	//! Transforms a point (rotation, scale and translation; the w row is ignored).
	void transformVect(vector3df& vect) const
	{
		f32 v[3];
		v[0] = vect.X * M[0] + vect.Y * M[4] + vect.Z * M[8] + M[12];
		v[1] = vect.X * M[1] + vect.Y * M[5] + vect.Z * M[9] + M[13];
		v[2] = vect.X * M[2] + vect.Y * M[6] + vect.Z * M[10] + M[14];
		vect.X = v[0];
		vect.Y = v[1];
		vect.Z = v[2];
	}

	void transformVect(vector3df& out, const vector3df& in) const
	{
		out.X = in.X * M[0] + in.Y * M[4] + in.Z * M[8] + M[12];
		out.Y = in.X * M[1] + in.Y * M[5] + in.Z * M[9] + M[13];
		out.Z = in.X * M[2] + in.Y * M[6] + in.Z * M[10] + M[14];
	}

	//! Transforms the point (in, 1) to four homogeneous values x, y, z, w.
	void transformVect(T* out, const vector3df& in) const
	{
		out[0] = in.X * M[0] + in.Y * M[4] + in.Z * M[8] + M[12];
		out[1] = in.X * M[1] + in.Y * M[5] + in.Z * M[9] + M[13];
		out[2] = in.X * M[2] + in.Y * M[6] + in.Z * M[10] + M[14];
		out[3] = in.X * M[3] + in.Y * M[7] + in.Z * M[11] + M[15];
	}

	//! Transforms three values (a point) to three values.
	void transformVec3(T* out, const T* in) const
	{
		out[0] = in[0] * M[0] + in[1] * M[4] + in[2] * M[8] + M[12];
		out[1] = in[0] * M[1] + in[1] * M[5] + in[2] * M[9] + M[13];
		out[2] = in[0] * M[2] + in[1] * M[6] + in[2] * M[10] + M[14];
	}

	//! Subtracts the translation.
	void inverseTranslateVect(vector3df& vect) const
	{
		vect.X = vect.X - M[12];
		vect.Y = vect.Y - M[13];
		vect.Z = vect.Z - M[14];
	}

	//! Adds the translation.
	void translateVect(vector3df& vect) const
	{
		vect.X = vect.X + M[12];
		vect.Y = vect.Y + M[13];
		vect.Z = vect.Z + M[14];
	}

	//! Transforms the plane: its member point by the matrix, its normal by the inverse
	//! transpose (so that non-uniform scale keeps the normal perpendicular).
	void transformPlane(plane3d<f32>& plane) const
	{
		vector3df member;
		transformVect(member, plane.getMemberPoint());

		CMatrix4<T> inverse(EM4CONST_NOTHING);
		vector3df normal = plane.Normal;
		if (getInverse(inverse))
			inverse.inverseRotateVect(normal);
		else
			rotateVect(normal);
		plane.setPlane(member, normal.normalize());
	}

	void transformPlane(const plane3d<f32>& in, plane3d<f32>& out) const
	{
		out = in;
		transformPlane(out);
	}

	//! Transforms the two corners only and repairs the box (exact for rotations by
	//! multiples of 90 degrees; use transformBoxEx otherwise).
	void transformBox(aabbox3d<f32>& box) const
	{
		if (isIdentity())
			return;
		transformVect(box.MinEdge);
		transformVect(box.MaxEdge);
		box.repair();
	}

	//! Replaces box with the box around its eight transformed corners.
	void transformBoxEx(aabbox3d<f32>& box) const
	{
		const f32 Amin[3] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z};
		const f32 Amax[3] = {box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};

		f32 Bmin[3];
		f32 Bmax[3];
		Bmin[0] = Bmax[0] = (f32)M[12];
		Bmin[1] = Bmax[1] = (f32)M[13];
		Bmin[2] = Bmax[2] = (f32)M[14];

		for (u32 i = 0; i < 3; ++i)
		{
			for (u32 j = 0; j < 3; ++j)
			{
				const f32 a = (f32)M[j * 4 + i] * Amin[j];
				const f32 b = (f32)M[j * 4 + i] * Amax[j];
				if (a < b)
				{
					Bmin[i] += a;
					Bmax[i] += b;
				}
				else
				{
					Bmin[i] += b;
					Bmax[i] += a;
				}
			}
		}

		box.MinEdge.X = Bmin[0];
		box.MinEdge.Y = Bmin[1];
		box.MinEdge.Z = Bmin[2];
		box.MaxEdge.X = Bmax[0];
		box.MaxEdge.Y = Bmax[1];
		box.MaxEdge.Z = Bmax[2];
	}

	//! Multiplies the four-value row vector by this matrix, in place.
	void multiplyWith1x4Matrix(T* matrix) const
	{
		const T mat[4] = {matrix[0], matrix[1], matrix[2], matrix[3]};
		matrix[0] = M[0] * mat[0] + M[4] * mat[1] + M[8] * mat[2] + M[12] * mat[3];
		matrix[1] = M[1] * mat[0] + M[5] * mat[1] + M[9] * mat[2] + M[13] * mat[3];
		matrix[2] = M[2] * mat[0] + M[6] * mat[1] + M[10] * mat[2] + M[14] * mat[3];
		matrix[3] = M[3] * mat[0] + M[7] * mat[1] + M[11] * mat[2] + M[15] * mat[3];
	}

	//! Inverse for matrices made of rotation and translation only (no scale, no projection):
	//! transposes the rotation and rotates the negated translation.
	bool getInversePrimitive(CMatrix4<T>& out) const
	{
		out.M[0] = M[0];
		out.M[1] = M[4];
		out.M[2] = M[8];
		out.M[3] = 0;

		out.M[4] = M[1];
		out.M[5] = M[5];
		out.M[6] = M[9];
		out.M[7] = 0;

		out.M[8] = M[2];
		out.M[9] = M[6];
		out.M[10] = M[10];
		out.M[11] = 0;

		out.M[12] = (T) - (M[12] * M[0] + M[13] * M[1] + M[14] * M[2]);
		out.M[13] = (T) - (M[12] * M[4] + M[13] * M[5] + M[14] * M[6]);
		out.M[14] = (T) - (M[12] * M[8] + M[13] * M[9] + M[14] * M[10]);
		out.M[15] = 1;
		out.definitelyIdentityMatrix = definitelyIdentityMatrix;
		return true;
	}

	//! General inverse, computed in double precision. Returns false and leaves out untouched
	//! when the matrix is singular.
	bool getInverse(CMatrix4<T>& out) const
	{
		if (isIdentity())
		{
			out.makeIdentity();
			return true;
		}

		f64 m[16];
		for (u32 i = 0; i < 16; ++i)
			m[i] = (f64)M[i];

		f64 inv[16];
		inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
			m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
		inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
			m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
		inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
			m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
		inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
			m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
		inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
			m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
		inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
			m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
		inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
			m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
		inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
			m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
		inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] +
			m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
		inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
			m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
		inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
			m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
		inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
			m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
		inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
			m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
		inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] +
			m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
		inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] -
			m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
		inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] +
			m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];

		const f64 det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
		if (!std::isfinite(det) || std::fabs(det) <= std::numeric_limits<f64>::min())
			return false;

		const f64 invDet = 1.0 / det;
		for (u32 i = 0; i < 16; ++i)
			out.M[i] = (T)(inv[i] * invDet);
		out.definitelyIdentityMatrix = false;
		return true;
	}

	//! Inverts in place; false (matrix unchanged) when singular.
	bool makeInverse()
	{
		if (definitelyIdentityMatrix)
			return true;
		CMatrix4<T> temp(EM4CONST_NOTHING);
		if (getInverse(temp))
		{
			*this = temp;
			return true;
		}
		return false;
	}

	CMatrix4<T> getTransposed() const
	{
		CMatrix4<T> t(EM4CONST_NOTHING);
		getTransposed(t);
		return t;
	}

	void getTransposed(CMatrix4<T>& dest) const
	{
		T tmp[16];
		for (u32 r = 0; r < 4; ++r)
			for (u32 c = 0; c < 4; ++c)
				tmp[r * 4 + c] = M[c * 4 + r];
		std::memcpy(dest.M, tmp, sizeof(tmp));
		dest.definitelyIdentityMatrix = definitelyIdentityMatrix;
	}

	//! Right-handed perspective projection, depth range 0..1.
	CMatrix4<T>& buildProjectionMatrixPerspectiveFovRH(f32 fieldOfViewRadians, f32 aspectRatio,
		f32 zNear, f32 zFar)
	{
		const f64 h = core::reciprocal(std::tan((f64)fieldOfViewRadians * 0.5));
		const T w = (T)(h / aspectRatio);
		std::memset(M, 0, sizeof(M));
		M[0] = w;
		M[5] = (T)h;
		M[10] = (T)(zFar / (zNear - zFar));
		M[11] = -1;
		M[14] = (T)((f64)zNear * zFar / (zNear - zFar));
		definitelyIdentityMatrix = false;
		return *this;
	}

	//! Left-handed perspective projection, depth range 0..1: with h = 1 / tan(fov / 2),
	//! M[0] = h / aspect, M[5] = h, M[10] = f / (f - n), M[11] = 1, M[14] = -n f / (f - n).
	CMatrix4<T>& buildProjectionMatrixPerspectiveFovLH(f32 fieldOfViewRadians, f32 aspectRatio,
		f32 zNear, f32 zFar)
	{
		const f64 h = core::reciprocal(std::tan((f64)fieldOfViewRadians * 0.5));
		const T w = (T)(h / aspectRatio);
		std::memset(M, 0, sizeof(M));
		M[0] = w;
		M[5] = (T)h;
		M[10] = (T)(zFar / (zFar - zNear));
		M[11] = 1;
		M[14] = (T)(-(f64)zNear * zFar / (zFar - zNear));
		definitelyIdentityMatrix = false;
		return *this;
	}

	//! Left-handed perspective projection from the size of the view volume at the near plane.
	CMatrix4<T>& buildProjectionMatrixPerspectiveLH(f32 widthOfViewVolume, f32 heightOfViewVolume,
		f32 zNear, f32 zFar)
	{
		std::memset(M, 0, sizeof(M));
		M[0] = (T)(2 * zNear / widthOfViewVolume);
		M[5] = (T)(2 * zNear / heightOfViewVolume);
		M[10] = (T)(zFar / (zFar - zNear));
		M[11] = 1;
		M[14] = (T)((f64)zNear * zFar / (zNear - zFar));
		definitelyIdentityMatrix = false;
		return *this;
	}

	//! Right-handed perspective projection from the size of the view volume at the near plane.
	CMatrix4<T>& buildProjectionMatrixPerspectiveRH(f32 widthOfViewVolume, f32 heightOfViewVolume,
		f32 zNear, f32 zFar)
	{
		std::memset(M, 0, sizeof(M));
		M[0] = (T)(2 * zNear / widthOfViewVolume);
		M[5] = (T)(2 * zNear / heightOfViewVolume);
		M[10] = (T)(zFar / (zNear - zFar));
		M[11] = -1;
		M[14] = (T)((f64)zNear * zFar / (zNear - zFar));
		definitelyIdentityMatrix = false;
		return *this;
	}

	//! Left-handed orthographic projection, depth range 0..1.
	CMatrix4<T>& buildProjectionMatrixOrthoLH(f32 widthOfViewVolume, f32 heightOfViewVolume,
		f32 zNear, f32 zFar)
	{
		std::memset(M, 0, sizeof(M));
		M[0] = (T)(2 / widthOfViewVolume);
		M[5] = (T)(2 / heightOfViewVolume);
		M[10] = (T)(1 / (zFar - zNear));
		M[14] = (T)(zNear / (zNear - zFar));
		M[15] = 1;
		definitelyIdentityMatrix = false;
		return *this;
	}

	//! Right-handed orthographic projection, depth range 0..1.
	CMatrix4<T>& buildProjectionMatrixOrthoRH(f32 widthOfViewVolume, f32 heightOfViewVolume,
		f32 zNear, f32 zFar)
	{
		std::memset(M, 0, sizeof(M));
		M[0] = (T)(2 / widthOfViewVolume);
		M[5] = (T)(2 / heightOfViewVolume);
		M[10] = (T)(1 / (zNear - zFar));
		M[14] = (T)(zNear / (zNear - zFar));
		M[15] = 1;
		definitelyIdentityMatrix = false;
		return *this;
	}

	//! Left-handed view matrix: z axis = normalised (target - position), x axis =
	//! normalised (up x z), y axis = z x x; columns 0..2 hold the axes, row 3 the negated
	//! projections of the position on them.
	CMatrix4<T>& buildCameraLookAtMatrixLH(const vector3df& position, const vector3df& target,
		const vector3df& upVector)
	{
		vector3df zaxis = target - position;
		zaxis.normalize();
		vector3df xaxis = upVector.crossProduct(zaxis);
		xaxis.normalize();
		const vector3df yaxis = zaxis.crossProduct(xaxis);
		return setLookAtAxes(xaxis, yaxis, zaxis, position);
	}

	//! Right-handed view matrix: like the left-handed one with z axis = position - target.
	CMatrix4<T>& buildCameraLookAtMatrixRH(const vector3df& position, const vector3df& target,
		const vector3df& upVector)
	{
		vector3df zaxis = position - target;
		zaxis.normalize();
		vector3df xaxis = upVector.crossProduct(zaxis);
		xaxis.normalize();
		const vector3df yaxis = zaxis.crossProduct(xaxis);
		return setLookAtAxes(xaxis, yaxis, zaxis, position);
	}

	//! Matrix that flattens geometry onto plane as seen from light (point = 1 for a point
	//! light at light, 0 for a directional light along light).
	CMatrix4<T>& buildShadowMatrix(const vector3df& light, plane3df plane, f32 point = 1.0f)
	{
		plane.Normal.normalize();
		const f32 d = plane.Normal.dotProduct(light);

		M[0] = (T)(-plane.Normal.X * light.X + d);
		M[1] = (T)(-plane.Normal.X * light.Y);
		M[2] = (T)(-plane.Normal.X * light.Z);
		M[3] = (T)(-plane.Normal.X * point);

		M[4] = (T)(-plane.Normal.Y * light.X);
		M[5] = (T)(-plane.Normal.Y * light.Y + d);
		M[6] = (T)(-plane.Normal.Y * light.Z);
		M[7] = (T)(-plane.Normal.Y * point);

		M[8] = (T)(-plane.Normal.Z * light.X);
		M[9] = (T)(-plane.Normal.Z * light.Y);
		M[10] = (T)(-plane.Normal.Z * light.Z + d);
		M[11] = (T)(-plane.Normal.Z * point);

		M[12] = (T)(-plane.D * light.X);
		M[13] = (T)(-plane.D * light.Y);
		M[14] = (T)(-plane.D * light.Z);
		M[15] = (T)(-plane.D * point + d);
		definitelyIdentityMatrix = false;
		return *this;
	}

	//! Maps normalised device coordinates (-1..1, y up) to pixel coordinates of the viewport
	//! (y down); z is scaled by zScale.
	CMatrix4<T>& buildNDCToDCMatrix(const rect<s32>& viewport, f32 zScale)
	{
		const f32 scaleX = ((f32)viewport.getWidth() - 0.75f) * 0.5f;
		const f32 scaleY = -((f32)viewport.getHeight() - 0.75f) * 0.5f;

		const f32 dx = -0.5f + ((f32)(viewport.UpperLeftCorner.X + viewport.LowerRightCorner.X) * 0.5f);
		const f32 dy = -0.5f + ((f32)(viewport.UpperLeftCorner.Y + viewport.LowerRightCorner.Y) * 0.5f);

		makeIdentity();
		M[12] = (T)dx;
		M[13] = (T)dy;
		return setScale(vector3d<T>((T)scaleX, (T)scaleY, (T)zScale));
	}

	//! Elementwise linear interpolation: this at time 0, b at time 1.
	CMatrix4<T> interpolate(const CMatrix4<T>& b, f32 time) const
	{
		CMatrix4<T> mat(EM4CONST_NOTHING);
		for (u32 i = 0; i < 16; ++i)
			mat.M[i] = (T)(M[i] + (b.M[i] - M[i]) * time);
		return mat;
	}

	//! Rotation that turns direction from into direction to (translation cleared). Opposite
	//! directions give a half turn around an axis perpendicular to from.
	CMatrix4<T>& buildRotateFromTo(const vector3df& from, const vector3df& to)
	{
		vector3df f(from);
		vector3df t(to);
		f.normalize();
		t.normalize();

		makeIdentity();
		const vector3df cross = f.crossProduct(t);
		const f64 sinAngle = cross.getLength();
		const f64 cosAngle = f.dotProduct(t);

		if (sinAngle > ROUNDING_ERROR_f32)
		{
			vector3df axis = cross;
			axis.normalize();
			setRotationAxisRadians((T)std::atan2(sinAngle, cosAngle), axis);
		}
		else if (cosAngle < 0)
		{
			// Opposite directions: any axis perpendicular to from will do.
			vector3df axis = f.crossProduct(vector3df(1, 0, 0));
			if (axis.getLengthSQ() < 0.01f)
				axis = f.crossProduct(vector3df(0, 1, 0));
			axis.normalize();
			setRotationAxisRadians((T)PI64, axis);
		}
		return *this;
	}

	//! Sets the translation so that the upper 3x3 part rotates around center and the result
	//! is then moved by -translation: p' = (p - center) * R + center - translation.
	void setRotationCenter(const vector3df& center, const vector3df& translation)
	{
		M[12] = -M[0] * center.X - M[4] * center.Y - M[8] * center.Z + (center.X - translation.X);
		M[13] = -M[1] * center.X - M[5] * center.Y - M[9] * center.Z + (center.Y - translation.Y);
		M[14] = -M[2] * center.X - M[6] * center.Y - M[10] * center.Z + (center.Z - translation.Z);
		M[15] = (T)1.0;
		definitelyIdentityMatrix = false;
	}

	//! Rotation around axis (through center) that turns the billboard's facing direction
	//! from toward the camera, then setRotationCenter(center, translation).
	void buildAxisAlignedBillboard(const vector3df& camPos, const vector3df& center,
		const vector3df& translation, const vector3df& axis, const vector3df& from)
	{
		vector3df up = axis;
		up.normalize();
		vector3df forward = camPos - center;
		forward.normalize();
		vector3df right = up.crossProduct(forward);
		right.normalize();
		// Direction to the camera projected into the plane perpendicular to the axis.
		const vector3df look = right.crossProduct(up);

		// Signed angle from 'from' to 'look' around 'up'.
		const f64 sinAngle = from.crossProduct(look).dotProduct(up);
		const f64 cosAngle = from.dotProduct(look);
		makeIdentity();
		setRotationAxisRadians((T)std::atan2(sinAngle, cosAngle), up);
		setRotationCenter(center, translation);
	}

	//! Texture matrix: rotate by rotateRad around rotatecenter, scale, then translate.
	//! Texture coordinates (u, v) map to u' = u*M[0] + v*M[4] + M[8], v' = u*M[1] + v*M[5] + M[9].
	CMatrix4<T>& buildTextureTransform(f32 rotateRad, const vector2df& rotatecenter,
		const vector2df& translate, const vector2df& scale)
	{
		const f32 c = std::cos(rotateRad);
		const f32 s = std::sin(rotateRad);

		M[0] = (T)(c * scale.X);
		M[1] = (T)(s * scale.Y);
		M[2] = 0;
		M[3] = 0;

		M[4] = (T)(-s * scale.X);
		M[5] = (T)(c * scale.Y);
		M[6] = 0;
		M[7] = 0;

		M[8] = (T)(c * scale.X * rotatecenter.X + -s * rotatecenter.Y + translate.X);
		M[9] = (T)(s * scale.Y * rotatecenter.X + c * rotatecenter.Y + translate.Y);
		M[10] = 1;
		M[11] = 0;

		M[12] = 0;
		M[13] = 0;
		M[14] = 0;
		M[15] = 1;
		definitelyIdentityMatrix = false;
		return *this;
	}

	//! Texture rotation by rotateRad around the texture centre (0.5, 0.5).
	CMatrix4<T>& setTextureRotationCenter(f32 rotateRad)
	{
		const f32 c = std::cos(rotateRad);
		const f32 s = std::sin(rotateRad);
		M[0] = (T)c;
		M[1] = (T)s;
		M[4] = (T)-s;
		M[5] = (T)c;
		M[8] = (T)(0.5f * (s - c) + 0.5f);
		M[9] = (T)(-0.5f * (s + c) + 0.5f);
		definitelyIdentityMatrix = false;
		return *this;
	}

	CMatrix4<T>& setTextureTranslate(f32 x, f32 y)
	{
		M[8] = (T)x;
		M[9] = (T)y;
		definitelyIdentityMatrix = false;
		return *this;
	}

	CMatrix4<T>& setTextureTranslateTransposed(f32 x, f32 y)
	{
		M[2] = (T)x;
		M[6] = (T)y;
		definitelyIdentityMatrix = false;
		return *this;
	}

	CMatrix4<T>& setTextureScale(f32 sx, f32 sy)
	{
		M[0] = (T)sx;
		M[5] = (T)sy;
		definitelyIdentityMatrix = false;
		return *this;
	}

	//! Texture scale around the texture centre (0.5, 0.5).
	CMatrix4<T>& setTextureScaleCenter(f32 sx, f32 sy)
	{
		M[0] = (T)sx;
		M[5] = (T)sy;
		M[8] = (T)(0.5f - 0.5f * sx);
		M[9] = (T)(0.5f - 0.5f * sy);
		definitelyIdentityMatrix = false;
		return *this;
	}

	//! Copies 16 values.
	CMatrix4<T>& setM(const T* data)
	{
		std::memcpy(M, data, 16 * sizeof(T));
		definitelyIdentityMatrix = false;
		return *this;
	}

	//! Sets or clears the known-identity flag. Setting it on a matrix that is not the
	//! identity makes products and isIdentity wrong; callers use it only right after
	//! filling in an identity.
	void setDefinitelyIdentityMatrix(bool isDefinitelyIdentityMatrix)
	{
		definitelyIdentityMatrix = isDefinitelyIdentityMatrix;
	}

	bool getDefinitelyIdentityMatrix() const { return definitelyIdentityMatrix; }

	T M[16];

private:
	CMatrix4<T>& setLookAtAxes(const vector3df& xaxis, const vector3df& yaxis, const vector3df& zaxis,
		const vector3df& position)
	{
		M[0] = (T)xaxis.X;
		M[1] = (T)yaxis.X;
		M[2] = (T)zaxis.X;
		M[3] = 0;

		M[4] = (T)xaxis.Y;
		M[5] = (T)yaxis.Y;
		M[6] = (T)zaxis.Y;
		M[7] = 0;

		M[8] = (T)xaxis.Z;
		M[9] = (T)yaxis.Z;
		M[10] = (T)zaxis.Z;
		M[11] = 0;

		M[12] = (T)-xaxis.dotProduct(position);
		M[13] = (T)-yaxis.dotProduct(position);
		M[14] = (T)-zaxis.dotProduct(position);
		M[15] = 1;
		definitelyIdentityMatrix = false;
		return *this;
	}

	//! Set when the matrix is known to be the identity; lets products and isIdentity skip work.
	bool definitelyIdentityMatrix;
};

template <class T>
inline CMatrix4<T> operator*(const T scalar, const CMatrix4<T>& mat)
{
	return mat * scalar;
}

using matrix4 = CMatrix4<f32>;

//! A shared identity matrix.
inline const matrix4 IdentityMatrix(matrix4::EM4CONST_IDENTITY);

} // namespace core
} // namespace orv
