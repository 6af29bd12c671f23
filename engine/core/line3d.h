// Line segment in 3D space from start to end.
#pragma once

#include "engine/core/vector3d.h"

namespace orv
{
namespace core
{
template <class T>
class line3d
{
public:
	line3d() : start(0, 0, 0), end(1, 1, 1) {}
	line3d(T xa, T ya, T za, T xb, T yb, T zb) : start(xa, ya, za), end(xb, yb, zb) {}
	line3d(const vector3d<T>& s, const vector3d<T>& e) : start(s), end(e) {}

	line3d<T> operator+(const vector3d<T>& p) const { return line3d<T>(start + p, end + p); }
	line3d<T>& operator+=(const vector3d<T>& p) { start += p; end += p; return *this; }
	line3d<T> operator-(const vector3d<T>& p) const { return line3d<T>(start - p, end - p); }
	line3d<T>& operator-=(const vector3d<T>& p) { start -= p; end -= p; return *this; }

	bool operator==(const line3d<T>& o) const
	{
		return (start == o.start && end == o.end) || (end == o.start && start == o.end);
	}
	bool operator!=(const line3d<T>& o) const { return !(*this == o); }

	void setLine(T xa, T ya, T za, T xb, T yb, T zb) { start.set(xa, ya, za); end.set(xb, yb, zb); }
	void setLine(const vector3d<T>& s, const vector3d<T>& e) { start.set(s); end.set(e); }
	void setLine(const line3d<T>& line) { start.set(line.start); end.set(line.end); }

	T getLength() const { return start.getDistanceFrom(end); }
	T getLengthSQ() const { return start.getDistanceFromSQ(end); }
	vector3d<T> getMiddle() const { return (start + end) / (T)2; }
	//! end - start.
	vector3d<T> getVector() const { return end - start; }

	//! True when point (assumed on the line) lies between start and end.
	bool isPointBetweenStartAndEnd(const vector3d<T>& point) const
	{
		return point.isBetweenPoints(start, end);
	}

	//! Point of the segment closest to point.
	vector3d<T> getClosestPoint(const vector3d<T>& point) const
	{
		vector3d<T> c = point - start;
		vector3d<T> v = end - start;
		const T d = (T)v.getLength();
		if (d == 0)
			return start;
		v /= d;
		const T t = v.dotProduct(c);
		if (t < (T)0.0)
			return start;
		if (t > d)
			return end;
		v *= t;
		return start + v;
	}

	//! Distance along the line from start to the nearer intersection with the sphere;
	//! false when the infinite line misses it.
	bool getIntersectionWithSphere(const vector3d<T>& sorigin, T sradius, f64& outdistance) const
	{
		const vector3d<T> q = sorigin - start;
		const T c = q.getLength();
		const T v = q.dotProduct(getVector().normalize());
		const T d = sradius * sradius - (c * c - v * v);
		if (d < 0.0)
			return false;
		outdistance = v - core::squareroot(d);
		return true;
	}

	vector3d<T> start;
	vector3d<T> end;
};

using line3df = line3d<f32>;
using line3di = line3d<s32>;

} // namespace core
} // namespace orv
