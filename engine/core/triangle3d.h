// Triangle in 3D space with corners pointA, pointB, pointC.
#pragma once

#include "engine/core/aabbox3d.h"
#include "engine/core/line3d.h"
#include "engine/core/plane3d.h"
#include "engine/core/vector3d.h"

namespace orv
{
namespace core
{
template <class T>
class triangle3d
{
public:
	triangle3d() {}
	triangle3d(const vector3d<T>& v1, const vector3d<T>& v2, const vector3d<T>& v3)
		: pointA(v1), pointB(v2), pointC(v3)
	{
	}

	bool operator==(const triangle3d<T>& other) const
	{
		return other.pointA == pointA && other.pointB == pointB && other.pointC == pointC;
	}
	bool operator!=(const triangle3d<T>& other) const { return !(*this == other); }

	void set(const vector3d<T>& a, const vector3d<T>& b, const vector3d<T>& c)
	{
		pointA = a;
		pointB = b;
		pointC = c;
	}

	//! All three corners inside or on the border of the box.
	bool isTotalInsideBox(const aabbox3d<T>& box) const
	{
		return box.isPointInside(pointA) && box.isPointInside(pointB) && box.isPointInside(pointC);
	}

	//! All three corners beyond the same face of the box (a quick rejection test; false does
	//! not prove an intersection).
	bool isTotalOutsideBox(const aabbox3d<T>& box) const
	{
		return (pointA.X > box.MaxEdge.X && pointB.X > box.MaxEdge.X && pointC.X > box.MaxEdge.X) ||
			(pointA.Y > box.MaxEdge.Y && pointB.Y > box.MaxEdge.Y && pointC.Y > box.MaxEdge.Y) ||
			(pointA.Z > box.MaxEdge.Z && pointB.Z > box.MaxEdge.Z && pointC.Z > box.MaxEdge.Z) ||
			(pointA.X < box.MinEdge.X && pointB.X < box.MinEdge.X && pointC.X < box.MinEdge.X) ||
			(pointA.Y < box.MinEdge.Y && pointB.Y < box.MinEdge.Y && pointC.Y < box.MinEdge.Y) ||
			(pointA.Z < box.MinEdge.Z && pointB.Z < box.MinEdge.Z && pointC.Z < box.MinEdge.Z);
	}

	//! Point of the triangle (interior or border) closest to p.
	vector3d<T> closestPointOnTriangle(const vector3d<T>& p) const
	{
		// Voronoi-region walk over corners, edges and face.
		const vector3d<T> ab = pointB - pointA;
		const vector3d<T> ac = pointC - pointA;
		const vector3d<T> ap = p - pointA;
		const f64 d1 = ab.dotProduct(ap);
		const f64 d2 = ac.dotProduct(ap);
		if (d1 <= 0 && d2 <= 0)
			return pointA;

		const vector3d<T> bp = p - pointB;
		const f64 d3 = ab.dotProduct(bp);
		const f64 d4 = ac.dotProduct(bp);
		if (d3 >= 0 && d4 <= d3)
			return pointB;

		const f64 vc = d1 * d4 - d3 * d2;
		if (vc <= 0 && d1 >= 0 && d3 <= 0)
		{
			const f64 v = d1 / (d1 - d3);
			return pointA + ab * (T)v;
		}

		const vector3d<T> cp = p - pointC;
		const f64 d5 = ab.dotProduct(cp);
		const f64 d6 = ac.dotProduct(cp);
		if (d6 >= 0 && d5 <= d6)
			return pointC;

		const f64 vb = d5 * d2 - d1 * d6;
		if (vb <= 0 && d2 >= 0 && d6 <= 0)
		{
			const f64 w = d2 / (d2 - d6);
			return pointA + ac * (T)w;
		}

		const f64 va = d3 * d6 - d5 * d4;
		if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
		{
			const f64 w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
			return pointB + (pointC - pointB) * (T)w;
		}

		const f64 sum = va + vb + vc;
		if (sum == 0)
			return pointA; // degenerate triangle
		const f64 denom = 1.0 / sum;
		const f64 v = vb * denom;
		const f64 w = vc * denom;
		return pointA + ab * (T)v + ac * (T)w;
	}

	//! True when p (assumed in the triangle's plane) lies inside or on the border; computed in
	//! double precision.
	bool isPointInside(const vector3d<T>& p) const
	{
		const vector3d<f64> af64((f64)pointA.X, (f64)pointA.Y, (f64)pointA.Z);
		const vector3d<f64> bf64((f64)pointB.X, (f64)pointB.Y, (f64)pointB.Z);
		const vector3d<f64> cf64((f64)pointC.X, (f64)pointC.Y, (f64)pointC.Z);
		const vector3d<f64> pf64((f64)p.X, (f64)p.Y, (f64)p.Z);
		return isOnSameSide(pf64, af64, bf64, cf64) && isOnSameSide(pf64, bf64, af64, cf64) &&
			isOnSameSide(pf64, cf64, af64, bf64);
	}

