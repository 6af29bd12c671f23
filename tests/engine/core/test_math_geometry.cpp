// Boxes, planes, triangles, lines, rectangles, dimensions and the scalar helpers.
#include "engine/core/aabbox3d.h"
#include "engine/core/dimension2d.h"
#include "engine/core/line2d.h"
#include "engine/core/line3d.h"
#include "engine/core/orvMath.h"
#include "engine/core/plane3d.h"
#include "engine/core/position2d.h"
#include "engine/core/rect.h"
#include "engine/core/triangle3d.h"

#include "math_test_helpers.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orv;
using namespace orv::core;
using orvtest::vecNear;

TEST(MathScalars, ConstantsAndHelpers)
{
	// The first two constants are compared exactly against fixed literals, so changing either
	// literal breaks the test; the remaining checks only need each radian/degree pair to multiply
	// back to 1 and PI64 to match acos(-1).
	EXPECT_EQ(DEGTORAD, 0.017453292f);
	EXPECT_EQ(ROUNDING_ERROR_f32, 0.000001f);
	EXPECT_NEAR(RADTODEG * DEGTORAD, 1.0f, 1e-6);
	EXPECT_NEAR(RADTODEG64 * DEGTORAD64, 1.0, 1e-15);
	EXPECT_NEAR(PI64, std::acos(-1.0), 1e-15);

	// A difference of 0.0000009 is accepted and one of 0.000002 is rejected, so the default float
	// tolerance lies between those two values.
	EXPECT_TRUE(equals(1.0f, 1.0000009f));
	EXPECT_FALSE(equals(1.0f, 1.000002f));
	EXPECT_TRUE(equals(1.0f, 1.1f, 0.2f));
	// The integer tolerance is inclusive: |5 - 6| = 1 passes with tolerance 1, while |5 - 7| = 2
	// fails.
	EXPECT_TRUE(equals(5, 6, 1));
	EXPECT_FALSE(equals(5, 7, 1));
	EXPECT_TRUE(iszero(0.0000009f));
	EXPECT_FALSE(iszero(0.00001f));
	EXPECT_TRUE(isnotzero(0.00001f));
	EXPECT_TRUE(iszero(0));
	EXPECT_FALSE(iszero(-1));
	EXPECT_FALSE(iszero(std::numeric_limits<s32>::min())); // no sign-bit masking tricks
	// The true difference between the s32 maximum and -1 is 2^31, one past the s32 range, yet the
	// comparison must still report not equal.
	EXPECT_FALSE(equals(std::numeric_limits<s32>::max(), -1, 1)); // no overflow

	// Out-of-range values snap to the nearer bound (5 to 3, -5 to 0), and in-range values come
	// back unchanged.
	EXPECT_EQ(clamp(5, 0, 3), 3);
	EXPECT_EQ(clamp(-5, 0, 3), 0);
	EXPECT_EQ(clamp(2, 0, 3), 2);
	EXPECT_EQ(min_(3, 1, 2), 1);
	EXPECT_EQ(max_(3, 1, 2), 3);
	EXPECT_EQ(abs_(-4), 4);
	// A half rounds up to 3 here, while -2.4 goes to the nearest whole number, -2.
	EXPECT_EQ(round_(2.5f), 3.0f);
	EXPECT_EQ(round_(-2.4f), -2.0f);
	EXPECT_EQ(reciprocal(4.0f), 0.25f);
	EXPECT_EQ(reciprocal(0.0f), 0.0f); // no infinity leaks out
	EXPECT_EQ(squareroot(16.0f), 4.0f);
}

// --- Planes -------------------------------------------------------------------------------

TEST(Plane3d, ClassificationAtTheToleranceThreshold)
{
	// The plane passes through the origin with normal +y, so a point's signed distance is just its
	// y value. Every row keeps x = 3 and z = -7 to show those coordinates play no part.
	const plane3df p(vector3df(0, 0, 0), vector3df(0, 1, 0));
	struct Case
	{
		float y;
		EIntersectionRelation3D rel;
	};
	// Rows sit on both sides of the tolerance: ±0.0000005 lie within it, ±0.000002 lie just beyond
	// it, and ±10 lie far outside.
	const Case cases[] = {
		{0.0f, ISREL3D_PLANAR},
		{0.0000005f, ISREL3D_PLANAR},
		{0.000001f, ISREL3D_PLANAR}, // exactly the tolerance: not yet in front
		{0.000002f, ISREL3D_FRONT},
		{-0.0000005f, ISREL3D_PLANAR},
		{-0.000002f, ISREL3D_BACK},
		{10.0f, ISREL3D_FRONT},
		{-10.0f, ISREL3D_BACK},
	};
	// The streamed y value identifies the failing row.
	for (const Case& c : cases)
		EXPECT_EQ(p.classifyPointRelation(vector3df(3, c.y, -7)), c.rel) << c.y;
}

