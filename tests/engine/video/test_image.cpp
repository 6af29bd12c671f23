// CImage: construction, pixel access, fill, the blitter behind the copies,
// and the scaled copies.
#include <gtest/gtest.h>

#include "engine/video/CImage.h"

using namespace orv;
using namespace orv::video;

namespace
{
// Allocates the image without setting its pixels, so tests fill it before reading untouched pixels
// back.
Ref<CImage> makeImage(ECOLOR_FORMAT f, u32 w, u32 h)
{
	return Ref<CImage>::adopt(new CImage(f, core::dimension2du(w, h)));
}
} // namespace

// For 5 × 3 the pitch has no row padding: 10 bytes at 16 bits, 15 for R8G8B8 (not rounded to 16),
// 20 at 32 bits.
TEST(Image, LayoutAndMasksFollowTheFormat)
{
	struct
	{
		ECOLOR_FORMAT format;
		u32 bits, red, green, blue, alpha;
	} cases[] = {
	    {ECF_A1R5G5B5, 16, 0x7C00, 0x03E0, 0x001F, 0x8000},
	    {ECF_R5G6B5, 16, 0xF800, 0x07E0, 0x001F, 0},
	    {ECF_R8G8B8, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0},
	    {ECF_A8R8G8B8, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
	};
	for (const auto& c : cases)
	{
		Ref<CImage> image = makeImage(c.format, 5, 3);
		EXPECT_EQ(image->getBitsPerPixel(), c.bits);
		EXPECT_EQ(image->getBytesPerPixel(), c.bits / 8);
		EXPECT_EQ(image->getPitch(), 5 * c.bits / 8);
		EXPECT_EQ(image->getImageDataSizeInBytes(), 15 * c.bits / 8);
		EXPECT_EQ(image->getImageDataSizeInPixels(), 15u);
		EXPECT_EQ(image->getRedMask(), c.red);
		EXPECT_EQ(image->getGreenMask(), c.green);
		EXPECT_EQ(image->getBlueMask(), c.blue);
		EXPECT_EQ(image->getAlphaMask(), c.alpha);
	}
}

TEST(Image, PixelsReadAndWriteThroughTheFormatAndIgnoreOutsideCoordinates)
{
	// Readback shows each format's precision: A1R5G5B5 keeps green 0x80 as 5-bit 0x10 and returns
	// 0x84, and blue 0x40 as 0x08 and returns 0x42; R5G6B5 returns red 0xFF as 0xF8.
	struct
	{
		ECOLOR_FORMAT format;
		u32 written, readBack;
	} cases[] = {
	    {ECF_A1R5G5B5, 0x80FF8040, 0xFFFF8442}, // top bits kept, repeated below
	    {ECF_A1R5G5B5, 0x7FFF8040, 0x00FF8442}, // alpha below 0x80 is lost
	    {ECF_R5G6B5, 0x00FF8040, 0xFFF88040},   // alpha always 0xFF
	    {ECF_R8G8B8, 0x12345678, 0xFF345678},
	    {ECF_A8R8G8B8, 0x12345678, 0x12345678},
	};
	for (const auto& c : cases)
	{
		Ref<CImage> image = makeImage(c.format, 3, 2);
		image->fill(SColor(0));
		image->setPixel(2, 1, SColor(c.written));
		EXPECT_EQ(image->getPixel(2, 1).color, c.readBack) << c.format;
		// (3, 0) and (0, 2) are just one past the last column and the last row.
		image->setPixel(3, 0, SColor(0xFFFFFFFF)); // outside: ignored
		image->setPixel(0, 2, SColor(0xFFFFFFFF));
		EXPECT_EQ(image->getPixel(3, 0).color, 0u);
		EXPECT_EQ(image->getPixel(0, 7).color, 0u);
		// Alpha is masked off because R5G6B5 and R8G8B8 report 0xFF alpha even for a pixel filled
		// with 0.
		EXPECT_EQ(image->getPixel(0, 1).color & 0x00FFFFFF, 0u);
	}
}

TEST(Image, FillWritesEveryPixelInEveryFormat)
{
	for (ECOLOR_FORMAT f : {ECF_A1R5G5B5, ECF_R5G6B5, ECF_R8G8B8, ECF_A8R8G8B8})
	{
		Ref<CImage> image = makeImage(f, 3, 3); // odd count: the last 16-bit pixel has no partner
		image->fill(SColor(0xFFFF0000));
		// Red 0xFF reads back unchanged except in R5G6B5, where it is 0xF8; adding 0x70000 gives
		// 0xFFFF0000 for the other formats.
		for (u32 y = 0; y < 3; ++y)
			for (u32 x = 0; x < 3; ++x)
				EXPECT_EQ(image->getPixel(x, y).color, 0xFFF80000u | (f == ECF_R5G6B5 ? 0 : 0x70000u)) << f;
	}
}

TEST(Image, ForeignMemoryIsKeptOrCopied)
{
	// A first flag of true uses the passed pointer as pixel memory, and false copies it. The block
	// is not deleted here, so only the last image, with both flags true, is left holding it.
	u8* block = new u8[4]{1, 2, 3, 4};
	{
		Ref<CImage> keeps =
		    Ref<CImage>::adopt(new CImage(ECF_A8R8G8B8, core::dimension2du(1, 1), block, true, false));
		EXPECT_EQ(keeps->lock(), block);
		Ref<CImage> copies =
		    Ref<CImage>::adopt(new CImage(ECF_A8R8G8B8, core::dimension2du(1, 1), block, false, false));
		EXPECT_NE(copies->lock(), block);
		// The copy is taken before block[0] changes below; byte 0 lands in the lowest byte of the
		// colour.
		EXPECT_EQ(copies->getPixel(0, 0).color, 0x04030201u);
	}
	block[0] = 9; // still ours: neither image freed it
	Ref<CImage> owns = Ref<CImage>::adopt(new CImage(ECF_A8R8G8B8, core::dimension2du(1, 1), block, true, true));
	EXPECT_EQ(owns->getPixel(0, 0).color, 0x04030209u);
}

TEST(Image, ConvertingAndRectangleConstructors)
{
	Ref<CImage> source = makeImage(ECF_A8R8G8B8, 4, 3);
	// Red's high nibble holds x and green's holds y, with alpha 0xFF, so every value survives
	// conversion to R8G8B8 exactly.
	for (u32 y = 0; y < 3; ++y)
		for (u32 x = 0; x < 4; ++x)
			source->setPixel(x, y, SColor(0xFF000000u | (x << 20) | (y << 12)));

	Ref<CImage> converted = Ref<CImage>::adopt(new CImage(ECF_R8G8B8, source.get()));
	EXPECT_EQ(converted->getDimension(), source->getDimension());
	EXPECT_EQ(converted->getPixel(3, 2).color, source->getPixel(3, 2).color);

	// A rectangle partly outside the source: the outside part stays black.
	Ref<CImage> part = Ref<CImage>::adopt(new CImage(source.get(), core::position2di(2, 1), core::dimension2du(3, 3)));
	EXPECT_EQ(part->getColorFormat(), ECF_A8R8G8B8);
	EXPECT_EQ(part->getPixel(0, 0).color, source->getPixel(2, 1).color);
	EXPECT_EQ(part->getPixel(1, 1).color, source->getPixel(3, 2).color);
	// The 3 × 3 rectangle at (2, 1) reaches source x 4 and y 3, both past the 4 × 3 source, which
	// is why these two read as zero.
	EXPECT_EQ(part->getPixel(2, 0).color, 0u);
	EXPECT_EQ(part->getPixel(0, 2).color, 0u);
}

TEST(Image, ThirtyTwoToSixteenBitBlitMultipliesByAlpha)
{
	Ref<CImage> source = makeImage(ECF_A8R8G8B8, 2, 1);
	source->setPixel(0, 0, SColor(0x80FF0000)); // half-transparent red
	source->setPixel(1, 0, SColor(0x00FFFFFF)); // invisible white
	Ref<CImage> target = Ref<CImage>::adopt(new CImage(ECF_A1R5G5B5, source.get()));
	EXPECT_EQ(target->getPixel(0, 0).color, 0xFF840000u); // red 0x80 → 0x10 << 3 | 0x10 >> 2
	// Alpha 0 clears every channel and the alpha bit.
	EXPECT_EQ(target->getPixel(1, 0).color, 0u);
}

TEST(Image, CopyToClipsAgainstTargetAndClipRectangle)
{
	Ref<CImage> source = makeImage(ECF_A8R8G8B8, 4, 4);
	source->fill(SColor(0xFF00FF00));
	source->setPixel(0, 0, SColor(0xFFFF0000));

	struct
	{
		core::position2di pos;
		core::recti sourceRect;
		bool useClip;
		core::recti clip;
		u32 written; // green pixels expected in the 5 × 5 target (the red one excluded)
		bool redAtPos;
	} cases[] = {
	    {{0, 0}, {0, 0, 4, 4}, false, {}, 15, true},
	    {{3, 3}, {0, 0, 4, 4}, false, {}, 3, true},    // 2 × 2 visible
	    {{-2, -2}, {0, 0, 4, 4}, false, {}, 4, false},  // upper left clipped away
	    {{0, 0}, {-1, -1, 2, 2}, false, {}, 3, false},  // source rect outside its image lands shifted
	    {{0, 0}, {0, 0, 4, 4}, true, {1, 1, 3, 3}, 4, false},
	    {{6, 0}, {0, 0, 4, 4}, false, {}, 0, false},
	};
	// At (3, 3) a 2 × 2 corner fits, red included, so 3 are green. At (-2, -2) source rows and
	// columns 2 and 3 land at 0 and 1. The clip (1, 1)-(3, 3) admits four green pixels and shuts
	// out red at (0, 0).
	for (const auto& c : cases)
	{
		Ref<CImage> target = makeImage(ECF_A8R8G8B8, 5, 5);
		target->fill(SColor(0));
		source->copyTo(target.get(), c.pos, c.sourceRect, c.useClip ? &c.clip : nullptr);
		u32 green = 0;
		for (u32 y = 0; y < 5; ++y)
			for (u32 x = 0; x < 5; ++x)
				green += target->getPixel(x, y).color == 0xFF00FF00u;
		EXPECT_EQ(green, c.written) << c.pos.X << "," << c.pos.Y;
		if (c.redAtPos)
		{
			EXPECT_EQ(target->getPixel(c.pos.X, c.pos.Y).color, 0xFFFF0000u);
		}
	}
	// The source rectangle starting at -1 puts source pixel (0, 0) at (1, 1).
	Ref<CImage> target = makeImage(ECF_A8R8G8B8, 5, 5);
	target->fill(SColor(0));
	source->copyTo(target.get(), core::position2di(0, 0), core::recti(-1, -1, 2, 2));
	// Rectangle (-1, -1)-(2, 2) is 3 × 3. Its in-image part, source (0, 0)-(1, 1), lands one step
	// right and down, giving the 3 green counted above.
	EXPECT_EQ(target->getPixel(1, 1).color, 0xFFFF0000u);
}

TEST(Image, CopyWithAlphaBlendsAndModulates)
{
	Ref<CImage> source = makeImage(ECF_A8R8G8B8, 1, 1);
	source->setPixel(0, 0, SColor(0x80FFFFFF));
	const core::recti all(0, 0, 1, 1);
	for (ECOLOR_FORMAT f : {ECF_A8R8G8B8, ECF_R8G8B8})
	{
		Ref<CImage> target = makeImage(f, 1, 1);
		target->fill(SColor(0xFF000000));
		source->copyToWithAlpha(target.get(), core::position2di(0, 0), all, SColor(0xFFFFFFFF));
		// Alpha 0x80 over opaque black with a white colour gives 0x80 in each channel, and the
		// result's alpha is 0xFF.
		EXPECT_EQ(target->getPixel(0, 0).color, 0xFF808080u) << f;

		target->fill(SColor(0xFF000000));
		source->copyToWithAlpha(target.get(), core::position2di(0, 0), all, SColor(0xFFFF0000));
		// The colour multiplies the source, so only red remains.
		EXPECT_EQ(target->getPixel(0, 0).color, 0xFF800000u) << f;
	}
}

TEST(Image, ScaledCopiesSampleNearestNeighbours)
{
	// Blue holds x and green holds y, so each read-back value names the source pixel it was
	// sampled from.
	Ref<CImage> source = makeImage(ECF_A8R8G8B8, 4, 2);
	for (u32 y = 0; y < 2; ++y)
		for (u32 x = 0; x < 4; ++x)
			source->setPixel(x, y, SColor(0xFF000000u | (y << 8) | x));

	// Down to 2 × 1: steps of 2 and 2.
	Ref<CImage> small = makeImage(ECF_A8R8G8B8, 2, 1);
	source->copyToScaling(small.get());
	EXPECT_EQ(small->getPixel(0, 0).color, 0xFF000000u);
	EXPECT_EQ(small->getPixel(1, 0).color, 0xFF000002u);

	// Up to 8 × 4 in R8G8B8 raw memory with a padded pitch.
	std::vector<u8> raw(4 * 26, 0xEE);
	// Pitch 26 is an 8-pixel R8G8B8 row of 24 bytes plus 2 spare ones; the 0xEE prefill shows
	// which bytes were written.
	source->copyToScaling(raw.data(), 8, 4, ECF_R8G8B8, 26);
	EXPECT_EQ(raw[0 * 26 + 7 * 3 + 2], 3);  // x 7 → source x 3
	EXPECT_EQ(raw[3 * 26 + 0 * 3 + 1], 1);  // y 3 → source y 1
	EXPECT_EQ(raw[0 * 26 + 24], 0xEE);      // pitch padding untouched

	// Same size and format: rows copied directly.
	std::vector<u32> same(8);
	// same[7] is pixel (3, 1): 0xFF000000 | 1 << 8 | 3.
	source->copyToScaling(same.data(), 4, 2, ECF_A8R8G8B8);
	EXPECT_EQ(same[7], 0xFF000103u);
}