	//! Barycentric inside test for a point in the triangle's plane; faster, slightly less
	//! exact on the borders. A degenerate triangle contains nothing.
	bool isPointInsideFast(const vector3d<T>& p) const
	{
		const vector3d<T> a = pointC - pointA;
		const vector3d<T> b = pointB - pointA;
		const vector3d<T> c = p - pointA;

		const f64 dotAA = a.dotProduct(a);
		const f64 dotAB = a.dotProduct(b);
		const f64 dotAC = a.dotProduct(c);
		const f64 dotBB = b.dotProduct(b);
		const f64 dotBC = b.dotProduct(c);

		const f64 denom = dotAA * dotBB - dotAB * dotAB;
		if (denom == 0.0)
			return false;
		const f64 invDenom = 1 / denom;
		const f64 u = (dotBB * dotAC - dotAB * dotBC) * invDenom;
		const f64 v = (dotAA * dotBC - dotAB * dotAC) * invDenom;
		return (u > -ROUNDING_ERROR_f32) && (v >= 0) && (u + v < 1 + ROUNDING_ERROR_f32);
	}

	//! Where the segment crosses the triangle.
	bool getIntersectionWithLimitedLine(const line3d<T>& line, vector3d<T>& outIntersection) const
	{
		return getIntersectionWithLine(line.start, line.getVector(), outIntersection) &&
			outIntersection.isBetweenPoints(line.start, line.end);
	}

	//! Where the infinite line crosses the triangle.
	bool getIntersectionWithLine(const vector3d<T>& linePoint, const vector3d<T>& lineVect,
		vector3d<T>& outIntersection) const
	{
		if (getIntersectionOfPlaneWithLine(linePoint, lineVect, outIntersection))
			return isPointInside(outIntersection);
		return false;
	}

	//! Where the infinite line crosses the triangle's plane; false when parallel.
	bool getIntersectionOfPlaneWithLine(const vector3d<T>& linePoint, const vector3d<T>& lineVect,
		vector3d<T>& outIntersection) const
	{
		const vector3d<T> normal = getNormal().normalize();
		const T t2 = normal.dotProduct(lineVect);
		if (core::iszero(t2))
			return false;
		const T d = pointA.dotProduct(normal);
		const T t = -(normal.dotProduct(linePoint) - d) / t2;
		outIntersection = linePoint + (lineVect * t);
		return true;
	}

	//! (B - A) x (C - A), not normalised.
	vector3d<T> getNormal() const { return (pointB - pointA).crossProduct(pointC - pointA); }

	//! True when the triangle faces against lookDirection (would be seen from a viewer
	//! looking that way).
	bool isFrontFacing(const vector3d<T>& lookDirection) const
	{
		const vector3d<T> n = getNormal().normalize();
		const f32 d = (f32)n.dotProduct(lookDirection);
		return d <= 0.0f;
	}

	plane3d<T> getPlane() const { return plane3d<T>(pointA, pointB, pointC); }

	T getArea() const { return (pointB - pointA).crossProduct(pointC - pointA).getLength() * (T)0.5; }

	vector3d<T> pointA;
	vector3d<T> pointB;
	vector3d<T> pointC;

private:
	//! True when p1 and p2 lie on the same side of the line through a and b (or on it).
	static bool isOnSameSide(const vector3d<f64>& p1, const vector3d<f64>& p2, const vector3d<f64>& a,
		const vector3d<f64>& b)
	{
		vector3d<f64> bminusa = b - a;
		vector3d<f64> cp1 = bminusa.crossProduct(p1 - a);
		const vector3d<f64> cp2 = bminusa.crossProduct(p2 - a);
		f64 res = cp1.dotProduct(cp2);
		if (res < 0)
		{
			// A point on the edge can come out slightly negative; treat it as on the line.
			vector3d<f64> p1a = p1 - a;
			cp1 = bminusa.normalize().crossProduct(p1a.normalize());
			if (core::iszero(cp1.X, (f64)ROUNDING_ERROR_f32) && core::iszero(cp1.Y, (f64)ROUNDING_ERROR_f32) &&
				core::iszero(cp1.Z, (f64)ROUNDING_ERROR_f32))
				res = 0;
		}
		return res >= 0;
	}
};

using triangle3df = triangle3d<f32>;
using triangle3di = triangle3d<s32>;

} // namespace core
} // namespace orv