TEST(Plane3d, ConstructionDistanceAndMemberPoint)
{
	const plane3df p(vector3df(0, 5, 0), vector3df(0, 1, 0));
	// The numbers fit D = -dot(Normal, point) = -(1 * 5) = -5, with signed distance dot(Normal, p)
	// + D, so y = 8 gives 3 and y = 2 gives -3.
	EXPECT_FLOAT_EQ(p.D, -5);
	EXPECT_FLOAT_EQ(p.getDistanceTo(vector3df(1, 8, 1)), 3);
	EXPECT_FLOAT_EQ(p.getDistanceTo(vector3df(1, 2, 1)), -3);
	// For this plane the member point is (0,5,0), which equals -Normal * D.
	EXPECT_TRUE(vecNear(p.getMemberPoint(), vector3df(0, 5, 0)));

	// Three points, counter-clockwise seen from +y in this left-handed system gives (B-A)x(C-A).
	const plane3df t(vector3df(0, 1, 0), vector3df(0, 1, 1), vector3df(1, 1, 0));
	// With A = (0,1,0), B - A = (0,0,1) and C - A = (1,0,0), and their cross product is (0,1,0).
	// Because the plane passes through y = 1, D = -1.
	EXPECT_TRUE(vecNear(t.Normal, vector3df(0, 1, 0)));
	EXPECT_FLOAT_EQ(t.D, -1);

	// The copy keeps p's D, so setting a new normal alone leaves D stale. recalculateD must follow
	// to put the plane through (4,0,0), which gives D = -4.
	plane3df r = p;
	r.Normal.set(1, 0, 0);
	r.recalculateD(vector3df(4, 0, 0));
	EXPECT_FLOAT_EQ(r.D, -4);

	// A direction of (0,-1,0) points against the +y normal, so it counts as front facing; a
	// direction along the normal does not.
	EXPECT_TRUE(p.isFrontFacing(vector3df(0, -1, 0)));
	EXPECT_FALSE(p.isFrontFacing(vector3df(0, 1, 0)));
	// Planes built from different points on y = 5 compare equal, so equality depends on the
	// resulting normal and D, not on the point used to build them.
	EXPECT_TRUE(p == plane3df(vector3df(9, 5, 9), vector3df(0, 1, 0)));
}

TEST(Plane3d, LineAndPlaneIntersections)
{
	const plane3df ground(vector3df(0, 0, 0), vector3df(0, 1, 0));
	vector3df out;
	// A line from (1,5,2) going -y meets y = 0 at (1,0,2). A +x direction runs parallel to the
	// plane, so that call returns false.
	ASSERT_TRUE(ground.getIntersectionWithLine(vector3df(1, 5, 2), vector3df(0, -1, 0), out));
	EXPECT_TRUE(vecNear(out, vector3df(1, 0, 2)));
	EXPECT_FALSE(ground.getIntersectionWithLine(vector3df(1, 5, 2), vector3df(1, 0, 0), out));

	// The segment from (0,1,0) to (2,-1,0) crosses y = 0 halfway along, at (1,0,0). The segment
	// from y = 2 to y = 1 stays above the plane, so it misses.
	EXPECT_TRUE(ground.getIntersectionWithLimitedLine(vector3df(0, 1, 0), vector3df(2, -1, 0), out));
	EXPECT_TRUE(vecNear(out, vector3df(1, 0, 0)));
	EXPECT_FALSE(ground.getIntersectionWithLimitedLine(vector3df(0, 2, 0), vector3df(0, 1, 0), out));
	// The result is a fraction of the way from the first point to the second: going from y = 4 to
	// y = -4, the plane is reached after 4 of 8 units, which is 0.5.
	EXPECT_NEAR(ground.getKnownIntersectionWithLine(vector3df(0, 4, 0), vector3df(0, -4, 0)), 0.5f, 1e-6);

	const plane3df wall(vector3df(3, 0, 0), vector3df(1, 0, 0));
	vector3df linePoint, lineVect;
	// The planes y = 0 and x = 3 meet in a line parallel to z. Only that property is checked: the
	// point must lie on both planes and the direction must have |Z| = 1, because neither the
	// particular point nor the sign is pinned.
	ASSERT_TRUE(ground.getIntersectionWithPlane(wall, linePoint, lineVect));
	EXPECT_NEAR(ground.getDistanceTo(linePoint), 0, 1e-6);
	EXPECT_NEAR(wall.getDistanceTo(linePoint), 0, 1e-6);
	EXPECT_NEAR(std::fabs(lineVect.Z), 1.0f, 1e-6);
	// The planes y = 0 and y = 7 are parallel, so no intersection line exists.
	EXPECT_FALSE(ground.getIntersectionWithPlane(plane3df(vector3df(0, 7, 0), vector3df(0, 1, 0)), linePoint,
		lineVect));
	EXPECT_TRUE(ground.existsIntersection(wall));

	const plane3df side(vector3df(0, 0, -2), vector3df(0, 0, 1));
	vector3df corner;
	// The three planes y = 0, x = 3 and z = -2 meet in a single point, (3,0,-2). The tolerance is
	// widened to 1e-5 for the three-plane solve.
	ASSERT_TRUE(ground.getIntersectionWithPlanes(wall, side, corner));
	EXPECT_TRUE(vecNear(corner, vector3df(3, 0, -2), 1e-5f));
}

