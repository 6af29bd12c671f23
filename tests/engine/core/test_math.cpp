// Matrix, quaternion and vector math checked against independently computed values.
#include "engine/core/matrix4.h"
#include "engine/core/quaternion.h"
#include "engine/core/vector2d.h"
#include "engine/core/vector3d.h"

#include "math_test_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace orv;
using namespace orv::core;
using orvtest::angleDiff;
using orvtest::matNear;
using orvtest::vecNear;

namespace
{
// The rotation rule written out by hand, in double: angles in radians.
void handRotation(double x, double y, double z, double out[16])
{
	const double cr = std::cos(x), sr = std::sin(x);
	const double cp = std::cos(y), sp = std::sin(y);
	const double cy = std::cos(z), sy = std::sin(z);
	// Indices with i % 5 == 0 are 0, 5, 10 and 15, so this starts from identity; only the upper
	// 3x3 block is overwritten, and the translation row and projective column stay as identity.
	for (int i = 0; i < 16; ++i)
		out[i] = (i % 5 == 0) ? 1.0 : 0.0;
	// Each row is the image of one axis in row-vector form: out[0..2] is where x lands, so all
	// angles zero give (1, 0, 0).
	out[0] = cp * cy;
	out[1] = cp * sy;
	out[2] = -sp;
	out[4] = sr * sp * cy - cr * sy;
	out[5] = sr * sp * sy + cr * cy;
	out[6] = sr * cp;
	out[8] = cr * sp * cy + sr * sy;
	out[9] = cr * sp * sy - sr * cy;
	out[10] = cr * cp;
}

// Rotation and translation go into m and scale is multiplied on the right. Because a product
// applies its right operand first (see ProductAppliesRightOperandFirst), a point is scaled, then
// rotated, then moved.
matrix4 trs(const vector3df& t, const vector3df& rotDeg, const vector3df& s)
{
	matrix4 m;
	m.setRotationDegrees(rotDeg);
	m.setTranslation(t);
	matrix4 sm;
	sm.setScale(s);
	return m * sm;
}

// A generic matrix with every element in use, including the projective column.
matrix4 generic(float seed)
{
	// Each entry gets its own sine argument through i + 1. The +3 on indices 0, 5, 10 and 15 keeps
	// the diagonal in [1, 5]. The off-diagonal entries, including m[3], m[7] and m[11], stay in
	// [-2, 2].
	matrix4 m;
	for (int i = 0; i < 16; ++i)
		m[i] = std::sin(seed * (i + 1) * 1.3f) * 2.0f + (i % 5 == 0 ? 3.0f : 0.0f);
	return m;
}

// There is no divide by w. The test below expects the three-component transformVect to match this
// even though generic fills the projective column.
vector3df applyRowVector(const matrix4& m, const vector3df& p)
{
	// x' = p.x*m0 + p.y*m4 + p.z*m8 + m12 and alike, spelled out.
	return vector3df(p.X * m[0] + p.Y * m[4] + p.Z * m[8] + m[12], p.X * m[1] + p.Y * m[5] + p.Z * m[9] + m[13],
		p.X * m[2] + p.Y * m[6] + p.Z * m[10] + m[14]);
}

// The angles cover zero, single quarter turns, mixed and negative values, values beyond 360, and y
// at 90 and 270, where x and z become coupled.
const vector3df kAngles[] = {
	{0, 0, 0},
	{90, 0, 0},
	{0, 90, 0},
	{0, 0, 90},
	{30, 45, 60},
	{-30, 200, 10},
	{359, 1, 180},
	{12.5f, -77.25f, 300},
	{0, 90, 45},
	{10, 270, 20},
	{720, -720, 45},
};
} // namespace

TEST(Matrix4, RotationMatchesHandFormulaInDouble)
{
	for (const vector3df& deg : kAngles)
	{
		// Every failure message in this iteration names the angle, printed through the vector3df
		// PrintTo overload.
		SCOPED_TRACE(::testing::PrintToString(deg));
		matrix4 m;
		m.setRotationDegrees(deg);
		double ref[16];
		// Degrees are converted with the float factor 0.017453292 before the double trig.
		handRotation((double)(deg.X * 0.017453292f), (double)(deg.Y * 0.017453292f),
			(double)(deg.Z * 0.017453292f), ref);
		// The tolerance is absolute; every entry of a rotation is at most 1 in magnitude, so 1e-6
		// is close to float precision.
		for (int i = 0; i < 16; ++i)
			EXPECT_NEAR(m[i], ref[i], 1e-6) << "element " << i;
		// Any nonzero angle triple must clear the identity flag; only the all-zero triple may keep
		// it.
		EXPECT_FALSE(m.getDefinitelyIdentityMatrix() && !(deg == vector3df(0, 0, 0)));
	}
}

TEST(Matrix4, InverseRotationIsTranspose)
{
	for (const vector3df& deg : kAngles)
	{
		matrix4 r, ir;
		r.setRotationDegrees(deg);
		ir.setInverseRotationDegrees(deg);
		// For a rotation the inverse is the transpose, so setInverseRotationDegrees is checked
		// against getTransposed and then by multiplying back to identity.
		EXPECT_TRUE(matNear(ir, r.getTransposed()));
		EXPECT_TRUE(matNear(ir * r, IdentityMatrix));
	}
}

TEST(Matrix4, PointTransformFollowsRowVectorConvention)
{
	const matrix4 m = generic(0.7f);
	const vector3df p(1.5f, -2.0f, 0.25f);
	vector3df out;
	m.transformVect(out, p);
	EXPECT_TRUE(vecNear(out, applyRowVector(m, p)));

	vector3df inPlace = p;
	m.transformVect(inPlace);
	EXPECT_TRUE(vecNear(inPlace, out));

	float four[4];
	m.transformVect(four, p);
	EXPECT_FLOAT_EQ(four[0], out.X);
	EXPECT_FLOAT_EQ(four[1], out.Y);
	EXPECT_FLOAT_EQ(four[2], out.Z);
	// w is the dot product of (p, 1) with the fourth column m[3], m[7], m[11], m[15]. The first
	// three values equal out, so the float[4] overload adds w without dividing by it.
	EXPECT_NEAR(four[3], p.X * m[3] + p.Y * m[7] + p.Z * m[11] + m[15], 1e-5);

	float row[4] = {p.X, p.Y, p.Z, 1.0f};
	// The array is treated as the row vector (x, y, z, 1), so with w = 1 it must give the same
	// four values as transformVect into float[4].
	m.multiplyWith1x4Matrix(row);
	for (int i = 0; i < 4; ++i)
		EXPECT_NEAR(row[i], four[i], 1e-5);
}

