/*
 * Copies, converts and blends pixels between images, and fills or tints rectangles with one
 * colour. blitImage clips the target rectangle against the target image and the optional clip
 * rectangle, and moves the source origin by the same amount. It then walks the rows by pitch. The
 * per-pixel helpers read every supported format into 32-bit ARGB, modulate or blend it there, and
 * write it back in the target's format. Plain copies go row by row through the colour converter,
 * with one special case for A8R8G8B8 into A1R5G5B5.
 */
#include "engine/video/CImageBlit.h"

#include <algorithm>
#include <cstring>

#include "engine/video/CColorConverter.h"

namespace orv::video
{
namespace
{
//! Reads one pixel as 32-bit ARGB.
inline u32 readARGB(const u8* p, ECOLOR_FORMAT f)
{
	// A format outside the four cases falls through to 0, which is transparent black.
	switch (f)
	{
	case ECF_A1R5G5B5:
	{
		u16 c;
		std::memcpy(&c, p, 2);
		return A1R5G5B5toA8R8G8B8(c);
	}
	case ECF_R5G6B5:
	{
		u16 c;
		std::memcpy(&c, p, 2);
		return R5G6B5toA8R8G8B8(c);
	}
	case ECF_R8G8B8:
		// R8G8B8 holds red in the first byte, so it is rebuilt with opaque alpha.
		return 0xFF000000u | (u32(p[0]) << 16) | (u32(p[1]) << 8) | p[2];
	case ECF_A8R8G8B8:
	{
		u32 c;
		std::memcpy(&c, p, 4);
		return c;
	}
	}
	return 0;
}

//! Writes one 32-bit ARGB pixel in the format.
inline void writeARGB(u8* p, ECOLOR_FORMAT f, u32 c)
{
	switch (f)
	{
	case ECF_A1R5G5B5:
	{
		const u16 v = A8R8G8B8toA1R5G5B5(c);
		std::memcpy(p, &v, 2);
		break;
	}
	case ECF_R5G6B5:
	{
		const u16 v = A8R8G8B8toR5G6B5(c);
		std::memcpy(p, &v, 2);
		break;
	}
	case ECF_R8G8B8:
		p[0] = static_cast<u8>(c >> 16);
		p[1] = static_cast<u8>(c >> 8);
		p[2] = static_cast<u8>(c);
		break;
	case ECF_A8R8G8B8:
		std::memcpy(p, &c, 4);
		break;
	}
}

//! Multiplies each channel of a by the matching channel of b (both 0..255).
inline u32 modulate(u32 a, u32 b)
{
	u32 r = 0;
	for (u32 shift = 0; shift < 32; shift += 8)
	{
		const u32 x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
		// The +127 rounds to the nearest value, so 255 × 128 gives (32640 + 127) / 255 = 128.
		r |= ((x * y + 127) / 255) << shift;
	}
	return r;
}

//! src over dst by src's alpha; the result alpha is the usual "over" alpha.
inline u32 blendOver(u32 src, u32 dst)
{
	const u32 a = src >> 24;
	// Fully opaque and fully transparent sources skip the arithmetic, so they are copied exactly.
	if (a == 0xFF)
		return src;
	if (a == 0)
		return dst;
	const u32 ia = 255 - a;
	u32 r = 0;
	for (u32 shift = 0; shift < 24; shift += 8)
	{
		const u32 s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
		// Only the three colour channels are mixed here. With a = 128, s = 255 and d = 0, the
		// channel becomes (32640 + 127) / 255 = 128.
		r |= ((s * a + d * ia + 127) / 255) << shift;
	}
	const u32 da = dst >> 24;
	// The output alpha is a + da·(1 − a). With a = 128 over da = 255 this gives 128 + 127 = 255.
	r |= (a + (da * ia + 127) / 255) << 24;
	return r;
}

//! A 32-bit pixel packed to A1R5G5B5 with its colour multiplied by its alpha.
inline u16 premultipliedA1R5G5B5(u32 c)
{
	const u32 a = c >> 24;
	// Each colour channel is scaled by alpha before packing, so a pixel with alpha 0 always packs
	// with black colour.
	const u32 r = (((c >> 16) & 0xFF) * a) / 255, g = (((c >> 8) & 0xFF) * a) / 255, b = ((c & 0xFF) * a) / 255;
	return A8R8G8B8toA1R5G5B5((c & 0xFF000000u) | (r << 16) | (g << 8) | b);
}

struct SRect
{
	// Signed 64-bit fields let negative origins and sums of u32 sizes pass through clipping
	// without wrapping.
	s64 x0, y0, x1, y1; // end exclusive
};

inline void intersect(SRect& r, const SRect& with)
{
	r.x0 = std::max(r.x0, with.x0);
	r.y0 = std::max(r.y0, with.y0);
	r.x1 = std::min(r.x1, with.x1);
	r.y1 = std::min(r.y1, with.y1);
}

inline SRect toRect(const core::recti& r)
{
	return {r.UpperLeftCorner.X, r.UpperLeftCorner.Y, r.LowerRightCorner.X, r.LowerRightCorner.Y};
}
} // namespace

s32 blitImage(EBLIT_OPERATION op, IImage* dest, const core::recti* destClip, const core::position2di* destPos,
              IImage* source, const core::recti* sourceRect, u32 argb)
{
	if (!dest || !dest->lock())
		return 0;
	// This relies on the enum order: every operation from EBO_TEXTURE onward reads a source image,
	// and the two colour operations never do.
	const bool needsSource = op >= EBO_TEXTURE;
	if (needsSource && (!source || !source->lock()))
		return 0;

	const SRect destBounds{0, 0, dest->getDimension().Width, dest->getDimension().Height};
	SRect src{0, 0, 0, 0};
	SRect dst;
	if (needsSource)
	{
		const SRect srcBounds{0, 0, source->getDimension().Width, source->getDimension().Height};
		src = sourceRect ? toRect(*sourceRect) : srcBounds;
		// Clipping the source against its own image moves the landing point along.
		const s64 px = (destPos ? destPos->X : 0) + std::max<s64>(0, -src.x0);
		const s64 py = (destPos ? destPos->Y : 0) + std::max<s64>(0, -src.y0);
		intersect(src, srcBounds);
		dst = {px, py, px + (src.x1 - src.x0), py + (src.y1 - src.y0)};
	}
	else
		dst = destClip ? toRect(*destClip) : destBounds;

	SRect clipped = dst;
	intersect(clipped, destBounds);
	if (destClip)
		intersect(clipped, toRect(*destClip));
	// The target's loss at its left or top edge is taken off the source too. If dst.x0 = −5 clips
	// to 0, src.x0 grows by 5.
	src.x0 += clipped.x0 - dst.x0;
	src.y0 += clipped.y0 - dst.y0;

	const s64 w = clipped.x1 - clipped.x0, h = clipped.y1 - clipped.y0;
	// An empty or fully clipped rectangle writes nothing and reports 0.
	if (w <= 0 || h <= 0)
		return 0;

	const ECOLOR_FORMAT df = dest->getColorFormat();
	const u32 dbpp = dest->getBytesPerPixel();
	const u32 dpitch = dest->getPitch();
	u8* drow = static_cast<u8*>(dest->lock()) + clipped.y0 * dpitch + clipped.x0 * dbpp;

	if (!needsSource)
	{
		u8 packed[4];
		// The fill colour is packed once in the target format and then copied byte-wise into each
		// pixel.
		writeARGB(packed, df, argb);
		for (s64 y = 0; y < h; ++y, drow += dpitch)
		{
			u8* d = drow;
			for (s64 x = 0; x < w; ++x, d += dbpp)
			{
				if (op == EBO_COLOR)
					std::memcpy(d, packed, dbpp);
				else
					writeARGB(d, df, blendOver(argb, readARGB(d, df)));
			}
		}
		return static_cast<s32>(w * h);
	}

	const ECOLOR_FORMAT sf = source->getColorFormat();
	const u32 sbpp = source->getBytesPerPixel();
	const u32 spitch = source->getPitch();
	const u8* srow = static_cast<const u8*>(source->lock()) + src.y0 * spitch + src.x0 * sbpp;

	for (s64 y = 0; y < h; ++y, drow += dpitch, srow += spitch)
	{
		if (op == EBO_TEXTURE)
		{
			// This pair is premultiplied before packing instead of going through the general
			// converter; the source is read at 4 bytes and written at 2 bytes per pixel.
			if (sf == ECF_A8R8G8B8 && df == ECF_A1R5G5B5)
			{
				for (s64 x = 0; x < w; ++x)
				{
					const u16 v = premultipliedA1R5G5B5(readARGB(srow + x * 4, sf));
					std::memcpy(drow + x * 2, &v, 2);
				}
			}
			else
				CColorConverter::convert_viaFormat(srow, sf, static_cast<s32>(w), drow, df);
			continue;
		}
		const u8* s = srow;
		u8* d = drow;
		for (s64 x = 0; x < w; ++x, s += sbpp, d += dbpp)
		{
			u32 c = readARGB(s, sf);
			if (op == EBO_TEXTURE_ALPHA_COLOR_BLEND)
				c = modulate(c, argb);
			// Both blend operations read the target pixel back and blend over it.
			writeARGB(d, df, blendOver(c, readARGB(d, df)));
		}
	}
	return static_cast<s32>(w * h);
}
} // namespace orv::video
