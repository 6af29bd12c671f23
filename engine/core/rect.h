// Axis-aligned 2D rectangle given by its upper-left and lower-right corners (y grows downward).
#pragma once

#include "engine/core/dimension2d.h"
#include "engine/core/vector2d.h"

namespace orv
{
namespace core
{
template <class T>
class rect
{
public:
	rect() : UpperLeftCorner(0, 0), LowerRightCorner(0, 0) {}
	rect(T x, T y, T x2, T y2) : UpperLeftCorner(x, y), LowerRightCorner(x2, y2) {}
	rect(const vector2d<T>& upperLeft, const vector2d<T>& lowerRight)
		: UpperLeftCorner(upperLeft), LowerRightCorner(lowerRight)
	{
	}
	template <class U>
	rect(const vector2d<T>& pos, const dimension2d<U>& size)
		: UpperLeftCorner(pos), LowerRightCorner(pos.X + (T)size.Width, pos.Y + (T)size.Height)
	{
	}

	//! Moves the rectangle by pos.
	rect<T> operator+(const vector2d<T>& pos) const
	{
		rect<T> ret(*this);
		return ret += pos;
	}
	rect<T>& operator+=(const vector2d<T>& pos)
	{
		UpperLeftCorner += pos;
		LowerRightCorner += pos;
		return *this;
	}
	rect<T> operator-(const vector2d<T>& pos) const
	{
		rect<T> ret(*this);
		return ret -= pos;
	}
	rect<T>& operator-=(const vector2d<T>& pos)
	{
		UpperLeftCorner -= pos;
		LowerRightCorner -= pos;
		return *this;
	}

	bool operator==(const rect<T>& other) const
	{
		return UpperLeftCorner == other.UpperLeftCorner && LowerRightCorner == other.LowerRightCorner;
	}
	bool operator!=(const rect<T>& other) const { return !(*this == other); }

	//! Orders by area.
	bool operator<(const rect<T>& other) const { return getArea() < other.getArea(); }

	T getArea() const { return getWidth() * getHeight(); }

	//! Inside or on the border.
	bool isPointInside(const vector2d<T>& pos) const
	{
		return UpperLeftCorner.X <= pos.X && UpperLeftCorner.Y <= pos.Y && LowerRightCorner.X >= pos.X &&
			LowerRightCorner.Y >= pos.Y;
	}

	//! True when the rectangles overlap by more than a shared border.
	bool isRectCollided(const rect<T>& other) const
	{
		return LowerRightCorner.Y > other.UpperLeftCorner.Y && UpperLeftCorner.Y < other.LowerRightCorner.Y &&
			LowerRightCorner.X > other.UpperLeftCorner.X && UpperLeftCorner.X < other.LowerRightCorner.X;
	}

	//! Cuts this rectangle down to the part inside other. When they do not overlap the result
	//! is an empty rectangle (both corners equal), never an inverted one.
	void clipAgainst(const rect<T>& other)
	{
		if (other.LowerRightCorner.X < LowerRightCorner.X)
			LowerRightCorner.X = other.LowerRightCorner.X;
		if (other.LowerRightCorner.Y < LowerRightCorner.Y)
			LowerRightCorner.Y = other.LowerRightCorner.Y;
		if (other.UpperLeftCorner.X > UpperLeftCorner.X)
			UpperLeftCorner.X = other.UpperLeftCorner.X;
		if (other.UpperLeftCorner.Y > UpperLeftCorner.Y)
			UpperLeftCorner.Y = other.UpperLeftCorner.Y;

		if (UpperLeftCorner.Y > LowerRightCorner.Y)
			UpperLeftCorner.Y = LowerRightCorner.Y;
		if (UpperLeftCorner.X > LowerRightCorner.X)
			UpperLeftCorner.X = LowerRightCorner.X;
	}

	//! Moves this rectangle inside other without resizing; false when it is larger than other.
	bool constrainTo(const rect<T>& other)
	{
		if (other.getWidth() < getWidth() || other.getHeight() < getHeight())
			return false;

		T diff = other.LowerRightCorner.X - LowerRightCorner.X;
		if (diff < 0)
		{
			LowerRightCorner.X += diff;
			UpperLeftCorner.X += diff;
		}
		diff = other.LowerRightCorner.Y - LowerRightCorner.Y;
		if (diff < 0)
		{
			LowerRightCorner.Y += diff;
			UpperLeftCorner.Y += diff;
		}
		diff = UpperLeftCorner.X - other.UpperLeftCorner.X;
		if (diff < 0)
		{
			UpperLeftCorner.X -= diff;
			LowerRightCorner.X -= diff;
		}
		diff = UpperLeftCorner.Y - other.UpperLeftCorner.Y;
		if (diff < 0)
		{
			UpperLeftCorner.Y -= diff;
			LowerRightCorner.Y -= diff;
		}
		return true;
	}

	T getWidth() const { return LowerRightCorner.X - UpperLeftCorner.X; }
	T getHeight() const { return LowerRightCorner.Y - UpperLeftCorner.Y; }

	//! Swaps corner components so that the upper-left corner is the smaller one on both axes.
	void repair()
	{
		if (LowerRightCorner.X < UpperLeftCorner.X)
		{
			const T t = LowerRightCorner.X;
			LowerRightCorner.X = UpperLeftCorner.X;
			UpperLeftCorner.X = t;
		}
		if (LowerRightCorner.Y < UpperLeftCorner.Y)
		{
			const T t = LowerRightCorner.Y;
			LowerRightCorner.Y = UpperLeftCorner.Y;
			UpperLeftCorner.Y = t;
		}
	}

	//! False when the lower-right corner lies left of or above the upper-left one.
	bool isValid() const
	{
		return LowerRightCorner.X >= UpperLeftCorner.X && LowerRightCorner.Y >= UpperLeftCorner.Y;
	}

	vector2d<T> getCenter() const
	{
		return vector2d<T>((UpperLeftCorner.X + LowerRightCorner.X) / 2,
			(UpperLeftCorner.Y + LowerRightCorner.Y) / 2);
	}

	dimension2d<T> getSize() const { return dimension2d<T>(getWidth(), getHeight()); }

	void addInternalPoint(const vector2d<T>& p) { addInternalPoint(p.X, p.Y); }

	//! Grows the rectangle to contain the point.
	void addInternalPoint(T x, T y)
	{
		if (x > LowerRightCorner.X)
			LowerRightCorner.X = x;
		if (y > LowerRightCorner.Y)
			LowerRightCorner.Y = y;
		if (x < UpperLeftCorner.X)
			UpperLeftCorner.X = x;
		if (y < UpperLeftCorner.Y)
			UpperLeftCorner.Y = y;
	}

	vector2d<T> UpperLeftCorner;
	vector2d<T> LowerRightCorner;
};

using rectf = rect<f32>;
using recti = rect<s32>;

} // namespace core
} // namespace orv
