// Colours: SColor is 32-bit ARGB (alpha in the top byte), SColorf four floats
// from 0 to 1. Converting between them multiplies or divides by 255.
#pragma once

#include "engine/core/orvTypes.h"

namespace orv::video
{
// Keeps all four 8-bit channels in one u32, so copying and comparing a colour is a single integer
// operation.
class SColor
{
public:
	constexpr SColor() = default;
	constexpr explicit SColor(u32 argb) : color(argb) {}
	// Each argument is masked to its low 8 bits, so out-of-range values wrap instead of clamping:
	// r = 300 is stored as 44.
	constexpr SColor(u32 a, u32 r, u32 g, u32 b)
	    : color(((a & 0xff) << 24) | ((r & 0xff) << 16) | ((g & 0xff) << 8) | (b & 0xff))
	{
	}

	// Alpha needs no mask because the shift already drops the lower 24 bits.
	constexpr u32 getAlpha() const { return color >> 24; }
	constexpr u32 getRed() const { return (color >> 16) & 0xff; }
	constexpr u32 getGreen() const { return (color >> 8) & 0xff; }
	constexpr u32 getBlue() const { return color & 0xff; }

	// Each setter masks the new value to 8 bits and clears only its own byte of the old colour, so
	// the other three channels stay as they were.
	void setAlpha(u32 a) { color = ((a & 0xff) << 24) | (color & 0x00ffffff); }
	void setRed(u32 r) { color = ((r & 0xff) << 16) | (color & 0xff00ffff); }
	void setGreen(u32 g) { color = ((g & 0xff) << 8) | (color & 0xffff00ff); }
	void setBlue(u32 b) { color = (b & 0xff) | (color & 0xffffff00); }
	void set(u32 a, u32 r, u32 g, u32 b) { *this = SColor(a, r, g, b); }

	//! Luminance-weighted brightness, 0 to 255.
	f32 getLuminance() const { return 0.3f * getRed() + 0.59f * getGreen() + 0.11f * getBlue(); }
	//! Mean of red, green and blue.
	u32 getAverage() const { return (getRed() + getGreen() + getBlue()) / 3; }

	//! Blend: this·d + other·(1−d) per channel, d clamped to 0..1, truncated.
	SColor getInterpolated(const SColor& other, f32 d) const
	{
		// Example: d = 0.25, this red 200, other red 100 gives 100·0.75 + 200·0.25 = 125.
		d = d < 0.f ? 0.f : (d > 1.f ? 1.f : d);
		const f32 inv = 1.0f - d;
		return SColor(static_cast<u32>(other.getAlpha() * inv + getAlpha() * d),
		              static_cast<u32>(other.getRed() * inv + getRed() * d),
		              static_cast<u32>(other.getGreen() * inv + getGreen() * d),
		              static_cast<u32>(other.getBlue() * inv + getBlue() * d));
	}

	constexpr bool operator==(const SColor& o) const { return color == o.color; }
	constexpr bool operator!=(const SColor& o) const { return color != o.color; }
	// Compares the packed values, so alpha decides first, then red, green and blue; this is not an
	// order by brightness.
	constexpr bool operator<(const SColor& o) const { return color < o.color; }

	u32 color = 0;
};

class SColorf
{
public:
	constexpr SColorf() = default;
	constexpr SColorf(f32 r_, f32 g_, f32 b_, f32 a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
	constexpr explicit SColorf(SColor c)
	    : r(c.getRed() / 255.0f), g(c.getGreen() / 255.0f), b(c.getBlue() / 255.0f), a(c.getAlpha() / 255.0f)
	{
	}

	SColor toSColor() const
	{
		// The cast truncates, so 0.5 becomes 127 (from 127.5), not 128.
		return SColor(static_cast<u32>(a * 255.0f), static_cast<u32>(r * 255.0f), static_cast<u32>(g * 255.0f),
		              static_cast<u32>(b * 255.0f));
	}

	//! Blend: this·d + other·(1−d), d clamped to 0..1.
	SColorf getInterpolated(const SColorf& other, f32 d) const
	{
		d = d < 0.f ? 0.f : (d > 1.f ? 1.f : d);
		const f32 inv = 1.0f - d;
		return SColorf(other.r * inv + r * d, other.g * inv + g * d, other.b * inv + b * d, other.a * inv + a * d);
	}

	// A default SColorf is opaque black, while a default SColor (color 0) has zero alpha.
	f32 r = 0.f, g = 0.f, b = 0.f, a = 1.f;
};
} // namespace orv::video