TEST(Matrix4, ProductAppliesRightOperandFirst)
{
	matrix4 translate;
	translate.setTranslation(vector3df(10, 0, 0));
	matrix4 rotate;
	rotate.setRotationDegrees(vector3df(0, 0, 90)); // x axis goes to y axis

	vector3df p(1, 0, 0);
	// translate x rotate: rotate first (to (0,1,0)), then move by 10 in x.
	(translate * rotate).transformVect(p);
	EXPECT_TRUE(vecNear(p, vector3df(10, 1, 0)));

	p.set(1, 0, 0);
	// rotate x translate: move first (to (11,0,0)), then rotate to (0,11,0).
	(rotate * translate).transformVect(p);
	EXPECT_TRUE(vecNear(p, vector3df(0, 11, 0), 1e-4f));

	// Generic matrices: (A x B) p == A(B(p)), and *= and setbyproduct agree with *.
	const matrix4 a = generic(0.3f);
	const matrix4 b = generic(1.9f);
	const vector3df q(0.5f, -1.0f, 2.0f);
	float bq[4], abq[4], direct[4];
	b.transformVect(bq, q);
	const float bqRow[4] = {bq[0], bq[1], bq[2], bq[3]};
	std::copy(bqRow, bqRow + 4, abq);
	// abq holds B's full four-component result, w included, with A then applied to it as a row
	// vector, which is A(B(q)) with no w divide.
	a.multiplyWith1x4Matrix(abq);
	(a * b).transformVect(direct, q);
	// The tolerance scales with the expected magnitude: 1e-3 near zero, about 1e-3 times |abq| for
	// large values.
	for (int i = 0; i < 4; ++i)
		EXPECT_NEAR(direct[i], abq[i], 1e-3f * (1 + std::fabs(abq[i])));

	matrix4 c = a;
	c *= b;
	// Both *= and setbyproduct must keep the operand order of operator*, with b applied first.
	EXPECT_TRUE(matNear(c, a * b));
	matrix4 d;
	d.setbyproduct(a, b);
	EXPECT_TRUE(matNear(d, a * b));
}

TEST(Matrix4, IdentityFlagAndTolerantIdentityCheck)
{
	matrix4 m;
	EXPECT_TRUE(m.getDefinitelyIdentityMatrix());
	EXPECT_TRUE(m.isIdentity());

	m[5] = 1.0f; // writing through operator[] clears the flag but the value is still identity
	EXPECT_FALSE(m.getDefinitelyIdentityMatrix());
	EXPECT_TRUE(m.isIdentity());

	m[12] = 0.0000005f; // within 0.000001
	EXPECT_TRUE(m.isIdentity());
	m[12] = 0.00001f;
	// 0.00001 is ten times the 0.000001 tolerance, so the tolerant check now fails.
	EXPECT_FALSE(m.isIdentity());

	// The flag is trusted first: a matrix flagged as identity is identity for the checks.
	matrix4 flagged;
	flagged.M[0] = 2.0f; // raw member write keeps the flag
	EXPECT_TRUE(flagged.isIdentity());

	// EM4CONST_NOTHING gives an all-zero matrix, not identity, and the loop confirms each element.
	const matrix4 nothing(matrix4::EM4CONST_NOTHING);
	for (int i = 0; i < 16; ++i)
		EXPECT_EQ(nothing[i], 0.0f);
	EXPECT_FALSE(nothing.isIdentity());

	// Products with identity return the other operand unchanged.
	const matrix4 g = generic(2.2f);
	// A tolerance of 0 turns matNear into an exact element comparison, for both operand orders.
	EXPECT_TRUE(matNear(IdentityMatrix * g, g, 0));
	EXPECT_TRUE(matNear(g * IdentityMatrix, g, 0));
}

TEST(Matrix4, EqualityUsesFloatTolerance)
{
	matrix4 a = generic(0.4f);
	matrix4 b = a;
	b[7] += 0.0000005f;
	// == and equals with no argument accept a 0.0000005 difference. After adding 0.00001 the gap
	// is 0.0000105, which only the explicit 0.001 tolerance accepts.
	EXPECT_TRUE(a == b);
	EXPECT_TRUE(a.equals(b));
	b[7] += 0.00001f;
	EXPECT_TRUE(a != b);
	EXPECT_TRUE(a.equals(b, 0.001f));
}

TEST(Matrix4, InverseTimesMatrixIsIdentity)
{
	// The cases are a rigid transform, non-uniform scale with a quarter turn, a negative scale, a
	// perspective projection, a look-at view, and a generic matrix with a filled projective
	// column.
	const matrix4 cases[] = {
		trs(vector3df(1, 2, 3), vector3df(10, 20, 30), vector3df(1, 1, 1)),
		trs(vector3df(-5, 0.5f, 100), vector3df(0, 90, 0), vector3df(2, 0.5f, 3)),
		trs(vector3df(0, 0, 0), vector3df(45, 45, 45), vector3df(-1, -1, 1)),
		matrix4().buildProjectionMatrixPerspectiveFovLH(1.2566371f, 4.0f / 3.0f, 1.0f, 100.0f),
		matrix4().buildCameraLookAtMatrixLH(vector3df(3, 4, 5), vector3df(0, 0, 0), vector3df(0, 1, 0)),
		generic(0.9f),
	};
	for (const matrix4& m : cases)
	{
		// inv starts all-zero. A getInverse that reported success but wrote nothing would fail the
		// identity products.
		matrix4 inv(matrix4::EM4CONST_NOTHING);
		ASSERT_TRUE(m.getInverse(inv));
		EXPECT_TRUE(matNear(inv * m, IdentityMatrix, 1e-4f));
		EXPECT_TRUE(matNear(m * inv, IdentityMatrix, 1e-4f));

		matrix4 inPlace = m;
		ASSERT_TRUE(inPlace.makeInverse());
		// makeInverse and the two inverting constructors must agree with getInverse exactly
		// (tolerance 0), not just approximately.
		EXPECT_TRUE(matNear(inPlace, inv, 0));

		const matrix4 viaCtor(m, matrix4::EM4CONST_INVERSE);
		EXPECT_TRUE(matNear(viaCtor, inv, 0));
		const matrix4 invT(m, matrix4::EM4CONST_INVERSE_TRANSPOSED);
		EXPECT_TRUE(matNear(invT, inv.getTransposed(), 0));
	}
}

TEST(Matrix4, SingularMatrixIsNotInverted)
{
	matrix4 singular;
	// A zero scale on y makes the matrix singular.
	singular.setScale(vector3df(1, 0, 1));
	matrix4 out = generic(0.2f);
	const matrix4 before = out;
	EXPECT_FALSE(singular.getInverse(out));
	// On failure the output must stay untouched. out holds generic values, so any partial write
	// would show.
	EXPECT_TRUE(matNear(out, before, 0));

	matrix4 m = singular;
	EXPECT_FALSE(m.makeInverse());
	EXPECT_TRUE(matNear(m, singular, 0));

	// The inverting constructor differs: when no inverse exists it leaves an all-zero matrix.
	const matrix4 zeroed(singular, matrix4::EM4CONST_INVERSE);
	for (int i = 0; i < 16; ++i)
		EXPECT_EQ(zeroed[i], 0.0f);
}

TEST(Matrix4, PrimitiveInverseMatchesGeneralInverseForRigidMatrices)
{
	// Unit scale makes this a pure rotation plus translation, the kind of matrix on which the
	// primitive and general inverses are compared.
	const matrix4 rigid = trs(vector3df(4, -3, 7), vector3df(33, -12, 170), vector3df(1, 1, 1));
	matrix4 prim(matrix4::EM4CONST_NOTHING), full(matrix4::EM4CONST_NOTHING);
	ASSERT_TRUE(rigid.getInversePrimitive(prim));
	ASSERT_TRUE(rigid.getInverse(full));
	EXPECT_TRUE(matNear(prim, full, 1e-5f));
}

