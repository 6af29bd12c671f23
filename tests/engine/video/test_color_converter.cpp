// Colour format conversions: exact bit patterns for single pixels, every run
// conversion against the single-pixel rules, and the loader bitmap routines.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/video/CColorConverter.h"

using namespace orv;
using namespace orv::video;

TEST(ColorFormat, BitsPerPixelFollowTheTable)
{
	EXPECT_EQ(getBitsPerPixelFromFormat(ECF_A1R5G5B5), 16u);
	EXPECT_EQ(getBitsPerPixelFromFormat(ECF_R5G6B5), 16u);
	EXPECT_EQ(getBitsPerPixelFromFormat(ECF_R8G8B8), 24u);
	EXPECT_EQ(getBitsPerPixelFromFormat(ECF_A8R8G8B8), 32u);
	EXPECT_EQ(static_cast<s32>(ECF_A8R8G8B8), 3);
}

TEST(ColorFormat, SinglePixelConversionsHaveExactBitPatterns)
{
	struct
	{
		u32 in;
		u32 (*convert)(u32);
		u32 expected;
		const char* what;
	} cases[] = {
	    // 32 → A1R5G5B5 keeps the top five bits per channel and the top alpha bit.
	    {0xFFFFFFFF, [](u32 c) -> u32 { return A8R8G8B8toA1R5G5B5(c); }, 0xFFFF, "white"},
	    {0x80F80800, [](u32 c) -> u32 { return A8R8G8B8toA1R5G5B5(c); }, 0xFC20, "alpha 0x80 keeps bit"},
	    {0x7F07F7FF, [](u32 c) -> u32 { return A8R8G8B8toA1R5G5B5(c); }, 0x03DF, "alpha 0x7F drops bit"},
	    // 32 → R5G6B5.
	    {0xFF123456, [](u32 c) -> u32 { return A8R8G8B8toR5G6B5(c); }, 0x11AA, "r5g6b5"},
	    // A1R5G5B5 → 32 repeats the top three bits below.
	    {0xFFFF, [](u32 c) { return A1R5G5B5toA8R8G8B8(static_cast<u16>(c)); }, 0xFFFFFFFF, "white"},
	    {0x7FFF, [](u32 c) { return A1R5G5B5toA8R8G8B8(static_cast<u16>(c)); }, 0x00FFFFFF, "no alpha"},
	    {0x8421, [](u32 c) { return A1R5G5B5toA8R8G8B8(static_cast<u16>(c)); }, 0xFF080808, "ones"},
	    {0xC210, [](u32 c) { return A1R5G5B5toA8R8G8B8(static_cast<u16>(c)); }, 0xFF848484, "halves"},
	    // R5G6B5 → 32 shifts without repeating, alpha 0xFF.
	    {0xFFFF, [](u32 c) { return R5G6B5toA8R8G8B8(static_cast<u16>(c)); }, 0xFFF8FCF8, "white"},
	    {0x0000, [](u32 c) { return R5G6B5toA8R8G8B8(static_cast<u16>(c)); }, 0xFF000000, "black"},
	    // 16 ↔ 16.
	    {0xFFFF, [](u32 c) -> u32 { return A1R5G5B5toR5G6B5(static_cast<u16>(c)); }, 0xFFDF, "green low bit 0"},
	    {0x7C1F, [](u32 c) -> u32 { return A1R5G5B5toR5G6B5(static_cast<u16>(c)); }, 0xF81F, "magenta"},
	    {0x07E0, [](u32 c) -> u32 { return R5G6B5toA1R5G5B5(static_cast<u16>(c)); }, 0x83E0, "green"},
	    {0x0020, [](u32 c) -> u32 { return R5G6B5toA1R5G5B5(static_cast<u16>(c)); }, 0x8000, "green low bit lost"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(c.convert(c.in), c.expected) << c.what << std::hex << " in " << c.in;
}

namespace
{
//! One pixel in a format as bytes, from ARGB by the single-pixel rules.
std::vector<u8> encode(u32 argb, ECOLOR_FORMAT f)
{
	std::vector<u8> b(getBitsPerPixelFromFormat(f) / 8);
	u16 v16 = 0;
	switch (f)
	{
	case ECF_A1R5G5B5:
		v16 = A8R8G8B8toA1R5G5B5(argb);
		std::memcpy(b.data(), &v16, 2);
		break;
	case ECF_R5G6B5:
		v16 = A8R8G8B8toR5G6B5(argb);
		std::memcpy(b.data(), &v16, 2);
		break;
	case ECF_R8G8B8:
		b = {static_cast<u8>(argb >> 16), static_cast<u8>(argb >> 8), static_cast<u8>(argb)};
		break;
	case ECF_A8R8G8B8:
		std::memcpy(b.data(), &argb, 4);
		break;
	}
	return b;
}

//! What a run conversion must produce for one source pixel.
std::vector<u8> expectedRun(const std::vector<u8>& src, ECOLOR_FORMAT sf, ECOLOR_FORMAT df)
{
	if (sf == df)
		return src;
	u16 v16 = 0;
	u32 v32 = 0;
	if (getBitsPerPixelFromFormat(sf) == 16)
		std::memcpy(&v16, src.data(), 2);
	if (sf == ECF_A8R8G8B8)
		std::memcpy(&v32, src.data(), 4);
	if (sf == ECF_R8G8B8)
		v32 = 0xFF000000u | (u32(src[0]) << 16) | (u32(src[1]) << 8) | src[2];

	if (sf == ECF_A1R5G5B5 && df == ECF_R5G6B5)
		return encode(R5G6B5toA8R8G8B8(A1R5G5B5toR5G6B5(v16)), df);
	if (sf == ECF_R5G6B5 && df == ECF_A1R5G5B5)
	{
		const u16 r = R5G6B5toA1R5G5B5(v16);
		return {static_cast<u8>(r), static_cast<u8>(r >> 8)};
	}
	if (sf == ECF_A1R5G5B5 || sf == ECF_R5G6B5)
	{
		// Widening follows the single-pixel rules (A1R5G5B5 repeats its top
		// bits, R5G6B5 only shifts) for 24 and 32 bits alike.
		if (df == ECF_R8G8B8 && sf == ECF_R5G6B5)
		{
			return {static_cast<u8>((v16 >> 8) & 0xF8), static_cast<u8>((v16 >> 3) & 0xFC),
			        static_cast<u8>((v16 << 3) & 0xF8)};
		}
		return encode(sf == ECF_A1R5G5B5 ? A1R5G5B5toA8R8G8B8(v16) : R5G6B5toA8R8G8B8(v16), df);
	}
	return encode(v32, df); // from 24 or 32 bits: top bits kept
}
} // namespace

TEST(ColorConverter, EveryRunConversionMatchesTheSinglePixelRules)
{
	const u32 samples[] = {0x00000000, 0xFFFFFFFF, 0x80FF0000, 0x7F00FF00, 0x120000FF, 0xFF123456, 0x01ABCDEF,
	                       0xC0808080, 0x3F7F7F7F, 0xFF070707};
	const ECOLOR_FORMAT formats[] = {ECF_A1R5G5B5, ECF_R5G6B5, ECF_R8G8B8, ECF_A8R8G8B8};
	for (ECOLOR_FORMAT sf : formats)
		for (ECOLOR_FORMAT df : formats)
		{
			// Odd offsets: the converters must not depend on alignment.
			std::vector<u8> src(1), expected;
			for (u32 s : samples)
			{
				const std::vector<u8> px = encode(s, sf);
				src.insert(src.end(), px.begin(), px.end());
				const std::vector<u8> e = expectedRun(px, sf, df);
				expected.insert(expected.end(), e.begin(), e.end());
			}
			std::vector<u8> dst(expected.size() + 1, 0xCD);
			const s32 n = static_cast<s32>(sizeof(samples) / sizeof(samples[0]));
			CColorConverter::convert_viaFormat(src.data() + 1, sf, n, dst.data() + 1, df);
			EXPECT_EQ(std::vector<u8>(dst.begin() + 1, dst.end()), expected) << "from " << sf << " to " << df;
			EXPECT_EQ(dst[0], 0xCD);
		}
}

TEST(ColorConverter, TwentyFourAndThirtyTwoBitSpecialCases)
{
	// 24 → 32 sets alpha 0xFF; 32 → 24 drops alpha; to A1R5G5B5 from 24 sets the alpha bit.
	const u8 rgb[3] = {0x12, 0x34, 0x56};
	u32 argb = 0;
	CColorConverter::convert_R8G8B8toA8R8G8B8(rgb, 1, &argb);
	EXPECT_EQ(argb, 0xFF123456u);
	u8 back[3] = {};
	const u32 translucent = 0x00ABCDEF;
	CColorConverter::convert_A8R8G8B8toR8G8B8(&translucent, 1, back);
	EXPECT_EQ(back[0], 0xAB);
	EXPECT_EQ(back[2], 0xEF);
	u16 a1 = 0;
	CColorConverter::convert_R8G8B8toA1R5G5B5(rgb, 1, &a1);
	EXPECT_EQ(a1, 0x8000 | (0x02 << 10) | (0x06 << 5) | 0x0A);
	u8 bgr[3] = {};
	CColorConverter::convert_A8R8G8B8toB8G8R8(&translucent, 1, bgr);
	EXPECT_EQ(bgr[0], 0xEF);
	EXPECT_EQ(bgr[2], 0xAB);
}

TEST(ColorConverter, BitmapRoutinesSkipPaddingAndFlipRows)
{
	// 3 × 2 at 8 bits with one padding byte per row, through a palette.
	const u8 in8[] = {0, 1, 2, 0xEE, 2, 1, 0, 0xEE};
	u32 palette[256] = {};
	palette[1] = 0x00FF0000; // red; the palette alpha byte is ignored
	palette[2] = 0x000000FF;
	u16 out[6] = {};
	CColorConverter::convert8BitTo16Bit(in8, out, 3, 2, palette, 1, true);
	const u16 K = 0x8000, R = 0xFC00, B = 0x801F;
	EXPECT_EQ(std::vector<u16>(out, out + 6), (std::vector<u16>{B, R, K, K, R, B}));

	// 4 bits, odd width: the half-used byte ends the row.
	const u8 in4[] = {0x12, 0x30, 0x21, 0x00};
	CColorConverter::convert4BitTo16Bit(in4, out, 3, 2, palette, 0, false);
	EXPECT_EQ(std::vector<u16>(out, out + 6), (std::vector<u16>{R, B, K, B, R, K}));

	// 1 bit: most significant bit first, 1 is white, 0 black.
	const u8 in1[] = {0xA0, 0x40};
	CColorConverter::convert1BitTo16Bit(in1, out, 3, 2, 0, false);
	EXPECT_EQ(std::vector<u16>(out, out + 6), (std::vector<u16>{0xFFFF, K, 0xFFFF, K, 0xFFFF, K}));

	// 24 bits: blue-green-red becomes red-green-blue, rows flipped, padding skipped.
	const u8 in24[] = {1, 2, 3, 0, 4, 5, 6, 0};
	u8 out24[6] = {};
	CColorConverter::convert24BitTo24Bit(in24, out24, 1, 2, 1, true, true);
	EXPECT_EQ(std::vector<u8>(out24, out24 + 6), (std::vector<u8>{6, 5, 4, 3, 2, 1}));

	// 16 and 32 bits are copied word for word.
	const u8 in16[] = {0x34, 0x12, 0, 0, 0x78, 0x56, 0, 0};
	CColorConverter::convert16BitTo16Bit(in16, out, 1, 2, 2, true);
	EXPECT_EQ(out[0], 0x5678);
	EXPECT_EQ(out[1], 0x1234);
	const u8 in32[] = {1, 2, 3, 4, 5, 6, 7, 8};
	u32 out32[2] = {};
	CColorConverter::convert32BitTo32Bit(in32, out32, 2, 1, 0, false);
	EXPECT_EQ(out32[0], 0x04030201u);
	EXPECT_EQ(out32[1], 0x08070605u);
}