// --- Boxes --------------------------------------------------------------------------------

TEST(Aabbox3d, GrowingAndQueries)
{
	// A box built from one point has MinEdge equal to MaxEdge, and that zero-size box reports
	// empty.
	aabbox3df box(vector3df(1, 1, 1));
	EXPECT_TRUE(box.isEmpty());
	// Each point widens only the axes it lies outside, giving MinEdge (-1,0,1) and MaxEdge
	// (4,3,2).
	box.addInternalPoint(vector3df(-1, 3, 2));
	box.addInternalPoint(4, 0, 1);
	EXPECT_TRUE(vecNear(box.MinEdge, vector3df(-1, 0, 1)));
	EXPECT_TRUE(vecNear(box.MaxEdge, vector3df(4, 3, 2)));
	EXPECT_FALSE(box.isEmpty());
	// The center is (Min + Max) / 2 and the extent is Max - Min = (5,3,1). The volume is 5 * 3 * 1
	// = 15, and the area is 2 * (5*3 + 5*1 + 3*1).
	EXPECT_TRUE(vecNear(box.getCenter(), vector3df(1.5f, 1.5f, 1.5f)));
	EXPECT_TRUE(vecNear(box.getExtent(), vector3df(5, 3, 1)));
	EXPECT_FLOAT_EQ(box.getVolume(), 15);
	EXPECT_FLOAT_EQ(box.getArea(), 2 * (15 + 5 + 3));

	// Both corners of the added box are merged in, so MaxEdge.Z grows to 10; the corner (0,0,0)
	// also lowers MinEdge.Z to 0, which is not checked here.
	box.addInternalBox(aabbox3df(vector3df(0, 0, 0), vector3df(0, 0, 10)));
	EXPECT_FLOAT_EQ(box.MaxEdge.Z, 10);

	// reset drops all previous extent and leaves a single-point box again.
	box.reset(1, 2, 3);
	EXPECT_TRUE(vecNear(box.MinEdge, vector3df(1, 2, 3)));
	EXPECT_TRUE(box.isEmpty());

	// The constructor keeps the edges as given, even when MinEdge exceeds MaxEdge on an axis.
	// repair orders each axis on its own: x (5,1) becomes (1,5), y is already ordered, and z
	// (3,-3) becomes (-3,3).
	aabbox3df broken(vector3df(5, -1, 3), vector3df(1, 2, -3));
	broken.repair();
	EXPECT_TRUE(vecNear(broken.MinEdge, vector3df(1, -1, -3)));
	EXPECT_TRUE(vecNear(broken.MaxEdge, vector3df(5, 2, 3)));

	const aabbox3df a(vector3df(0, 0, 0), vector3df(2, 2, 2)), b(vector3df(4, 4, 4), vector3df(6, 6, 6));
	// At weight 0.5 each edge is the midpoint of the two boxes' edges, so the direction of the
	// weight cannot be told from this case.
	const aabbox3df half = a.getInterpolated(b, 0.5f);
	EXPECT_TRUE(vecNear(half.MinEdge, vector3df(2, 2, 2)));
	EXPECT_TRUE(vecNear(half.MaxEdge, vector3df(4, 4, 4)));
}

TEST(Aabbox3d, PointInsideBorderCases)
{
	const aabbox3df box(vector3df(0, 0, 0), vector3df(1, 1, 1));
	struct Case
	{
		vector3df p;
		bool inside, totalInside;
	};
	// isPointInside counts faces and corners as inside, while isPointTotalInside requires strictly
	// interior points; the boundary rows are where the two differ.
	const Case cases[] = {
		{{0.5f, 0.5f, 0.5f}, true, true},
		{{0, 0.5f, 0.5f}, true, false},
		{{1, 1, 1}, true, false},
		{{1.01f, 0.5f, 0.5f}, false, false},
		{{0.5f, -0.01f, 0.5f}, false, false},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(box.isPointInside(c.p), c.inside) << ::testing::PrintToString(c.p);
		EXPECT_EQ(box.isPointTotalInside(c.p), c.totalInside) << ::testing::PrintToString(c.p);
	}
}

