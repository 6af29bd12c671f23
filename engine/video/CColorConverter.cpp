/*
 * Converts pixel data between colour formats in two shapes. Bitmap routines walk file rows, with
 * padding and optional flipping, into tightly packed image rows. Run routines convert a count of
 * pixels from one format to another, and convert_viaFormat picks a run routine from a table by
 * source and destination format. Multi-byte pixels go through memcpy-based load and store helpers,
 * so input and output may sit at any address. Each bitmap routine returns early on null pointers
 * or non-positive sizes.
 */
#include "engine/video/CColorConverter.h"

#include <cstring>

namespace orv::video
{
namespace
{
// Unaligned little-endian loads and stores; the compiler turns the memcpy into
// a plain move on the machines we build for.
inline u16 load16(const u8* p)
{
	// memcpy is used instead of reading through a u16 pointer, so an odd address is read without
	// any alignment requirement.
	u16 v;
	std::memcpy(&v, p, 2);
	return v;
}
inline u32 load32(const u8* p)
{
	u32 v;
	std::memcpy(&v, p, 4);
	return v;
}
inline void store16(u8* p, u16 v)
{
	std::memcpy(p, &v, 2);
}
inline void store32(u8* p, u32 v)
{
	std::memcpy(p, &v, 4);
}

//! Row of the output that input row y goes to.
inline s32 outRow(s32 y, s32 height, bool flip)
{
	// With flip set, input row 0 of a 4-row bitmap goes to output row 3, and input row 3 goes to
	// output row 0.
	return flip ? height - 1 - y : y;
}
} // namespace

void CColorConverter::convert1BitTo16Bit(const u8* in, u16* out, s32 width, s32 height, s32 linepad, bool flip,
                                         const u32* palette2)
{
	if (!in || !out || width <= 0 || height <= 0)
		return;
	// 0x8000 is the alpha bit alone (opaque black) and 0xFFFF sets every bit (opaque white);
	// palette entries get the alpha bit ORed in, so they come out opaque too.
	u16 colors[2] = {0x8000, 0xFFFF};
	if (palette2)
	{
		colors[0] = static_cast<u16>(0x8000 | A8R8G8B8toA1R5G5B5(palette2[0]));
		colors[1] = static_cast<u16>(0x8000 | A8R8G8B8toA1R5G5B5(palette2[1]));
	}
	u8* dst = reinterpret_cast<u8*>(out);
	for (s32 y = 0; y < height; ++y)
	{
		// The row index is widened to size_t before multiplying; output rows are packed at width ×
		// 2 bytes with no padding.
		u8* row = dst + static_cast<size_t>(outRow(y, height, flip)) * width * 2;
		s32 shift = 7;
		for (s32 x = 0; x < width; ++x)
		{
			// shift counts down from 7, so the most significant bit is taken first; the input byte
			// advances after its eighth pixel.
			store16(row + x * 2, colors[(*in >> shift) & 1]);
			if (--shift < 0)
			{
				shift = 7;
				++in;
			}
		}
		// For width 10, 8 pixels use byte 0 and 2 pixels use the top of byte 1, leaving shift at
		// 5, so the row consumes 2 bytes before linepad.
		if (shift != 7) // a partly used byte ends the row
			++in;
		in += linepad;
	}
}

void CColorConverter::convert4BitTo16Bit(const u8* in, u16* out, s32 width, s32 height, const u32* palette16,
                                         s32 linepad, bool flip)
{
	if (!in || !out || !palette16 || width <= 0 || height <= 0)
		return;
	u16 colors[16];
	for (u32 i = 0; i < 16; ++i)
		colors[i] = static_cast<u16>(0x8000 | A8R8G8B8toA1R5G5B5(palette16[i]));
	u8* dst = reinterpret_cast<u8*>(out);
	for (s32 y = 0; y < height; ++y)
	{
		u8* row = dst + static_cast<size_t>(outRow(y, height, flip)) * width * 2;
		// shift alternates between 4 and 0: the high nibble, then the low nibble and an advance.
		// For width 3, the third pixel reads the high nibble of byte 1 and leaves shift at 0, so
		// the check below skips that byte's unused low half.
		s32 shift = 4;
		for (s32 x = 0; x < width; ++x)
		{
			store16(row + x * 2, colors[(*in >> shift) & 0xF]);
			if (shift == 0)
			{
				shift = 4;
				++in;
			}
			else
				shift = 0;
		}
		if (shift == 0)
			++in;
		in += linepad;
	}
}

void CColorConverter::convert8BitTo16Bit(const u8* in, u16* out, s32 width, s32 height, const u32* palette256,
                                         s32 linepad, bool flip)
{
	if (!in || !out || !palette256 || width <= 0 || height <= 0)
		return;
	// The palette is converted once into a 256-entry table, so each pixel costs one lookup, and
	// every u8 index falls within the table.
	u16 colors[256];
	for (u32 i = 0; i < 256; ++i)
		colors[i] = static_cast<u16>(0x8000 | A8R8G8B8toA1R5G5B5(palette256[i]));
	u8* dst = reinterpret_cast<u8*>(out);
	for (s32 y = 0; y < height; ++y)
	{
		u8* row = dst + static_cast<size_t>(outRow(y, height, flip)) * width * 2;
		for (s32 x = 0; x < width; ++x)
			store16(row + x * 2, colors[in[x]]);
		in += width + linepad;
	}
}

void CColorConverter::convert16BitTo16Bit(const u8* in, u16* out, s32 width, s32 height, s32 linepad, bool flip)
{
	if (!in || !out || width <= 0 || height <= 0)
		return;
	const size_t rowBytes = static_cast<size_t>(width) * 2;
	u8* dst = reinterpret_cast<u8*>(out);
	for (s32 y = 0; y < height; ++y)
	{
		// Rows are copied whole; only the input stride includes linepad.
		std::memcpy(dst + outRow(y, height, flip) * rowBytes, in, rowBytes);
		in += rowBytes + linepad;
	}
}

void CColorConverter::convert24BitTo24Bit(const u8* in, u8* out, s32 width, s32 height, s32 linepad, bool flip,
                                          bool bgr)
{
	if (!in || !out || width <= 0 || height <= 0)
		return;
	const size_t rowBytes = static_cast<size_t>(width) * 3;
	for (s32 y = 0; y < height; ++y)
	{
		u8* row = out + outRow(y, height, flip) * rowBytes;
		if (bgr)
		{
			// Swaps the first and third byte of each pixel; the middle byte stays in place.
			for (size_t x = 0; x < rowBytes; x += 3)
			{
				row[x] = in[x + 2];
				row[x + 1] = in[x + 1];
				row[x + 2] = in[x];
			}
		}
		else
			std::memcpy(row, in, rowBytes);
		in += rowBytes + linepad;
	}
}

void CColorConverter::convert32BitTo32Bit(const u8* in, u32* out, s32 width, s32 height, s32 linepad, bool flip)
{
	if (!in || !out || width <= 0 || height <= 0)
		return;
	const size_t rowBytes = static_cast<size_t>(width) * 4;
	u8* dst = reinterpret_cast<u8*>(out);
	for (s32 y = 0; y < height; ++y)
	{
		std::memcpy(dst + outRow(y, height, flip) * rowBytes, in, rowBytes);
		in += rowBytes + linepad;
	}
}

// --- runs from A1R5G5B5 ---
// Widening to 8 bits repeats each channel's top bits below, as getPixel
// does, so that white stays white in every format.

void CColorConverter::convert_A1R5G5B5toR8G8B8(const void* sP, s32 sN, void* dP)
{
	const u8* s = static_cast<const u8*>(sP);
	u8* d = static_cast<u8*>(dP);
	for (s32 i = 0; i < sN; ++i, s += 2, d += 3)
	{
		// Each 16-bit pixel is widened through A1R5G5B5toA8R8G8B8, and its red, green and blue
		// bytes are picked out of the 32-bit value by shifting; alpha is dropped.
		const u32 c = A1R5G5B5toA8R8G8B8(load16(s));
		d[0] = static_cast<u8>(c >> 16);
		d[1] = static_cast<u8>(c >> 8);
		d[2] = static_cast<u8>(c);
	}
}

void CColorConverter::convert_A1R5G5B5toB8G8R8(const void* sP, s32 sN, void* dP)
{
	const u8* s = static_cast<const u8*>(sP);
	u8* d = static_cast<u8*>(dP);
	for (s32 i = 0; i < sN; ++i, s += 2, d += 3)
	{
		const u32 c = A1R5G5B5toA8R8G8B8(load16(s));
		// Same as the run above with the byte order reversed, so blue is written first.
		d[2] = static_cast<u8>(c >> 16);
		d[1] = static_cast<u8>(c >> 8);
		d[0] = static_cast<u8>(c);
	}
}

void CColorConverter::convert_A1R5G5B5toA8R8G8B8(const void* sP, s32 sN, void* dP)
{
	const u8* s = static_cast<const u8*>(sP);
	u8* d = static_cast<u8*>(dP);
	for (s32 i = 0; i < sN; ++i, s += 2, d += 4)
		store32(d, A1R5G5B5toA8R8G8B8(load16(s)));
}

void CColorConverter::convert_A1R5G5B5toA1R5G5B5(const void* sP, s32 sN, void* dP)
{
	// Identical formats copy bytes with memmove, so overlapping source and destination also work;
	// a count of 0 or less copies nothing.
	if (sN > 0)
		std::memmove(dP, sP, static_cast<size_t>(sN) * 2);
}

void CColorConverter::convert_A1R5G5B5toR5G6B5(const void* sP, s32 sN, void* dP)
{
	const u8* s = static_cast<const u8*>(sP);
	u8* d = static_cast<u8*>(dP);
	for (s32 i = 0; i < sN; ++i, s += 2, d += 2)
		store16(d, A1R5G5B5toR5G6B5(load16(s)));
}

// --- runs from A8R8G8B8 (bytes blue, green, red, alpha) ---

void CColorConverter::convert_A8R8G8B8toR8G8B8(const void* sP, s32 sN, void* dP)
{
	const u8* s = static_cast<const u8*>(sP);
	u8* d = static_cast<u8*>(dP);
	for (s32 i = 0; i < sN; ++i, s += 4, d += 3)
	{
		// Source bytes are blue, green, red, alpha; the first three are reversed into red, green,
		// blue, and alpha is dropped.
		d[0] = s[2];
		d[1] = s[1];
		d[2] = s[0];
	}
}

void CColorConverter::convert_A8R8G8B8toB8G8R8(const void* sP, s32 sN, void* dP)
{
	const u8* s = static_cast<const u8*>(sP);
	u8* d = static_cast<u8*>(dP);
	for (s32 i = 0; i < sN; ++i, s += 4, d += 3)
	{
		// The source already stores blue, green, red first, so those three bytes are copied in
		// order.
		d[0] = s[0];
		d[1] = s[1];
		d[2] = s[2];
	}
}

void CColorConverter::convert_A8R8G8B8toA8R8G8B8(const void* sP, s32 sN, void* dP)
{
	if (sN > 0)
		std::memmove(dP, sP, static_cast<size_t>(sN) * 4);
}

void CColorConverter::convert_A8R8G8B8toA1R5G5B5(const void* sP, s32 sN, void* dP)
{
	const u8* s = static_cast<const u8*>(sP);
	u8* d = static_cast<u8*>(dP);
	for (s32 i = 0; i < sN; ++i, s += 4, d += 2)
		store16(d, A8R8G8B8toA1R5G5B5(load32(s)));
}

void CColorConverter::convert_A8R8G8B8toR5G6B5(const void* sP, s32 sN, void* dP)
{
	const u8* s = static_cast<const u8*>(sP);
	u8* d = static_cast<u8*>(dP);
	for (s32 i = 0; i < sN; ++i, s += 4, d += 2)
		store16(d, A8R8G8B8toR5G6B5(load32(s)));
}

// --- runs from R8G8B8 (bytes red, green, blue) ---

void CColorConverter::convert_R8G8B8toR8G8B8(const void* sP, s32 sN, void* dP)
{
	if (sN > 0)
		std::memmove(dP, sP, static_cast<size_t>(sN) * 3);
}

void CColorConverter::convert_R8G8B8toA8R8G8B8(const void* sP, s32 sN, void* dP)
{
	const u8* s = static_cast<const u8*>(sP);
	u8* d = static_cast<u8*>(dP);
	for (s32 i = 0; i < sN; ++i, s += 3, d += 4)
	{
		// Writes blue, green, red and then alpha 0xFF, which is the A8R8G8B8 byte order with every
		// pixel opaque.
		d[0] = s[2];
		d[1] = s[1];
		d[2] = s[0];
		d[3] = 0xFF;
	}
}

void CColorConverter::convert_R8G8B8toA1R5G5B5(const void* sP, s32 sN, void* dP)
{
	const u8* s = static_cast<const u8*>(sP);
	u8* d = static_cast<u8*>(dP);
	for (s32 i = 0; i < sN; ++i, s += 3, d += 2)
	{
		// Each channel keeps its top five bits, so 255 becomes 31 and 0x80 becomes 16; the alpha
		// bit is always set.
		const u32 r = s[0] >> 3, g = s[1] >> 3, b = s[2] >> 3;
		store16(d, static_cast<u16>(0x8000 | (r << 10) | (g << 5) | b));
	}
}

void CColorConverter::convert_R8G8B8toR5G6B5(const void* sP, s32 sN, void* dP)
{
	const u8* s = static_cast<const u8*>(sP);
	u8* d = static_cast<u8*>(dP);
	for (s32 i = 0; i < sN; ++i, s += 3, d += 2)
	{
		// Green keeps six bits, so 255 gives 63 at bits 5 to 10, while red (bits 11 to 15) and
		// blue (bits 0 to 4) keep five; there is no alpha bit.
		const u32 r = s[0] >> 3, g = s[1] >> 2, b = s[2] >> 3;
		store16(d, static_cast<u16>((r << 11) | (g << 5) | b));
	}
}

// --- runs from R5G6B5 ---

void CColorConverter::convert_R5G6B5toR5G6B5(const void* sP, s32 sN, void* dP)
{
	if (sN > 0)
		std::memmove(dP, sP, static_cast<size_t>(sN) * 2);
}

void CColorConverter::convert_R5G6B5toR8G8B8(const void* sP, s32 sN, void* dP)
{
	const u8* s = static_cast<const u8*>(sP);
	u8* d = static_cast<u8*>(dP);
	for (s32 i = 0; i < sN; ++i, s += 2, d += 3)
	{
		const u16 c = load16(s);
		d[0] = static_cast<u8>((c & 0xF800) >> 8);
		d[1] = static_cast<u8>((c & 0x07E0) >> 3);
		d[2] = static_cast<u8>((c & 0x001F) << 3);
	}
}

void CColorConverter::convert_R5G6B5toA8R8G8B8(const void* sP, s32 sN, void* dP)
{
	const u8* s = static_cast<const u8*>(sP);
	u8* d = static_cast<u8*>(dP);
	for (s32 i = 0; i < sN; ++i, s += 2, d += 4)
		store32(d, R5G6B5toA8R8G8B8(load16(s)));
}

void CColorConverter::convert_R5G6B5toA1R5G5B5(const void* sP, s32 sN, void* dP)
{
	const u8* s = static_cast<const u8*>(sP);
	u8* d = static_cast<u8*>(dP);
	for (s32 i = 0; i < sN; ++i, s += 2, d += 2)
		store16(d, R5G6B5toA1R5G5B5(load16(s)));
}

void CColorConverter::convert_viaFormat(const void* sP, ECOLOR_FORMAT sF, s32 sN, void* dP, ECOLOR_FORMAT dF)
{
	using Run = void (*)(const void*, s32, void*);
	// Indexed [source][destination] in enumeration order.
	static const Run table[4][4] = {
	    {convert_A1R5G5B5toA1R5G5B5, convert_A1R5G5B5toR5G6B5, convert_A1R5G5B5toR8G8B8,
	     convert_A1R5G5B5toA8R8G8B8},
	    {convert_R5G6B5toA1R5G5B5, convert_R5G6B5toR5G6B5, convert_R5G6B5toR8G8B8, convert_R5G6B5toA8R8G8B8},
	    {convert_R8G8B8toA1R5G5B5, convert_R8G8B8toR5G6B5, convert_R8G8B8toR8G8B8, convert_R8G8B8toA8R8G8B8},
	    {convert_A8R8G8B8toA1R5G5B5, convert_A8R8G8B8toR5G6B5, convert_A8R8G8B8toR8G8B8,
	     convert_A8R8G8B8toA8R8G8B8},
	};
	// Both formats pass isValidColorFormat before the table is indexed; null pointers or a count
	// below 1 return without touching the destination.
	if (!sP || !dP || sN <= 0 || !isValidColorFormat(sF) || !isValidColorFormat(dF))
		return;
	// The row is the source format and the column the destination, so an A8R8G8B8 source going to
	// R5G6B5 calls convert_A8R8G8B8toR5G6B5.
	table[sF][dF](sP, sN, dP);
}
} // namespace orv::video
