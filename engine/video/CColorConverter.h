// Pixel conversions between the colour formats, used by the image loaders,
// the blitter and the scaled copies.
//
// Run conversions turn n pixels of one format into another. Bitmap
// conversions turn a whole file bitmap into image rows: each input row is
// followed by linepad bytes of padding, and with flip set the rows are written
// in reverse order (the first input row becomes the last output row), which is
// how bottom-up files become top-down images. Pointers need no alignment.
#pragma once

#include "engine/video/EColorFormat.h"

namespace orv::video
{
class CColorConverter
{
public:
	//! 1-bit pixels, most significant bit first. Without a palette a 1 becomes
	//! 0xFFFF (opaque white) and a 0 becomes 0x8000 (opaque black); with a
	//! palette of two 32-bit entries they become those colours with the alpha bit set.
	static void convert1BitTo16Bit(const u8* in, u16* out, s32 width, s32 height, s32 linepad = 0,
	                               bool flip = false, const u32* palette2 = nullptr);
	//! 4-bit pixels, high nibble first, through a palette of 16 32-bit entries,
	//! to A1R5G5B5 with the alpha bit set.
	static void convert4BitTo16Bit(const u8* in, u16* out, s32 width, s32 height, const u32* palette16,
	                               s32 linepad = 0, bool flip = false);
	//! 8-bit pixels through a palette of 256 32-bit entries, to A1R5G5B5 with
	//! the alpha bit set.
	static void convert8BitTo16Bit(const u8* in, u16* out, s32 width, s32 height, const u32* palette256,
	                               s32 linepad = 0, bool flip = false);
	//! 16-bit words copied unchanged.
	static void convert16BitTo16Bit(const u8* in, u16* out, s32 width, s32 height, s32 linepad = 0,
	                                bool flip = false);
	//! Three bytes per pixel; with bgr set the byte order is reversed (blue,
	//! green, red in the file become red, green, blue).
	static void convert24BitTo24Bit(const u8* in, u8* out, s32 width, s32 height, s32 linepad = 0,
	                                bool flip = false, bool bgr = false);
	//! 32-bit words copied unchanged.
	static void convert32BitTo32Bit(const u8* in, u32* out, s32 width, s32 height, s32 linepad = 0,
	                                bool flip = false);

	static void convert_A1R5G5B5toR8G8B8(const void* sP, s32 sN, void* dP);
	static void convert_A1R5G5B5toB8G8R8(const void* sP, s32 sN, void* dP);
	static void convert_A1R5G5B5toA8R8G8B8(const void* sP, s32 sN, void* dP);
	static void convert_A1R5G5B5toA1R5G5B5(const void* sP, s32 sN, void* dP);
	static void convert_A1R5G5B5toR5G6B5(const void* sP, s32 sN, void* dP);

	static void convert_A8R8G8B8toR8G8B8(const void* sP, s32 sN, void* dP);
	static void convert_A8R8G8B8toB8G8R8(const void* sP, s32 sN, void* dP);
	static void convert_A8R8G8B8toA8R8G8B8(const void* sP, s32 sN, void* dP);
	static void convert_A8R8G8B8toA1R5G5B5(const void* sP, s32 sN, void* dP);
	static void convert_A8R8G8B8toR5G6B5(const void* sP, s32 sN, void* dP);

	static void convert_R8G8B8toR8G8B8(const void* sP, s32 sN, void* dP);
	static void convert_R8G8B8toA8R8G8B8(const void* sP, s32 sN, void* dP);
	static void convert_R8G8B8toA1R5G5B5(const void* sP, s32 sN, void* dP);
	static void convert_R8G8B8toR5G6B5(const void* sP, s32 sN, void* dP);

	static void convert_R5G6B5toR5G6B5(const void* sP, s32 sN, void* dP);
	static void convert_R5G6B5toR8G8B8(const void* sP, s32 sN, void* dP);
	static void convert_R5G6B5toA8R8G8B8(const void* sP, s32 sN, void* dP);
	static void convert_R5G6B5toA1R5G5B5(const void* sP, s32 sN, void* dP);

	//! Converts sN pixels of format sF at sP into format dF at dP. Identical
	//! formats copy bytes; an unknown format pair does nothing.
	static void convert_viaFormat(const void* sP, ECOLOR_FORMAT sF, s32 sN, void* dP, ECOLOR_FORMAT dF);
};
} // namespace orv::video