TEST(Aabbox3d, BoxIntersectionTable)
{
	const aabbox3df box(vector3df(0, 0, 0), vector3df(2, 2, 2));
	struct Case
	{
		aabbox3df other;
		bool intersects;
		bool fullInside;
	};
	const Case cases[] = {
		{{vector3df(1, 1, 1), vector3df(3, 3, 3)}, true, false},
		{{vector3df(2, 0, 0), vector3df(3, 2, 2)}, true, false}, // touching counts
		{{vector3df(2.01f, 0, 0), vector3df(3, 2, 2)}, false, false},
		{{vector3df(0.5f, 0.5f, 0.5f), vector3df(1, 1, 1)}, true, true},
		{{vector3df(-1, -1, -1), vector3df(3, 3, 3)}, true, false},
		{{vector3df(0, 0, 5), vector3df(2, 2, 6)}, false, false},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(box.intersectsWithBox(c.other), c.intersects) << ::testing::PrintToString(c.other.MinEdge);
		// The intersection test is run both ways and must agree. isFullInside asks whether the
		// other box lies within box: the (0.5..1) box does, and the enclosing (-1..3) box does
		// not.
		EXPECT_EQ(c.other.intersectsWithBox(box), c.intersects);
		EXPECT_EQ(c.other.isFullInside(box), c.fullInside);
	}
}

TEST(Aabbox3d, LineIntersectionTable)
{
	const aabbox3df box(vector3df(-1, -1, -1), vector3df(1, 1, 1));
	struct Case
	{
		line3df line;
		bool hit;
	};
	// For the corner case, the box's largest x + z is 1 + 1 = 2, which falls short of the line's
	// constant 2.5. In the last row, the line x = 1, y = 1 lies exactly on a box edge and still
	// counts as a hit.
	const Case cases[] = {
		{{-5, 0, 0, 5, 0, 0}, true},        // straight through
		{{-5, 0, 0, -2, 0, 0}, false},      // stops before the box
		{{0, 0, 0, 0.5f, 0.5f, 0.5f}, true}, // entirely inside
		{{-5, 2, 0, 5, 2, 0}, false},       // passes above
		{{-3, -3, -3, 3, 3, 3}, true},      // diagonal
		{{-3, 0, 3, 3, 0, -3}, true},       // diagonal in xz
		{{-3, 0, 5.5f, 5.5f, 0, -3}, false}, // passes the corner (x + z = 2.5)
		{{1, 1, -5, 1, 1, 5}, true},        // grazes an edge
	};
	for (const Case& c : cases)
		EXPECT_EQ(box.intersectsWithLine(c.line), c.hit)
			<< ::testing::PrintToString(c.line.start) << " -> " << ::testing::PrintToString(c.line.end);
}

TEST(Aabbox3d, EdgesAndPlaneRelation)
{
	const aabbox3df box(vector3df(0, 0, 0), vector3df(1, 2, 3));
	vector3df e[8];
	// The output array needs room for eight corners. The checked entries follow one pattern: index
	// bit 0 selects max Y, bit 1 max Z, and bit 2 max X.
	box.getEdges(e);
	EXPECT_TRUE(vecNear(e[0], vector3df(0, 0, 0)));
	EXPECT_TRUE(vecNear(e[1], vector3df(0, 2, 0)));
	EXPECT_TRUE(vecNear(e[2], vector3df(0, 0, 3)));
	EXPECT_TRUE(vecNear(e[3], vector3df(0, 2, 3)));
	EXPECT_TRUE(vecNear(e[4], vector3df(1, 0, 0)));
	EXPECT_TRUE(vecNear(e[7], vector3df(1, 2, 3)));
	// All eight corners are distinct and inside the box.
	for (int i = 0; i < 8; ++i)
	{
		EXPECT_TRUE(box.isPointInside(e[i]));
		for (int j = i + 1; j < 8; ++j)
			EXPECT_FALSE(e[i] == e[j]);
	}

	struct Case
	{
		plane3df plane;
		EIntersectionRelation3D rel;
	};
	// A box wholly on the normal's side is FRONT. The plane y = 0 with normal -y touches the box's
	// bottom face yet still gives BACK. The plane x = 2 with normal -x has the whole box (x ≤ 1)
	// on its normal side, so it gives FRONT.
	const Case cases[] = {
		{plane3df(vector3df(0, -1, 0), vector3df(0, 1, 0)), ISREL3D_FRONT},
		{plane3df(vector3df(0, 5, 0), vector3df(0, 1, 0)), ISREL3D_BACK},
		{plane3df(vector3df(0, 1, 0), vector3df(0, 1, 0)), ISREL3D_CLIPPED},
		{plane3df(vector3df(0, 0, 0), vector3df(0, -1, 0)), ISREL3D_BACK},
		{plane3df(vector3df(2, 0, 0), vector3df(-1, 0, 0)), ISREL3D_FRONT},
	};
	for (const Case& c : cases)
		EXPECT_EQ(box.classifyPlaneRelation(c.plane), c.rel) << ::testing::PrintToString(c.plane.Normal);
}

// --- Triangles ----------------------------------------------------------------------------

