// Line segment in 2D from start to end.
#pragma once

#include "engine/core/vector2d.h"

namespace orv
{
namespace core
{
template <class T>
class line2d
{
public:
	line2d() : start(0, 0), end(1, 1) {}
	line2d(T xa, T ya, T xb, T yb) : start(xa, ya), end(xb, yb) {}
	line2d(const vector2d<T>& s, const vector2d<T>& e) : start(s), end(e) {}

	line2d<T> operator+(const vector2d<T>& p) const { return line2d<T>(start + p, end + p); }
	line2d<T>& operator+=(const vector2d<T>& p) { start += p; end += p; return *this; }
	line2d<T> operator-(const vector2d<T>& p) const { return line2d<T>(start - p, end - p); }
	line2d<T>& operator-=(const vector2d<T>& p) { start -= p; end -= p; return *this; }

	bool operator==(const line2d<T>& o) const
	{
		return (start == o.start && end == o.end) || (end == o.start && start == o.end);
	}
	bool operator!=(const line2d<T>& o) const { return !(*this == o); }

	void setLine(T xa, T ya, T xb, T yb) { start.set(xa, ya); end.set(xb, yb); }
	void setLine(const vector2d<T>& s, const vector2d<T>& e) { start.set(s); end.set(e); }
	void setLine(const line2d<T>& line) { start.set(line.start); end.set(line.end); }

	T getLength() const { return start.getDistanceFrom(end); }
	T getLengthSQ() const { return start.getDistanceFromSQ(end); }
	vector2d<T> getMiddle() const { return (start + end) / (T)2; }
	vector2d<T> getVector() const { return vector2d<T>(end.X - start.X, end.Y - start.Y); }

	vector2d<T> getUnitVector() const
	{
		const T len = (T)(1.0 / getLength());
		return vector2d<T>((end.X - start.X) * len, (end.Y - start.Y) * len);
	}

	//! Angle between the two lines in degrees, 0..180.
	f64 getAngleWith(const line2d<T>& l) const
	{
		const vector2d<T> vect = getVector();
		const vector2d<T> vect2 = l.getVector();
		return vect.getAngleWith(vect2);
	}

	//! Sign tells on which side of the line the point lies: positive left of start→end in a
	//! y-up system, 0 on the line.
	T getPointOrientation(const vector2d<T>& point) const
	{
		return (end.X - start.X) * (point.Y - start.Y) - (point.X - start.X) * (end.Y - start.Y);
	}

	bool isPointOnLine(const vector2d<T>& point) const
	{
		const T d = getPointOrientation(point);
		return d == 0 && point.isBetweenPoints(start, end);
	}

	//! True when point (assumed on the line) lies between start and end.
	bool isPointBetweenStartAndEnd(const vector2d<T>& point) const
	{
		return point.isBetweenPoints(start, end);
	}

	//! Point of the segment closest to point.
	vector2d<T> getClosestPoint(const vector2d<T>& point) const
	{
		const f64 vx = (f64)end.X - start.X;
		const f64 vy = (f64)end.Y - start.Y;
		const f64 lenSQ = vx * vx + vy * vy;
		if (lenSQ == 0)
			return start;
		const f64 t = (((f64)point.X - start.X) * vx + ((f64)point.Y - start.Y) * vy) / lenSQ;
		if (t <= 0)
			return start;
		if (t >= 1)
			return end;
		return vector2d<T>((T)(start.X + vx * t), (T)(start.Y + vy * t));
	}

	//! Intersection with l. With checkOnlySegments both segments must contain the point,
	//! otherwise the infinite lines are used. Overlapping collinear segments report an end
	//! point of the overlap; parallel lines report none.
	bool intersectWith(const line2d<T>& l, vector2d<T>& out, bool checkOnlySegments = true) const
	{
		const f64 commonDenominator = ((f64)l.end.Y - l.start.Y) * ((f64)end.X - start.X) -
			((f64)l.end.X - l.start.X) * ((f64)end.Y - start.Y);
		const f64 numeratorA = ((f64)l.end.X - l.start.X) * ((f64)start.Y - l.start.Y) -
			((f64)l.end.Y - l.start.Y) * ((f64)start.X - l.start.X);
		const f64 numeratorB = ((f64)end.X - start.X) * ((f64)start.Y - l.start.Y) -
			((f64)end.Y - start.Y) * ((f64)start.X - l.start.X);

		if (core::equals(commonDenominator, 0.0))
		{
			if (!core::equals(numeratorA, 0.0) || !core::equals(numeratorB, 0.0))
				return false; // parallel, apart

			// Collinear.
			if (!checkOnlySegments)
			{
				out = start;
				return true;
			}
			if (l.start.isBetweenPoints(start, end))
				out = l.start;
			else if (l.end.isBetweenPoints(start, end))
				out = l.end;
			else if (start.isBetweenPoints(l.start, l.end))
				out = start;
			else
				return false;
			return true;
		}

		const f64 uA = numeratorA / commonDenominator;
		const f64 uB = numeratorB / commonDenominator;
		if (checkOnlySegments && (uA < 0.0 || uA > 1.0 || uB < 0.0 || uB > 1.0))
			return false;

		out.X = (T)(start.X + uA * ((f64)end.X - start.X));
		out.Y = (T)(start.Y + uA * ((f64)end.Y - start.Y));
		return true;
	}

	vector2d<T> start;
	vector2d<T> end;
};

using line2df = line2d<f32>;
using line2di = line2d<s32>;

} // namespace core
} // namespace orv
