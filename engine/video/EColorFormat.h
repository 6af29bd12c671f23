// Colour formats shared by images, textures and the frame buffer, with the
// single-pixel conversions between them.
//
//   value  format     bits  memory layout                          masks (r / g / b / a)
//   0      A1R5G5B5   16    little-endian 16-bit word              7C00 / 03E0 / 001F / 8000
//   1      R5G6B5     16    little-endian 16-bit word              F800 / 07E0 / 001F / 0
//   2      R8G8B8     24    bytes red, green, blue                 FF0000 / FF00 / FF / 0
//   3      A8R8G8B8   32    little-endian 32-bit word (B, G, R, A)  FF0000 / FF00 / FF / FF000000
#pragma once

#include "engine/core/orvTypes.h"

namespace orv::video
{
enum ECOLOR_FORMAT : s32
{
	ECF_A1R5G5B5 = 0,
	ECF_R5G6B5 = 1,
	ECF_R8G8B8 = 2,
	ECF_A8R8G8B8 = 3
};

//! Bits per pixel of a format; 0 for a value outside the enumeration.
inline u32 getBitsPerPixelFromFormat(ECOLOR_FORMAT format)
{
	switch (format)
	{
	case ECF_A1R5G5B5:
	case ECF_R5G6B5:
		return 16;
	case ECF_R8G8B8:
		return 24;
	case ECF_A8R8G8B8:
		return 32;
	}
	return 0;
}

//! True for the four formats above.
inline bool isValidColorFormat(s32 format)
{
	return format >= ECF_A1R5G5B5 && format <= ECF_A8R8G8B8;
}

//! 32-bit ARGB to A1R5G5B5: top five bits of each channel, top bit of alpha.
inline u16 A8R8G8B8toA1R5G5B5(u32 c)
{
	return static_cast<u16>(((c & 0x80000000u) >> 16) | ((c & 0x00F80000u) >> 9) | ((c & 0x0000F800u) >> 6) |
	                        ((c & 0x000000F8u) >> 3));
}

//! 32-bit ARGB to R5G6B5; alpha is lost.
inline u16 A8R8G8B8toR5G6B5(u32 c)
{
	return static_cast<u16>(((c & 0x00F80000u) >> 8) | ((c & 0x0000FC00u) >> 5) | ((c & 0x000000F8u) >> 3));
}

//! A1R5G5B5 to 32-bit ARGB: each 5-bit channel is shifted up by three and its
//! top three bits repeated below, so 0x1F becomes 0xFF; the alpha bit becomes
//! 0xFF or 0.
inline u32 A1R5G5B5toA8R8G8B8(u16 c)
{
	const u32 v = c;
	return ((v & 0x8000u) ? 0xFF000000u : 0u) | ((v & 0x7C00u) << 9) | ((v & 0x7000u) << 4) | ((v & 0x03E0u) << 6) |
	       ((v & 0x0380u) << 1) | ((v & 0x001Fu) << 3) | ((v & 0x001Cu) >> 2);
}

//! R5G6B5 to 32-bit ARGB: channels shifted into place, alpha 0xFF.
inline u32 R5G6B5toA8R8G8B8(u16 c)
{
	const u32 v = c;
	return 0xFF000000u | ((v & 0xF800u) << 8) | ((v & 0x07E0u) << 5) | ((v & 0x001Fu) << 3);
}

//! Red and green move up by one bit; green's new low bit is 0; alpha is lost.
inline u16 A1R5G5B5toR5G6B5(u16 c)
{
	return static_cast<u16>(((c & 0x7FE0u) << 1) | (c & 0x001Fu));
}

//! Green's low bit is dropped and the alpha bit set.
inline u16 R5G6B5toA1R5G5B5(u16 c)
{
	return static_cast<u16>(0x8000u | ((c & 0xFFC0u) >> 1) | (c & 0x001Fu));
}
} // namespace orv::video