TEST(Triangle3d, NormalAreaPlaneAndFacing)
{
	const triangle3df t(vector3df(0, 0, 0), vector3df(0, 0, 2), vector3df(2, 0, 0));
	// The unnormalised normal (B-A)x(C-A) = (0,0,2)x(2,0,0) = (0,4,0). Its length of 4 is twice
	// the area, hence an area of 2.
	EXPECT_TRUE(vecNear(t.getNormal(), vector3df(0, 4, 0)));
	EXPECT_FLOAT_EQ(t.getArea(), 2);
	// getPlane returns the unit normal (0,1,0), and D is 0 because the triangle lies in y = 0.
	const plane3df p = t.getPlane();
	EXPECT_TRUE(vecNear(p.Normal, vector3df(0, 1, 0)));
	EXPECT_NEAR(p.D, 0, 1e-7);
	EXPECT_TRUE(t.isFrontFacing(vector3df(0, -1, 0)));
	EXPECT_FALSE(t.isFrontFacing(vector3df(0, 1, 0)));
}

TEST(Triangle3d, PointInsideTable)
{
	const triangle3df t(vector3df(0, 0, 0), vector3df(0, 0, 2), vector3df(2, 0, 0));
	struct Case
	{
		vector3df p;
		bool inside;
	};
	const Case cases[] = {
		{{0.5f, 0, 0.5f}, true},
		{{0, 0, 0}, true},     // corner
		{{1, 0, 1}, true},     // on the hypotenuse
		{{1, 0, 0}, true},     // on an edge
		{{1.1f, 0, 1.1f}, false},
		{{-0.1f, 0, 0.5f}, false},
		{{3, 0, 0}, false},    // on the edge's line, beyond the corner
	};
	for (const Case& c : cases)
	{
		// Both the plain and the fast test must agree on every row, including the corner, edge and
		// hypotenuse points that lie exactly on the boundary.
		EXPECT_EQ(t.isPointInside(c.p), c.inside) << ::testing::PrintToString(c.p);
		EXPECT_EQ(t.isPointInsideFast(c.p), c.inside) << ::testing::PrintToString(c.p);
	}

	// Collinear vertices give a zero normal, and the fast test must still reject a point that is
	// clearly off the line.
	const triangle3df degenerate(vector3df(0, 0, 0), vector3df(1, 1, 1), vector3df(2, 2, 2));
	EXPECT_FALSE(degenerate.isPointInsideFast(vector3df(5, 0, 0)));
}

TEST(Triangle3d, ClosestPointTable)
{
	const triangle3df t(vector3df(0, 0, 0), vector3df(0, 0, 2), vector3df(2, 0, 0));
	struct Case
	{
		vector3df p;
		vector3df closest;
	};
	// Points beyond the face map to the nearest vertex or edge. For edge BC, (2,0,2) projects onto
	// the midpoint of B(0,0,2) and C(2,0,0), which is (1,0,1).
	const Case cases[] = {
		{{0.5f, 3, 0.5f}, {0.5f, 0, 0.5f}}, // above the face: projection onto the face
		{{-1, 0, -1}, {0, 0, 0}},           // corner region A
		{{0, 1, 5}, {0, 0, 2}},             // corner region B
		{{5, -1, 0}, {2, 0, 0}},            // corner region C
		{{1, 0, -3}, {1, 0, 0}},            // edge AC
		{{-2, 0, 1}, {0, 0, 1}},            // edge AB
		{{2, 0, 2}, {1, 0, 1}},             // edge BC
	};
	for (const Case& c : cases)
		EXPECT_TRUE(vecNear(t.closestPointOnTriangle(c.p), c.closest)) << ::testing::PrintToString(c.p);
}

TEST(Triangle3d, LineIntersectionTable)
{
	const triangle3df t(vector3df(0, 0, 0), vector3df(0, 0, 2), vector3df(2, 0, 0));
	struct Case
	{
		line3df line;
		bool limitedHit;
		bool infiniteHit;
		vector3df point;
	};
	// The second row's segment runs from y = 2 to y = 1 and never reaches the plane, while its
	// infinite extension does. In the last row, the line reaches y = 0 at x = 0 and z = 0.5, which
	// lies on edge AB.
	const Case cases[] = {
		{{0.5f, 1, 0.5f, 0.5f, -1, 0.5f}, true, true, {0.5f, 0, 0.5f}},
		{{0.5f, 2, 0.5f, 0.5f, 1, 0.5f}, false, true, {0.5f, 0, 0.5f}}, // segment ends above
		{{3, 1, 3, 3, -1, 3}, false, false, {}},                        // misses the triangle
		{{0, 1, 0, 1, 1, 0}, false, false, {}},                         // parallel to it
		{{-1, 1, 0.5f, 1, -1, 0.5f}, true, true, {0, 0, 0.5f}},         // hits the edge
	};
	for (const Case& c : cases)
	{
		vector3df out;
		EXPECT_EQ(t.getIntersectionWithLimitedLine(c.line, out), c.limitedHit)
			<< ::testing::PrintToString(c.line.start);
		if (c.limitedHit)
		{
			EXPECT_TRUE(vecNear(out, c.point));
		}
		// This overload takes a start point and a direction, so getVector supplies end minus
		// start.
		EXPECT_EQ(t.getIntersectionWithLine(c.line.start, c.line.getVector(), out), c.infiniteHit)
			<< ::testing::PrintToString(c.line.start);
		if (c.infiniteHit)
		{
			EXPECT_TRUE(vecNear(out, c.point));
		}
	}

	vector3df onPlane;
	// The plane test ignores the triangle's bounds: (9,0,9) lies far outside the triangle yet is
	// still returned.
	EXPECT_TRUE(t.getIntersectionOfPlaneWithLine(vector3df(9, 4, 9), vector3df(0, -2, 0), onPlane));
	EXPECT_TRUE(vecNear(onPlane, vector3df(9, 0, 9)));
}