TEST(Matrix4, TranslationHelpers)
{
	matrix4 m;
	m.setRotationDegrees(vector3df(0, 90, 0));
	m.setTranslation(vector3df(1, 2, 3));
	EXPECT_TRUE(vecNear(m.getTranslation(), vector3df(1, 2, 3)));
	// setTranslation writes the last row, indices 12 to 14, and keeps the rotation, as the
	// rotateVect check below shows.
	EXPECT_EQ(m[12], 1.0f);
	EXPECT_EQ(m[13], 2.0f);
	EXPECT_EQ(m[14], 3.0f);

	vector3df v(5, 5, 5);
	// translateVect only adds the translation: (5, 5, 5) + (1, 2, 3) = (6, 7, 8), with the quarter
	// turn ignored.
	m.translateVect(v);
	EXPECT_TRUE(vecNear(v, vector3df(6, 7, 8)));
	m.inverseTranslateVect(v);
	EXPECT_TRUE(vecNear(v, vector3df(5, 5, 5)));

	// rotateVect ignores the translation, inverseRotateVect undoes a pure rotation.
	vector3df dir(0, 0, 1);
	m.rotateVect(dir);
	// In this convention a quarter turn about y takes +z to +x.
	EXPECT_TRUE(vecNear(dir, vector3df(1, 0, 0)));
	m.inverseRotateVect(dir);
	EXPECT_TRUE(vecNear(dir, vector3df(0, 0, 1)));

	matrix4 inv;
	// setInverseTranslation stores the negated vector, so getTranslation reads (-1, -2, -3).
	inv.setInverseTranslation(vector3df(1, 2, 3));
	EXPECT_TRUE(vecNear(inv.getTranslation(), vector3df(-1, -2, -3)));
}

TEST(Matrix4, RotationDegreesRoundTripWithScale)
{
	// Negative scale on two axes equals a half turn, so rotation x |scale| still rebuilds
	// the matrix; a single negative axis (a mirror) has no rotation and is not listed.
	const vector3df scales[] = {{1, 1, 1}, {2, 2, 2}, {0.5f, 3, 1.5f}, {1, -1, -1}, {-2, 1, -2}, {-1, -3, 0.5f}};
	for (const vector3df& deg : kAngles)
	{
		for (const vector3df& s : scales)
		{
			SCOPED_TRACE(::testing::PrintToString(deg) + " scale " + ::testing::PrintToString(s));
			matrix4 r;
			r.setRotationDegrees(deg);
			matrix4 sm;
			sm.setScale(s);
			const matrix4 m = r * sm;

			// The recovered angles must each lie in [0, 360), whatever the sign or size of the
			// input.
			const vector3df got = m.getRotationDegrees();
			EXPECT_GE(got.X, 0.0f);
			EXPECT_LT(got.X, 360.0f);
			EXPECT_GE(got.Y, 0.0f);
			EXPECT_LT(got.Y, 360.0f);
			EXPECT_GE(got.Z, 0.0f);
			EXPECT_LT(got.Z, 360.0f);

			// The recovered angles need not equal the input, since 720 folds to 0 and y at 90 or
			// 270 shifts x into z. The check is only that they rebuild the same matrix once the
			// absolute scale is applied, to 2e-4.
			matrix4 back;
			back.setRotationDegrees(got);
			matrix4 absScale;
			absScale.setScale(vector3df(std::fabs(s.X), std::fabs(s.Y), std::fabs(s.Z)));
			EXPECT_TRUE(matNear(back * absScale, m, 2e-4f));
		}
	}
}

TEST(Matrix4, RotationDegreesExactAnglesTable)
{
	struct Case
	{
		vector3df in;
		vector3df expected;
	};
	// -10 and -90 come back as 350 and 270 because results are normalised into [0, 360).
	const Case cases[] = {
		{{10, 20, 30}, {10, 20, 30}},
		{{-10, 0, 0}, {350, 0, 0}},
		{{0, 0, -90}, {0, 0, 270}},
		{{0, 90, 30}, {0, 90, 30}}, // gimbal lock: x folded into z (x = 0 here anyway)
		{{20, 90, 50}, {0, 90, 30}}, // only z - x survives at y = 90
	};
	for (const Case& c : cases)
	{
		matrix4 m;
		m.setRotationDegrees(c.in);
		const vector3df got = m.getRotationDegrees();
		// angleDiff compares modulo 360, so 359.99 against 0 counts as a 0.01 difference; each
		// component may differ by up to 0.05 degrees.
		EXPECT_NEAR(angleDiff(got.X, c.expected.X), 0, 0.05) << ::testing::PrintToString(c.in);
		EXPECT_NEAR(angleDiff(got.Y, c.expected.Y), 0, 0.05) << ::testing::PrintToString(c.in);
		EXPECT_NEAR(angleDiff(got.Z, c.expected.Z), 0, 0.05) << ::testing::PrintToString(c.in);
	}
}

TEST(Matrix4, ScaleGetAndSet)
{
	matrix4 m;
	m.setScale(vector3df(2, -3, 4));
	EXPECT_TRUE(vecNear(m.getScale(), vector3df(2, -3, 4))); // no rotation: signs kept

	const matrix4 rs = trs(vector3df(1, 1, 1), vector3df(30, 40, 50), vector3df(2, 3, 4));
	// Here rotation is present, and the positive scale factors (2, 3, 4) still come back as set,
	// to 1e-5.
	EXPECT_TRUE(vecNear(rs.getScale(), vector3df(2, 3, 4), 1e-5f));
}

TEST(Matrix4, PerspectiveProjectionEntriesAndDepthRange)
{
	const float fov = 1.2566371f, aspect = 4.0f / 3.0f, n = 1.0f, f = 3000.0f;
	matrix4 lh;
	lh.buildProjectionMatrixPerspectiveFovLH(fov, aspect, n, f);
	// h is the cotangent of half the field of view: element 5 is h and element 0 is h divided by
	// the aspect ratio.
	const double h = 1.0 / std::tan(fov / 2.0);
	// In the left-handed layout m[11] = 1 copies view z into w, with m[10] = f/(f-n) and m[14] =
	// -n*f/(f-n). For n = 1, f = 3000 these are about 1.000333 and -1.000333.
	const double expected[16] = {h / aspect, 0, 0, 0, 0, h, 0, 0, 0, 0, f / (f - n), 1, 0, 0, -n * f / (f - n), 0};
	for (int i = 0; i < 16; ++i)
		EXPECT_NEAR(lh[i], expected[i], 1e-4 * (1 + std::fabs(expected[i]))) << "element " << i;

	// Points on the near and far planes land at depth 0 and 1 after the w divide.
	float v[4];
	// Here v[2] = z*f/(f-n) - n*f/(f-n) = f*(z-n)/(f-n) and w = z, so z = n gives 0 and z = f
	// gives f/f = 1.
	lh.transformVect(v, vector3df(0, 0, n));
	EXPECT_NEAR(v[2] / v[3], 0.0, 1e-5);
	lh.transformVect(v, vector3df(0, 0, f));
	EXPECT_NEAR(v[2] / v[3], 1.0, 1e-5);
	// A point on the top edge of the view at distance 10 maps to y = 1.
	const float top = (float)(10.0 * std::tan(fov / 2.0));
	// y stays top and w is 10, so y/w = tan(fov/2) * h = 1.
	lh.transformVect(v, vector3df(0, top, 10));
	EXPECT_NEAR(v[1] / v[3], 1.0, 1e-5);

	matrix4 rh;
	rh.buildProjectionMatrixPerspectiveFovRH(fov, aspect, n, f);
	EXPECT_NEAR(rh[0], h / aspect, 1e-5);
	EXPECT_NEAR(rh[5], h, 1e-5);
	// The right-handed matrix looks down -z: m[11] = -1 makes w = -z, and m[10] and m[14] use n -
	// f in place of f - n. The point at z = -f therefore again reaches depth f/f = 1.
	EXPECT_NEAR(rh[10], f / (n - f), 1e-5);
	EXPECT_EQ(rh[11], -1.0f);
	EXPECT_NEAR(rh[14], n * f / (n - f), 1e-3);
	rh.transformVect(v, vector3df(0, 0, -f));
	EXPECT_NEAR(v[2] / v[3], 1.0, 1e-5);

	matrix4 vol;
	// This variant takes a width and height instead of an angle. m[0] = 2*0.5/2 = 0.5, m[5] =
	// 2*0.5/1.5 ≈ 0.667, m[10] = 50/49.5, and m[14] = 25/(0.5 - 50) ≈ -0.505.
	vol.buildProjectionMatrixPerspectiveLH(2.0f, 1.5f, 0.5f, 50.0f);
	EXPECT_NEAR(vol[0], 2 * 0.5 / 2.0, 1e-6);
	EXPECT_NEAR(vol[5], 2 * 0.5 / 1.5, 1e-6);
	EXPECT_NEAR(vol[10], 50.0 / 49.5, 1e-6);
	EXPECT_EQ(vol[11], 1.0f);
	EXPECT_NEAR(vol[14], 0.5 * 50.0 / (0.5 - 50.0), 1e-5);
	EXPECT_EQ(vol[15], 0.0f);
}

