// Width and height of a 2D area (screen sizes, texture and image sizes).
#pragma once

#include "engine/core/vector2d.h"

namespace orv
{
namespace core
{
template <class T>
class dimension2d
{
public:
	dimension2d() : Width(0), Height(0) {}
	dimension2d(const T& width, const T& height) : Width(width), Height(height) {}
	explicit dimension2d(const vector2d<T>& other) : Width(other.X), Height(other.Y) {}

	//! Converts between dimension types of different component types.
	template <class U>
	explicit dimension2d(const dimension2d<U>& other) : Width((T)other.Width), Height((T)other.Height)
	{
	}

	template <class U>
	dimension2d<T>& operator=(const dimension2d<U>& other)
	{
		Width = (T)other.Width;
		Height = (T)other.Height;
		return *this;
	}

	bool operator==(const dimension2d<T>& other) const
	{
		return core::equals(Width, other.Width) && core::equals(Height, other.Height);
	}
	bool operator!=(const dimension2d<T>& other) const { return !(*this == other); }
	bool operator==(const vector2d<T>& other) const
	{
		return core::equals(Width, other.X) && core::equals(Height, other.Y);
	}
	bool operator!=(const vector2d<T>& other) const { return !(*this == other); }

	dimension2d<T>& set(const T& width, const T& height)
	{
		Width = width;
		Height = height;
		return *this;
	}

	dimension2d<T>& operator/=(const T& scale) { Width /= scale; Height /= scale; return *this; }
	dimension2d<T> operator/(const T& scale) const { return dimension2d<T>(Width / scale, Height / scale); }
	dimension2d<T>& operator*=(const T& scale) { Width *= scale; Height *= scale; return *this; }
	dimension2d<T> operator*(const T& scale) const { return dimension2d<T>(Width * scale, Height * scale); }
	dimension2d<T>& operator+=(const dimension2d<T>& o) { Width += o.Width; Height += o.Height; return *this; }
	dimension2d<T> operator+(const dimension2d<T>& o) const { return dimension2d<T>(Width + o.Width, Height + o.Height); }
	dimension2d<T>& operator-=(const dimension2d<T>& o) { Width -= o.Width; Height -= o.Height; return *this; }
	dimension2d<T> operator-(const dimension2d<T>& o) const { return dimension2d<T>(Width - o.Width, Height - o.Height); }

	T getArea() const { return Width * Height; }

	//! Size suitable for a texture: with requirePowerOfTwo each side is rounded up to the next
	//! power of two; with requireSquare both sides become the larger one (smaller one if
	//! !larger); with !larger a rounded side that grew is halved instead. maxValue (when not
	//! zero) limits each side.
	dimension2d<T> getOptimalSize(bool requirePowerOfTwo = true, bool requireSquare = false,
		bool larger = true, u32 maxValue = 0) const
	{
		u32 i = 1;
		u32 j = 1;
		if (requirePowerOfTwo)
		{
			while (i < (u32)Width && i < 0x80000000u)
				i <<= 1;
			if (!larger && i != 1 && i != (u32)Width)
				i >>= 1;
			while (j < (u32)Height && j < 0x80000000u)
				j <<= 1;
			if (!larger && j != 1 && j != (u32)Height)
				j >>= 1;
		}
		else
		{
			i = (u32)Width;
			j = (u32)Height;
		}

		if (requireSquare)
		{
			if ((larger && (i > j)) || (!larger && (i < j)))
				j = i;
			else
				i = j;
		}

		if (maxValue > 0 && i > maxValue)
			i = maxValue;
		if (maxValue > 0 && j > maxValue)
			j = maxValue;

		return dimension2d<T>((T)i, (T)j);
	}

	//! other at d = 0, this at d = 1.
	dimension2d<T> getInterpolated(const dimension2d<T>& other, f32 d) const
	{
		const f32 inv = 1.0f - d;
		return dimension2d<T>((T)((f32)other.Width * inv + (f32)Width * d), (T)((f32)other.Height * inv + (f32)Height * d));
	}

	T Width;
	T Height;
};

using dimension2df = dimension2d<f32>;
using dimension2du = dimension2d<u32>;
using dimension2di = dimension2d<s32>;

} // namespace core
} // namespace orv