TEST(Triangle3d, BoxContainment)
{
	const aabbox3df box(vector3df(0, 0, 0), vector3df(4, 4, 4));
	struct Case
	{
		triangle3df t;
		bool totalInside, totalOutside;
	};
	const Case cases[] = {
		{{vector3df(1, 1, 1), vector3df(2, 2, 2), vector3df(3, 1, 1)}, true, false},
		{{vector3df(1, 1, 1), vector3df(5, 2, 2), vector3df(3, 1, 1)}, false, false},
		{{vector3df(5, 1, 1), vector3df(6, 2, 2), vector3df(7, 1, 1)}, false, true},
		{{vector3df(1, -1, 1), vector3df(2, -2, 2), vector3df(3, -3, 1)}, false, true},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(c.t.isTotalInsideBox(box), c.totalInside);
		EXPECT_EQ(c.t.isTotalOutsideBox(box), c.totalOutside);
	}
}

// --- Lines --------------------------------------------------------------------------------

TEST(Line3d, MeasuresAndClosestPoint)
{
	const line3df l(vector3df(0, 0, 0), vector3df(0, 0, 10));
	EXPECT_FLOAT_EQ(l.getLength(), 10);
	EXPECT_FLOAT_EQ(l.getLengthSQ(), 100);
	EXPECT_TRUE(vecNear(l.getMiddle(), vector3df(0, 0, 5)));
	EXPECT_TRUE(vecNear(l.getVector(), vector3df(0, 0, 10)));
	EXPECT_TRUE(l.isPointBetweenStartAndEnd(vector3df(0, 0, 3)));
	EXPECT_FALSE(l.isPointBetweenStartAndEnd(vector3df(0, 0, 11)));

	// The result is clamped to the segment: z = -4 snaps to the start and z = 40 snaps to the end.
	EXPECT_TRUE(vecNear(l.getClosestPoint(vector3df(3, 0, 4)), vector3df(0, 0, 4)));
	EXPECT_TRUE(vecNear(l.getClosestPoint(vector3df(3, 0, -4)), vector3df(0, 0, 0)));
	EXPECT_TRUE(vecNear(l.getClosestPoint(vector3df(3, 0, 40)), vector3df(0, 0, 10)));
	// A zero-length line must return its single point rather than fail.
	const line3df point(vector3df(1, 1, 1), vector3df(1, 1, 1));
	EXPECT_TRUE(vecNear(point.getClosestPoint(vector3df(5, 5, 5)), vector3df(1, 1, 1)));

	double dist = -1;
	// dist is measured from start to the first sphere hit. With the center at z = 5 and radius 2,
	// that is 5 - 2 = 3. Shifting the center 1 along x leaves a half chord of sqrt(4 - 1), giving
	// 5 - sqrt(3). At an offset of 3, beyond the radius, the line misses.
	EXPECT_TRUE(l.getIntersectionWithSphere(vector3df(0, 0, 5), 2, dist));
	EXPECT_NEAR(dist, 3.0, 1e-5);
	EXPECT_TRUE(l.getIntersectionWithSphere(vector3df(1, 0, 5), 2, dist));
	EXPECT_NEAR(dist, 5.0 - std::sqrt(3.0), 1e-5);
	EXPECT_FALSE(l.getIntersectionWithSphere(vector3df(3, 0, 5), 2, dist));

	// Equality ignores direction, so swapped endpoints compare equal. Adding a vector shifts both
	// endpoints.
	EXPECT_TRUE(l == line3df(vector3df(0, 0, 10), vector3df(0, 0, 0)));
	const line3df moved = l + vector3df(1, 0, 0);
	EXPECT_TRUE(vecNear(moved.start, vector3df(1, 0, 0)));
}