TEST(Matrix4, OrthographicProjection)
{
	matrix4 lh;
	// With width 800, height 600, near 1 and far 101: m[0] = 2/800, m[5] = 2/600, m[10] = 1/100
	// and m[14] = 1/(1 - 101) = -0.01.
	lh.buildProjectionMatrixOrthoLH(800, 600, 1, 101);
	EXPECT_NEAR(lh[0], 2.0 / 800, 1e-7);
	EXPECT_NEAR(lh[5], 2.0 / 600, 1e-7);
	EXPECT_NEAR(lh[10], 1.0 / 100, 1e-7);
	EXPECT_NEAR(lh[14], 1.0 / (1 - 101), 1e-7);
	EXPECT_EQ(lh[15], 1.0f);
	vector3df p(400, -300, 101);
	lh.transformVect(p);
	// 400*2/800 = 1, -300*2/600 = -1, and 101*0.01 - 0.01 = 1, so this corner maps to (1, -1, 1).
	EXPECT_TRUE(vecNear(p, vector3df(1, -1, 1)));

	matrix4 rh;
	rh.buildProjectionMatrixOrthoRH(800, 600, 1, 101);
	// The right-handed version flips the sign of m[10], so the far plane sits at z = -101 and
	// still maps to depth 1.
	EXPECT_NEAR(rh[10], 1.0 / (1 - 101), 1e-7);
	p.set(0, 0, -101);
	rh.transformVect(p);
	EXPECT_NEAR(p.Z, 1.0f, 1e-5);
}

TEST(Matrix4, LookAtMatrices)
{
	const vector3df pos(3, 4, -5), target(1, 2, 3), up(0, 1, 0);
	matrix4 lh;
	lh.buildCameraLookAtMatrixLH(pos, target, up);

	// The expected basis has z from the camera to the target, x = up × z and y = z × x. They are
	// stored as columns (x.X, y.X, z.X in the first row), and the last row holds minus each axis
	// dotted with pos, which moves pos to the origin.
	vector3df z = target - pos;
	z.normalize();
	vector3df x = up.crossProduct(z);
	x.normalize();
	const vector3df y = z.crossProduct(x);
	const float expected[16] = {x.X, y.X, z.X, 0, x.Y, y.Y, z.Y, 0, x.Z, y.Z, z.Z, 0,
		-x.dotProduct(pos), -y.dotProduct(pos), -z.dotProduct(pos), 1};
	for (int i = 0; i < 16; ++i)
		EXPECT_NEAR(lh[i], expected[i], 1e-6) << "element " << i;

	// The camera sits at the origin of view space, the target on +z.
	vector3df p = pos;
	lh.transformVect(p);
	EXPECT_TRUE(vecNear(p, vector3df(0, 0, 0), 1e-5f));
	p = target;
	lh.transformVect(p);
	// The left-handed view puts the target at +z at its true distance, and the right-handed one
	// below puts it at -z.
	EXPECT_TRUE(vecNear(p, vector3df(0, 0, (target - pos).getLength()), 1e-5f));

	matrix4 rh;
	rh.buildCameraLookAtMatrixRH(pos, target, up);
	p = target;
	rh.transformVect(p);
	EXPECT_TRUE(vecNear(p, vector3df(0, 0, -(target - pos).getLength()), 1e-5f));
}

TEST(Matrix4, TransformPlaneKeepsPointsOnPlane)
{
	const matrix4 cases[] = {
		trs(vector3df(1, 2, 3), vector3df(10, 20, 30), vector3df(1, 1, 1)),
		trs(vector3df(-4, 0, 9), vector3df(0, 45, 0), vector3df(1, 5, 0.2f)), // non-uniform
		matrix4(),
	};
	// The plane passes through (1, 1, 1) with a unit normal. The third case is the identity
	// matrix, which must leave it unchanged.
	const plane3df plane(vector3df(1, 1, 1), vector3df(0.3f, 0.9f, -0.1f).normalize());
	for (const matrix4& m : cases)
	{
		plane3df t = plane;
		m.transformPlane(t);
		// The normal must come back with unit length, even under the non-uniform scale of the
		// second case.
		EXPECT_NEAR(t.Normal.getLength(), 1.0f, 1e-5);
		// Points of the original plane end up on the transformed one, and the side of an
		// off-plane point is kept.
		const vector3df members[] = {plane.getMemberPoint(), vector3df(1, 1, 1),
			vector3df(1, 1, 1) + plane.Normal.crossProduct(vector3df(0, 0, 1)) * 3};
		// The third member is (1, 1, 1) moved along normal × z, which is perpendicular to the
		// normal, so it also lies on the plane.
		for (const vector3df& q : members)
		{
			vector3df tq;
			m.transformVect(tq, q);
			EXPECT_NEAR(t.getDistanceTo(tq), 0.0f, 1e-4);
		}
		vector3df front = vector3df(1, 1, 1) + plane.Normal * 2;
		m.transformVect(front);
		EXPECT_EQ(t.classifyPointRelation(front), ISREL3D_FRONT);
	}
}

TEST(Matrix4, TransformBoxExEnclosesAllCorners)
{
	const matrix4 m = trs(vector3df(5, -2, 1), vector3df(30, 60, 10), vector3df(1, 2, 0.5f));
	aabbox3df box(vector3df(-1, -2, -3), vector3df(4, 5, 6));
	vector3df corners[8];
	box.getEdges(corners);
	aabbox3df expected;
	for (int i = 0; i < 8; ++i)
	{
		m.transformVect(corners[i]);
		// The box is reset on the first transformed corner so it starts from a real corner rather
		// than whatever a default box holds; the others then grow it to the tight bounds.
		if (i == 0)
			expected.reset(corners[i]);
		else
			expected.addInternalPoint(corners[i]);
	}
	m.transformBoxEx(box);
	EXPECT_TRUE(vecNear(box.MinEdge, expected.MinEdge, 1e-4f));
	EXPECT_TRUE(vecNear(box.MaxEdge, expected.MaxEdge, 1e-4f));

	// transformBox (corners only, then repaired) is exact for a quarter turn.
	matrix4 quarter;
	quarter.setRotationDegrees(vector3df(0, 90, 0));
	aabbox3df b2(vector3df(0, 0, 0), vector3df(1, 2, 3));
	quarter.transformBox(b2);
	// A quarter turn about y maps (x, y, z) to (z, y, -x). The corners of [0,1]×[0,2]×[0,3] thus
	// span x in [0, 3] and z in [-1, 0].
	EXPECT_TRUE(vecNear(b2.MinEdge, vector3df(0, 0, -1)));
	EXPECT_TRUE(vecNear(b2.MaxEdge, vector3df(3, 2, 0)));
}