TEST(Line2d, IntersectionTable)
{
	struct Case
	{
		line2df a, b;
		bool segments;
		bool hit;
		vector2df point;
	};
	// The segments flag limits the test to the two finite segments; when it is false, the infinite
	// lines are used.
	const Case cases[] = {
		{{0, 0, 10, 10}, {0, 10, 10, 0}, true, true, {5, 5}},
		{{0, 0, 4, 4}, {0, 10, 10, 0}, true, false, {}},   // would meet beyond a's end
		{{0, 0, 4, 4}, {0, 10, 10, 0}, false, true, {5, 5}}, // infinite lines meet
		{{0, 0, 10, 0}, {0, 1, 10, 1}, true, false, {}},   // parallel
		{{0, 0, 10, 0}, {5, 0, 15, 0}, true, true, {5, 0}}, // collinear overlap
		{{0, 0, 10, 0}, {11, 0, 15, 0}, true, false, {}},  // collinear, apart
		{{0, 0, 10, 0}, {10, -5, 10, 5}, true, true, {10, 0}}, // touching at an end
	};
	for (const Case& c : cases)
	{
		vector2df out;
		EXPECT_EQ(c.a.intersectWith(c.b, out, c.segments), c.hit) << c.b.start.X << "," << c.b.start.Y;
		if (c.hit)
		{
			EXPECT_NEAR(out.X, c.point.X, 1e-5);
			EXPECT_NEAR(out.Y, c.point.Y, 1e-5);
		}
	}

	const line2di ia(0, 0, 10, 10), ib(0, 10, 10, 0);
	vector2di iout;
	ASSERT_TRUE(ia.intersectWith(ib, iout));
	EXPECT_TRUE(iout == vector2di(5, 5));
}

TEST(Line2d, MeasuresAndOrientation)
{
	const line2df l(0, 0, 4, 0);
	EXPECT_FLOAT_EQ(l.getLength(), 4);
	EXPECT_TRUE(l.getMiddle() == vector2df(2, 0));
	EXPECT_TRUE(l.getVector() == vector2df(4, 0));
	EXPECT_TRUE(l.getUnitVector() == vector2df(1, 0));
	// For a line pointing +x, points on the +y side give a positive value and points on the -y
	// side a negative one. A collinear point gives zero even when it lies beyond the segment.
	EXPECT_GT(l.getPointOrientation(vector2df(1, 1)), 0);
	EXPECT_LT(l.getPointOrientation(vector2df(1, -1)), 0);
	EXPECT_EQ(l.getPointOrientation(vector2df(9, 0)), 0);
	// isPointOnLine is limited to the segment, so (5,0) past the end fails. getClosestPoint also
	// clamps, so (-2,7) maps to the start.
	EXPECT_TRUE(l.isPointOnLine(vector2df(3, 0)));
	EXPECT_FALSE(l.isPointOnLine(vector2df(5, 0)));
	EXPECT_TRUE(l.getClosestPoint(vector2df(2, 7)) == vector2df(2, 0));
	EXPECT_TRUE(l.getClosestPoint(vector2df(-2, 7)) == vector2df(0, 0));
	// The angle is reported in degrees.
	EXPECT_NEAR(l.getAngleWith(line2df(0, 0, 0, 3)), 90.0, 1e-6);
}

// --- Rectangles and dimensions ------------------------------------------------------------

TEST(Rect, BasicsAndPointInside)
{
	// Width is 110 - 10 = 100 and height is 70 - 20 = 50, giving an area of 5000 and a center of
	// (60,45).
	const recti r(10, 20, 110, 70);
	EXPECT_EQ(r.getWidth(), 100);
	EXPECT_EQ(r.getHeight(), 50);
	EXPECT_EQ(r.getArea(), 5000);
	EXPECT_TRUE(r.getSize() == dimension2di(100, 50));
	EXPECT_TRUE(r.getCenter() == position2di(60, 45));
	EXPECT_TRUE(r.isValid());
	// A lower-right x of 4 lies left of the upper-left x of 5, so the rectangle is invalid.
	EXPECT_FALSE(recti(5, 5, 4, 6).isValid());

	// Both corners count as inside, while 111 lies one past the right edge.
	EXPECT_TRUE(r.isPointInside(position2di(10, 20)));
	EXPECT_TRUE(r.isPointInside(position2di(110, 70)));
	EXPECT_FALSE(r.isPointInside(position2di(111, 70)));

	const recti moved = r + position2di(5, -5);
	EXPECT_TRUE(moved == recti(15, 15, 115, 65));
	EXPECT_TRUE(moved - position2di(5, -5) == r);

	// The lower-right corner is position + size, so (1,2) + (3,4) gives (4,6).
	const recti fromSize(position2di(1, 2), dimension2du(3, 4));
	EXPECT_TRUE(fromSize == recti(1, 2, 4, 6));

	recti grow(5, 5, 5, 5);
	grow.addInternalPoint(1, 9);
	grow.addInternalPoint(position2di(8, 2));
	EXPECT_TRUE(grow == recti(1, 2, 8, 9));

	// repair swaps the inverted corners on each axis.
	recti broken(10, 10, 0, 0);
	broken.repair();
	EXPECT_TRUE(broken == recti(0, 0, 10, 10));
}