TEST(Matrix4, RotateFromToTurnsDirection)
{
	// The pairs include identical directions and three opposite ones, where the two vectors alone
	// do not fix the turn axis; {1, 1, 0} against {-2, -2, 0} also differs in length.
	const vector3df pairs[][2] = {
		{{0, 0, 1}, {1, 0, 0}},
		{{1, 2, 3}, {-3, 0.5f, 2}},
		{{0, 1, 0}, {0, 1, 0}},
		{{0, 1, 0}, {0, -1, 0}},
		{{1, 0, 0}, {-1, 0, 0}},
		{{1, 1, 0}, {-2, -2, 0}},
	};
	for (const auto& pr : pairs)
	{
		matrix4 m;
		m.buildRotateFromTo(pr[0], pr[1]);
		vector3df v = pr[0];
		// Only directions are compared, so both ends are normalised, which also shows that input
		// lengths do not matter.
		v.normalize();
		m.rotateVect(v);
		vector3df expected = pr[1];
		expected.normalize();
		EXPECT_TRUE(vecNear(v, expected)) << ::testing::PrintToString(pr[0]) << " -> "
										  << ::testing::PrintToString(pr[1]);
		EXPECT_TRUE(vecNear(m.getTranslation(), vector3df(0, 0, 0)));
		// A proper rotation: orthonormal with determinant +1.
		const vector3df r0(m[0], m[1], m[2]), r1(m[4], m[5], m[6]), r2(m[8], m[9], m[10]);
		EXPECT_NEAR(r0.crossProduct(r1).dotProduct(r2), 1.0f, 1e-5);
	}
}

TEST(Matrix4, RotationCenterAndAxisAlignedBillboard)
{
	matrix4 m;
	m.setRotationDegrees(vector3df(0, 90, 0));
	const vector3df center(2, 0, 0);
	// The center must map to itself. Without it the quarter turn alone would take (2, 0, 0) to (0,
	// 0, -2).
	m.setRotationCenter(center, vector3df(0, 0, 0));
	vector3df c = center;
	m.transformVect(c);
	EXPECT_TRUE(vecNear(c, center)); // the center stays where it is

	// A billboard facing +z, turning around y toward a camera on +x.
	matrix4 bb;
	bb.buildAxisAlignedBillboard(vector3df(10, 5, 0), vector3df(0, 0, 0), vector3df(0, 0, 0),
		vector3df(0, 1, 0), vector3df(0, 0, 1));
	vector3df facing(0, 0, 1);
	bb.rotateVect(facing);
	EXPECT_TRUE(vecNear(facing, vector3df(1, 0, 0)));
	vector3df axis(0, 1, 0);
	bb.rotateVect(axis);
	EXPECT_TRUE(vecNear(axis, vector3df(0, 1, 0)));
}

TEST(Matrix4, TextureMatrixHelpers)
{
	// Texture matrices act on (u, v, 1): m[0], m[4] and m[8] give the new u and m[1], m[5] and
	// m[9] the new v, so m[8] and m[9] hold the 2D offset.
	auto uv = [](const matrix4& m, float u, float v) {
		return vector2df(u * m[0] + v * m[4] + m[8], u * m[1] + v * m[5] + m[9]);
	};
	matrix4 rot;
	// Rotating about the texture centre must leave (0.5, 0.5) fixed.
	rot.setTextureRotationCenter(PI / 2);
	const vector2df centre = uv(rot, 0.5f, 0.5f);
	EXPECT_NEAR(centre.X, 0.5f, 1e-6);
	EXPECT_NEAR(centre.Y, 0.5f, 1e-6);

	matrix4 sc;
	sc.setTextureScaleCenter(2, 4);
	const vector2df sCentre = uv(sc, 0.5f, 0.5f);
	EXPECT_NEAR(sCentre.X, 0.5f, 1e-6);
	EXPECT_NEAR(sCentre.Y, 0.5f, 1e-6);
	// Scaling (2, 4) about the centre gives u' = 2*(u - 0.5) + 0.5, so (1, 1) maps to (1.5, 4*0.5
	// + 0.5) = (1.5, 2.5).
	const vector2df corner = uv(sc, 1, 1);
	EXPECT_NEAR(corner.X, 1.5f, 1e-6);
	EXPECT_NEAR(corner.Y, 2.5f, 1e-6);

	matrix4 tr;
	tr.setTextureTranslate(0.25f, 0.5f);
	tr.setTextureScale(2, 3);
	// setTextureScale after setTextureTranslate keeps the offset: (1, 1) becomes (2*1 + 0.25, 3*1
	// + 0.5) = (2.25, 3.5).
	const vector2df moved = uv(tr, 1, 1);
	EXPECT_NEAR(moved.X, 2.25f, 1e-6);
	EXPECT_NEAR(moved.Y, 3.5f, 1e-6);
	EXPECT_FALSE(tr.isIdentity());

	matrix4 tt;
	tt.setTextureTranslateTransposed(0.1f, 0.2f);
	// The transposed variant stores the offset in m[2] and m[6] instead of m[8] and m[9].
	EXPECT_EQ(tt[2], 0.1f);
	EXPECT_EQ(tt[6], 0.2f);

	matrix4 full;
	full.buildTextureTransform(0, vector2df(0, 0), vector2df(0.5f, 0.25f), vector2df(2, 2));
	// With no rotation, translation (0.5, 0.25) and scale (2, 2), (1, 1) maps to (2*1 + 0.5, 2*1 +
	// 0.25) = (2.5, 2.25).
	const vector2df f = uv(full, 1, 1);
	EXPECT_NEAR(f.X, 2.5f, 1e-6);
	EXPECT_NEAR(f.Y, 2.25f, 1e-6);
}

TEST(Matrix4, NDCToDeviceCoordinates)
{
	matrix4 m;
	m.buildNDCToDCMatrix(recti(0, 0, 640, 480), 1.0f);
	vector3df ul(-1, 1, 0.5f);
	m.transformVect(ul);
	EXPECT_NEAR(ul.X, 0.375f - 0.5f + 0.0f, 1e-4); // (w - 0.75)/2 * -1 + w/2 - 0.5
	EXPECT_NEAR(ul.Y, 0.375f - 0.5f, 1e-4);
	EXPECT_NEAR(ul.Z, 0.5f, 1e-6);
	// For a 640x480 viewport, NDC (0, 0) lands at (319.5, 239.5), half the size minus 0.5 on each
	// axis, and z passes through unchanged.
	vector3df centre(0, 0, 0);
	m.transformVect(centre);
	EXPECT_NEAR(centre.X, 319.5f, 1e-4);
	EXPECT_NEAR(centre.Y, 239.5f, 1e-4);
}

TEST(Matrix4, ShadowMatrixFlattensOntoPlane)
{
	matrix4 m;
	const plane3df ground(vector3df(0, 0, 0), vector3df(0, 1, 0));
	m.buildShadowMatrix(vector3df(0, 10, 0), ground, 1.0f);
	const vector3df points[] = {{1, 5, 1}, {-3, 2, 4}, {0, 9, 0.5f}};
	// With the light at (0, 10, 0), the point (1, 5, 1) is halfway down, so its shadow on y = 0 is
	// at twice the offset, (2, 0, 2).
	for (const vector3df& p : points)
	{
		float v[4];
		m.transformVect(v, p);
		// The result is projective, so w must be nonzero before the divide that yields the shadow
		// point.
		ASSERT_NE(v[3], 0.0f);
		const vector3df onPlane(v[0] / v[3], v[1] / v[3], v[2] / v[3]);
		EXPECT_NEAR(onPlane.Y, 0.0f, 1e-5);
		// The shadow lies on the ray from the light through the point.
		const vector3df toPoint = (p - vector3df(0, 10, 0)).normalize();
		const vector3df toShadow = (onPlane - vector3df(0, 10, 0)).normalize();
		EXPECT_TRUE(vecNear(toPoint, toShadow, 1e-5f));
	}
}

TEST(Matrix4, InterpolateTransposeAndSetM)
{
	const matrix4 a = generic(0.1f);
	const matrix4 b = generic(0.8f);
	// The blend is element-wise, and a factor of 0 returns the calling matrix exactly, so the
	// factor weights the argument.
	const matrix4 half = a.interpolate(b, 0.5f);
	for (int i = 0; i < 16; ++i)
		EXPECT_NEAR(half[i], (a[i] + b[i]) * 0.5f, 1e-6);
	EXPECT_TRUE(matNear(a.interpolate(b, 0), a, 0));

	const matrix4 t = a.getTransposed();
	// operator()(row, col) reads element row*4 + col: a(3, 0) is a[12], and the transpose swaps
	// the two indices.
	EXPECT_EQ(t(1, 2), a(2, 1));
	EXPECT_EQ(t[1], a[4]);
	EXPECT_EQ(a(3, 0), a[12]);

	matrix4 s;
	s.setM(a.pointer());
	// setM copies raw values and must clear the identity flag, since the copied matrix is not
	// identity.
	EXPECT_FALSE(s.getDefinitelyIdentityMatrix());
	EXPECT_TRUE(matNear(s, a, 0));

	const matrix4 sum = a + b;
	const matrix4 diff = sum - b;
	EXPECT_TRUE(matNear(diff, a, 1e-5f));
	EXPECT_TRUE(matNear(a * 2.0f, a + a, 1e-6f));
}

// --- Quaternions --------------------------------------------------------------------------

TEST(Quaternion, EulerAgreesWithMatrixRotation)
{
	for (const vector3df& deg : kAngles)
	{
		SCOPED_TRACE(::testing::PrintToString(deg));
		const vector3df rad = deg * DEGTORAD;
		matrix4 m;
		m.setRotationRadians(rad);
		const quaternion q(rad);
		// A quaternion built from Euler angles must have unit length.
		EXPECT_NEAR(q.X * q.X + q.Y * q.Y + q.Z * q.Z + q.W * q.W, 1.0f, 1e-5);
		// getMatrix must match setRotationRadians for the same angles, so both use one rotation
		// order.
		EXPECT_TRUE(matNear(q.getMatrix(), m, 1e-5f));

		// Matrix -> quaternion gives the same rotation (q or -q).
		const quaternion fromM(m);
		// The |dot| of two unit quaternions is 1 exactly when they are equal or opposite.
		const float dot = std::fabs(fromM.dotProduct(q));
		EXPECT_NEAR(dot, 1.0f, 1e-4);

		// toEuler -> matrix reproduces the rotation, also at gimbal lock.
		vector3df euler;
		q.toEuler(euler);
		matrix4 back;
		back.setRotationRadians(euler);
		// The recovered Euler angles may differ from the input, but they must rebuild the same
		// matrix to 2e-4.
		EXPECT_TRUE(matNear(back, m, 2e-4f));

		// Rotating a vector agrees with the matrix.
		vector3df v(0.3f, -0.7f, 0.2f), mv;
		m.rotateVect(mv, v);
		EXPECT_TRUE(vecNear(q * v, mv, 1e-5f));
	}
}

TEST(Quaternion, TransposedMatrixFormula)
{
	const quaternion q(vector3df(0.3f, -1.1f, 2.0f));
	matrix4 m;
	q.getMatrix_transposed(m);
	const float x = q.X, y = q.Y, z = q.Z, w = q.W;
	// This is the rotation formula for a unit quaternion, laid out so that the last check confirms
	// getMatrix_transposed returns the transpose of getMatrix.
	const float expected[16] = {1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * z * w, 2 * x * z + 2 * y * w, 0,
		2 * z * w + 2 * x * y, 1 - 2 * x * x - 2 * z * z, 2 * z * y - 2 * x * w, 0,
		2 * x * z - 2 * y * w, 2 * z * y + 2 * x * w, 1 - 2 * x * x - 2 * y * y, 0, 0, 0, 0, 1};
	for (int i = 0; i < 16; ++i)
		EXPECT_NEAR(m[i], expected[i], 1e-6) << "element " << i;
	EXPECT_TRUE(matNear(m, q.getMatrix().getTransposed(), 1e-6f));
}

TEST(Quaternion, CompositionMatchesMatrixProduct)
{
	const quaternion a(vector3df(0.4f, 0.1f, -0.9f));
	const quaternion b(vector3df(-1.2f, 0.7f, 0.3f));
	// Quaternion products compose in the same order as matrix products, with the right operand
	// acting first, as (a*b)*v = a*(b*v) shows.
	EXPECT_TRUE(matNear((a * b).getMatrix(), a.getMatrix() * b.getMatrix(), 1e-5f));
	const vector3df v(1, 2, 3);
	EXPECT_TRUE(vecNear((a * b) * v, a * (b * v), 1e-4f));

	quaternion inv = a;
	inv.makeInverse();
	// makeInverse times the original must give the identity quaternion to 1e-6.
	EXPECT_TRUE((a * inv).equals(quaternion(), 1e-6f));

	quaternion c = a;
	c *= b;
	EXPECT_TRUE(c.equals(a * b));
}

TEST(Quaternion, SlerpEndpointsMidpointAndShortPath)
{
	quaternion a, b, r;
	a.fromAngleAxis(0, vector3df(0, 1, 0));
	// a is the identity rotation and b is a quarter turn about y.
	b.fromAngleAxis(PI / 2, vector3df(0, 1, 0));

	EXPECT_TRUE(r.slerp(a, b, 0).equals(a, 1e-6f));
	EXPECT_TRUE(r.slerp(a, b, 1).equals(b, 1e-6f));

	r.slerp(a, b, 0.5f);
	float angle;
	vector3df axis;
	r.toAngleAxis(angle, axis);
	// Halfway between angles 0 and PI/2 about the same axis is PI/4.
	EXPECT_NEAR(angle, PI / 4, 1e-5);
	EXPECT_TRUE(vecNear(axis, vector3df(0, 1, 0)));

	// -b is the same rotation; slerp must still take the 45 degree path.
	const quaternion negB = b * -1.0f;
	r.slerp(a, negB, 0.5f);
	EXPECT_TRUE(vecNear(r * vector3df(1, 0, 0), quaternion().fromAngleAxis(PI / 4, vector3df(0, 1, 0)) *
		vector3df(1, 0, 0), 1e-5f));

	// Close quaternions use the plain weights 1 - t and t, not normalised.
	quaternion c;
	c.fromAngleAxis(0.1f, vector3df(0, 1, 0));
	r.slerp(a, c, 0.5f);
	const quaternion lerped = a * 0.5f + c * 0.5f;
	// The 0.1 rad turn has half-angle 0.05. The plain average has length cos(0.025) ≈ 0.9997, so a
	// normalised result would miss the 1e-7 tolerance.
	EXPECT_TRUE(r.equals(lerped, 1e-7f));
}