TEST(Rect, CollisionClipAndConstrainTables)
{
	const recti base(0, 0, 100, 100);
	struct Case
	{
		recti other;
		bool collides;
		recti clipped; // base clipped against other
	};
	// A shared border alone is not a collision. A disjoint clip collapses both corners to base's
	// lower-right corner, (100,100), so the result stays valid.
	const Case cases[] = {
		{{50, 50, 150, 150}, true, {50, 50, 100, 100}},
		{{100, 0, 200, 100}, false, {100, 0, 100, 100}}, // shared border only
		{{10, 10, 20, 20}, true, {10, 10, 20, 20}},
		{{200, 200, 300, 300}, false, {100, 100, 100, 100}}, // apart: empty, not inverted
		{{-50, -50, 50, 200}, true, {0, 0, 50, 100}},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(base.isRectCollided(c.other), c.collides);
		recti r = base;
		r.clipAgainst(c.other);
		EXPECT_TRUE(r == c.clipped) << r.UpperLeftCorner.X << "," << r.UpperLeftCorner.Y << " "
									<< r.LowerRightCorner.X << "," << r.LowerRightCorner.Y;
		EXPECT_TRUE(r.isValid());
	}

	recti inside(90, -10, 120, 20);
	// The rectangle is shifted without resizing: its width of 30 moves it 20 left and 10 down, to
	// (70,0,100,30). A rectangle wider than the target (200 > 100) returns false and stays
	// unchanged.
	EXPECT_TRUE(inside.constrainTo(base));
	EXPECT_TRUE(inside == recti(70, 0, 100, 30));
	recti tooBig(0, 0, 200, 10);
	EXPECT_FALSE(tooBig.constrainTo(base));
	EXPECT_TRUE(tooBig == recti(0, 0, 200, 10));
}

TEST(Dimension2d, OptimalSizeTable)
{
	struct Case
	{
		dimension2du in;
		bool pot, square, larger;
		u32 maxValue;
		dimension2du out;
	};
	// Going larger with powers of two turns 100x60 into 128x64, and going smaller turns it into
	// 64x32. Square mode then takes the larger or smaller side, giving 128x128 or 32x32. A zero
	// size becomes 1x1. A maxValue of 2048 caps the 3000 side, while a maxValue of 0 places no
	// cap.
	const Case cases[] = {
		{{100, 60}, true, false, true, 0, {128, 64}},
		{{128, 64}, true, false, true, 0, {128, 64}},
		{{1, 1}, true, false, true, 0, {1, 1}},
		{{0, 0}, true, false, true, 0, {1, 1}},
		{{100, 60}, true, true, true, 0, {128, 128}},
		{{100, 60}, true, true, false, 0, {32, 32}},
		{{100, 60}, true, false, false, 0, {64, 32}},
		{{100, 60}, false, true, true, 0, {100, 100}},
		{{1000, 3000}, true, false, true, 2048, {1024, 2048}},
	};
	for (const Case& c : cases)
	{
		const dimension2du got = c.in.getOptimalSize(c.pot, c.square, c.larger, c.maxValue);
		EXPECT_TRUE(got == c.out) << c.in.Width << "x" << c.in.Height << " -> " << got.Width << "x"
								  << got.Height;
	}
	// A huge size does not loop forever.
	const dimension2du huge(0xFFFFFFFFu, 3);
	// The next power of two above 0xFFFFFFFF does not fit in u32, so the width stops at 2^31.
	EXPECT_EQ(huge.getOptimalSize().Width, 0x80000000u);
}

TEST(Dimension2d, ArithmeticAndConversion)
{
	dimension2du d(4, 6);
	EXPECT_EQ(d.getArea(), 24u);
	EXPECT_TRUE(d * 2 == dimension2du(8, 12));
	// Arithmetic applies to each component separately: 4 / 2 and 6 / 2 give (2,3).
	EXPECT_TRUE(d / 2 == dimension2du(2, 3));
	EXPECT_TRUE(d + dimension2du(1, 1) == dimension2du(5, 7));
	EXPECT_TRUE(d - dimension2du(1, 1) == dimension2du(3, 5));
	const dimension2df f(d);
	EXPECT_FLOAT_EQ(f.Width, 4.0f);
	// Halfway between (4,6) and (0,0) is (2,3).
	const dimension2df half = f.getInterpolated(dimension2df(0, 0), 0.5f);
	EXPECT_TRUE(half == dimension2df(2, 3));
	dimension2di i;
	// Assigning the float dimension to an int dimension converts each component, so Height becomes
	// 6.
	i = f;
	EXPECT_EQ(i.Height, 6);
}