TEST(Quaternion, AngleAxisAndRotationFromTo)
{
	quaternion q;
	q.fromAngleAxis(1.0f, vector3df(0, 0, 1));
	float angle;
	vector3df axis;
	q.toAngleAxis(angle, axis);
	EXPECT_NEAR(angle, 1.0f, 1e-5);
	EXPECT_TRUE(vecNear(axis, vector3df(0, 0, 1)));

	quaternion().toAngleAxis(angle, axis);
	EXPECT_EQ(angle, 0.0f);
	// The identity has no defined axis; toAngleAxis reports angle 0 and axis +y.
	EXPECT_TRUE(vecNear(axis, vector3df(0, 1, 0)));

	const vector3df pairs[][2] = {
		{{1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}, {3, -2, 1}}, {{0, 0, 1}, {0, 0, 1}}, {{0, 0, 1}, {0, 0, -1}},
		{{1, 0, 0}, {-1, 0, 0}}};
	for (const auto& pr : pairs)
	{
		quaternion r;
		r.rotationFromTo(pr[0], pr[1]);
		vector3df from = pr[0], to = pr[1];
		from.normalize();
		to.normalize();
		EXPECT_TRUE(vecNear(r * from, to)) << ::testing::PrintToString(pr[0]);
	}

	quaternion id(1, 2, 3, 4);
	// makeIdentity overwrites all four components, whatever they held.
	id.makeIdentity();
	EXPECT_TRUE(id == quaternion());
}

// --- Vectors ------------------------------------------------------------------------------

TEST(Vector3d, HorizontalAngleTable)
{
	struct Case
	{
		vector3df dir;
		vector3df angle;
	};
	// Y turns from +z toward +x, so +x is 90. X is pitch measured downward, so looking up 45
	// degrees gives 315 rather than -45.
	const Case cases[] = {
		{{0, 0, 1}, {0, 0, 0}},
		{{1, 0, 0}, {0, 90, 0}},
		{{0, 0, -1}, {0, 180, 0}},
		{{-1, 0, 0}, {0, 270, 0}},
		{{0, 1, 1}, {315, 0, 0}}, // looking up 45 degrees
		{{0, -1, 1}, {45, 0, 0}}, // looking down 45 degrees
		{{1, 0, 1}, {0, 45, 0}},
		{{0, -1, 0}, {90, 0, 0}},
	};
	for (const Case& c : cases)
	{
		const vector3df a = c.dir.getHorizontalAngle();
		EXPECT_NEAR(angleDiff(a.X, c.angle.X), 0, 1e-3) << ::testing::PrintToString(c.dir);
		EXPECT_NEAR(angleDiff(a.Y, c.angle.Y), 0, 1e-3) << ::testing::PrintToString(c.dir);
		EXPECT_EQ(a.Z, 0.0f);
		EXPECT_GE(a.X, 0.0f);
		EXPECT_LT(a.X, 360.0f);
		EXPECT_GE(a.Y, 0.0f);
		EXPECT_LT(a.Y, 360.0f);
		// Rotating +z by the angle points along the direction again.
		vector3df d = c.dir;
		d.normalize();
		// Feeding the angle back through rotationToDirection must return the unit direction it
		// came from.
		EXPECT_TRUE(vecNear(a.rotationToDirection(), d, 1e-5f)) << ::testing::PrintToString(c.dir);
	}
}

TEST(Vector3d, SphericalCoordinateAnglesTable)
{
	struct Case
	{
		vector3df v;
		float x, y;
	};
	// X is the angle from +y: 0 straight up, 180 straight down, 90 in the horizontal plane. The
	// zero vector yields all zeros.
	const Case cases[] = {
		{{0, 1, 0}, 0, 0},
		{{0, -1, 0}, 180, 0},
		{{1, 0, 0}, 90, 0},
		{{0, 0, 1}, 90, 0}, // x == 0 and z >= 0: y stays 0
		{{0, 0, -1}, 90, 180},
		{{1, 0, 1}, 90, 45},
		{{-1, 1, 0}, 45, 180},
		{{0, 0, 0}, 0, 0},
	};
	for (const Case& c : cases)
	{
		const vector3df a = c.v.getSphericalCoordinateAngles();
		EXPECT_NEAR(a.X, c.x, 1e-3) << ::testing::PrintToString(c.v);
		EXPECT_NEAR(a.Y, c.y, 1e-3) << ::testing::PrintToString(c.v);
		EXPECT_EQ(a.Z, 0.0f);
	}
}

TEST(Vector3d, RotationToDirectionMatchesMatrix)
{
	for (const vector3df& deg : kAngles)
	{
		matrix4 m;
		m.setRotationRadians(vector3df(deg.X * (float)DEGTORAD64, deg.Y * (float)DEGTORAD64, deg.Z * (float)DEGTORAD64));
		const vector3df fwd(0.2f, 0.5f, 1.0f);
		vector3df expected;
		m.rotateVect(expected, fwd);
		// rotationToDirection(fwd) must equal rotating fwd by the matrix built from the same
		// angles in radians.
		EXPECT_TRUE(vecNear(deg.rotationToDirection(fwd), expected, 1e-5f)) << ::testing::PrintToString(deg);
	}
}

TEST(Vector3d, PlanarRotationsTable)
{
	struct Case
	{
		int plane; // 0 XZ, 1 XY, 2 YZ
		vector3df in;
		double degrees;
		vector3df center;
		vector3df expected;
	};
	// Each case rotates about an axis through center. For example, XZ by 180 about (1, 0, 0) takes
	// (2, 0, 0) to (0, 0, 0), and XY by -90 about (1, 0, 0) takes (1, 1, 0) to (2, 0, 0).
	const Case cases[] = {
		{0, {1, 5, 0}, 90, {0, 0, 0}, {0, 5, 1}},
		{0, {2, 0, 0}, 180, {1, 0, 0}, {0, 0, 0}},
		{1, {1, 0, 7}, 90, {0, 0, 0}, {0, 1, 7}},
		{1, {1, 1, 0}, -90, {1, 0, 0}, {2, 0, 0}},
		{2, {3, 1, 0}, 90, {0, 0, 0}, {3, 0, 1}},
		{2, {0, 0, 2}, 360, {0, 0, 0}, {0, 0, 2}},
	};
	for (const Case& c : cases)
	{
		vector3df v = c.in;
		if (c.plane == 0)
			v.rotateXZBy(c.degrees, c.center);
		else if (c.plane == 1)
			v.rotateXYBy(c.degrees, c.center);
		else
			v.rotateYZBy(c.degrees, c.center);
		EXPECT_TRUE(vecNear(v, c.expected, 1e-5f)) << "plane " << c.plane << " " << ::testing::PrintToString(c.in);
	}
}

TEST(Vector3d, ArithmeticAndBasicQueries)
{
	const vector3df a(1, 2, 3), b(4, -5, 6);
	EXPECT_TRUE(vecNear(a + b, vector3df(5, -3, 9)));
	EXPECT_TRUE(vecNear(a - b, vector3df(-3, 7, -3)));
	// * between two vectors multiplies component by component, not as a dot product.
	EXPECT_TRUE(vecNear(a * b, vector3df(4, -10, 18)));
	EXPECT_TRUE(vecNear(a * 2.0f, vector3df(2, 4, 6)));
	EXPECT_TRUE(vecNear(2.0f * a, vector3df(2, 4, 6)));
	EXPECT_TRUE(vecNear(b / 2.0f, vector3df(2, -2.5f, 3)));
	EXPECT_TRUE(vecNear(-a, vector3df(-1, -2, -3)));
	EXPECT_FLOAT_EQ(a.dotProduct(b), 4 - 10 + 18);
	EXPECT_TRUE(vecNear(vector3df(1, 0, 0).crossProduct(vector3df(0, 1, 0)), vector3df(0, 0, 1)));
	EXPECT_FLOAT_EQ(vector3df(3, 4, 0).getLength(), 5);
	EXPECT_FLOAT_EQ(vector3df(3, 4, 0).getLengthSQ(), 25);
	EXPECT_FLOAT_EQ(a.getDistanceFrom(a + vector3df(0, 3, 4)), 5);
	EXPECT_FLOAT_EQ(a.getDistanceFromSQ(a + vector3df(0, 3, 4)), 25);

	vector3df z(0, 0, 0);
	z.normalize();
	EXPECT_TRUE(vecNear(z, vector3df(0, 0, 0), 0)); // zero stays zero, no NaN
	vector3df n(0, 3, 4);
	// (0, 3, 4) has length 5, so setLength(10) scales by 2 to (0, 6, 8).
	n.setLength(10);
	EXPECT_TRUE(vecNear(n, vector3df(0, 6, 8), 1e-5f));
	n.invert();
	EXPECT_TRUE(vecNear(n, vector3df(0, -6, -8), 1e-5f));

	float four[4] = {9, 9, 9, 9};
	// four starts at 9 so an unwritten slot would show; the fourth value comes back 0.
	a.getAs4Values(four);
	EXPECT_EQ(four[0], 1);
	EXPECT_EQ(four[2], 3);
	EXPECT_EQ(four[3], 0);

	const vector3di iv(3, -4, 0);
	EXPECT_EQ(iv.getLengthSQ(), 25);
	EXPECT_TRUE(iv == vector3di(3, -4, 0));
}

TEST(Vector3d, EqualityToleranceAndOrdering)
{
	const vector3df a(1, 2, 3);
	// == uses a tolerance: a 0.0000005 difference passes and a 0.00001 difference fails.
	EXPECT_TRUE(a == vector3df(1.0000005f, 2, 3));
	EXPECT_FALSE(a == vector3df(1.00001f, 2, 3));
	EXPECT_TRUE(a != vector3df(1, 2, 3.01f));
	EXPECT_TRUE(a.equals(vector3df(1.05f, 2, 3), 0.1f));

	// Components within tolerance count as equal for the ordering, so it stays a strict weak
	// order and equal vectors sort together.
	EXPECT_FALSE(a < vector3df(1.0000005f, 2, 3));
	EXPECT_FALSE(vector3df(1.0000005f, 2, 3) < a);
	// Ordering compares X first, then Y, then Z.
	EXPECT_TRUE(vector3df(0, 9, 9) < vector3df(1, 0, 0));
	EXPECT_TRUE(vector3df(1, 0, 9) < vector3df(1, 1, 0));
	EXPECT_TRUE(vector3df(1, 1, 0) < vector3df(1, 1, 1));

	std::vector<vector3df> v = {{2, 0, 0}, {1, 1, 1}, {1, 0, 5}, {1, 1, 0}, {0, 3, 3}};
	// std::sort relies on the strict weak order, and the result follows the X, then Y, then Z
	// comparison.
	std::sort(v.begin(), v.end());
	const std::vector<vector3df> expected = {{0, 3, 3}, {1, 0, 5}, {1, 1, 0}, {1, 1, 1}, {2, 0, 0}};
	EXPECT_EQ(v, expected);
}

TEST(Vector3d, BetweenPointsAndInterpolation)
{
	const vector3df begin(0, 0, 0), end(10, 0, 0);
	// Both endpoints count as between, so the test is inclusive.
	EXPECT_TRUE(vector3df(5, 0, 0).isBetweenPoints(begin, end));
	EXPECT_TRUE(vector3df(0, 0, 0).isBetweenPoints(begin, end));
	EXPECT_TRUE(vector3df(10, 0, 0).isBetweenPoints(begin, end));
	EXPECT_FALSE(vector3df(-0.1f, 0, 0).isBetweenPoints(begin, end));
	EXPECT_FALSE(vector3df(10.1f, 0, 0).isBetweenPoints(begin, end));

	const vector3df a(2, 4, 6), b(0, 0, 0);
	// getInterpolated weights the calling vector by the factor: 1 gives a, 0 gives b, and 0.25
	// gives 0.25*a.
	EXPECT_TRUE(vecNear(a.getInterpolated(b, 1.0), a));
	EXPECT_TRUE(vecNear(a.getInterpolated(b, 0.0), b));
	EXPECT_TRUE(vecNear(a.getInterpolated(b, 0.25), vector3df(0.5f, 1, 1.5f)));

	const vector3df p0(0, 0, 0), p1(1, 2, 0), p2(2, 0, 0);
	EXPECT_TRUE(vecNear(p0.getInterpolated_quadratic(p1, p2, 0), p0));
	EXPECT_TRUE(vecNear(p0.getInterpolated_quadratic(p1, p2, 1), p2));
	// At 0.5 the weights 0.25, 0.5 and 0.25 give 0.5*(1, 2, 0) + 0.25*(2, 0, 0) = (1, 1, 0).
	EXPECT_TRUE(vecNear(p0.getInterpolated_quadratic(p1, p2, 0.5), vector3df(1, 1, 0)));

	vector3df r;
	// interpolate stores in r the same blend of a and b, here their midpoint.
	r.interpolate(a, b, 0.5);
	EXPECT_TRUE(vecNear(r, vector3df(1, 2, 3)));
}

TEST(Vector2d, AnglesAndBasics)
{
	struct Case
	{
		vector2df v;
		double trig;
	};
	// getAngleTrig measures counterclockwise from +x into [0, 360), so (1, -1) gives 315 rather
	// than -45.
	const Case cases[] = {{{1, 0}, 0}, {{0, 1}, 90}, {{-1, 0}, 180}, {{0, -1}, 270}, {{1, 1}, 45},
		{{-1, 1}, 135}, {{-1, -1}, 225}, {{1, -1}, 315}};
	for (const Case& c : cases)
		EXPECT_NEAR(c.v.getAngleTrig(), c.trig, 1e-4) << c.v.X << "," << c.v.Y;

	EXPECT_NEAR(vector2df(1, 0).getAngleWith(vector2df(0, 5)), 90.0, 1e-6);
	EXPECT_NEAR(vector2df(1, 0).getAngleWith(vector2df(-2, 0)), 180.0, 1e-4);
	EXPECT_NEAR(vector2df(1, 1).getAngleWith(vector2df(1, 0)), 45.0, 1e-4);

	vector2df r(1, 0);
	// A rotation by 90 degrees about the origin takes (1, 0) to (0, 1), which is counterclockwise.
	r.rotateBy(90, vector2df(0, 0));
	EXPECT_NEAR(r.X, 0, 1e-6);
	EXPECT_NEAR(r.Y, 1, 1e-6);

	vector2df n(3, 4);
	n.normalize();
	EXPECT_NEAR(n.X, 0.6f, 1e-6);
	EXPECT_NEAR(n.getLength(), 1.0f, 1e-6);
	vector2df zero;
	zero.normalize();
	EXPECT_EQ(zero.X, 0.0f);

	EXPECT_TRUE(vector2df(1, 2) + vector2df(3, 4) == vector2df(4, 6));
	// Integer vectors divide per component: (4, 6) / 2 = (2, 3).
	EXPECT_TRUE(vector2di(4, 6) / 2 == vector2di(2, 3));
	EXPECT_TRUE(vector2df(5, 0).isBetweenPoints(vector2df(0, 0), vector2df(10, 0)));
	EXPECT_FALSE(vector2df(11, 0).isBetweenPoints(vector2df(0, 0), vector2df(10, 0)));
	const vector2df mid = vector2df(10, 20).getInterpolated(vector2df(0, 0), 0.5);
	EXPECT_TRUE(mid == vector2df(5, 10));
}
