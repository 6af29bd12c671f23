// Loader details on small hand-made files: row order, padding, palettes,
// run-length codes, and how a loader is chosen by name and by content.
#include <gtest/gtest.h>

#include "ImageTestHelpers.h"
#include "engine/video/CImageLoaderBMP.h"
#include "engine/video/CImageLoaderTGA.h"
#include "engine/video/CImageLoaderWAL.h"
#include "engine/video/ImageLoaderSelection.h"

using namespace orv;
using namespace orv::test;
using namespace orv::video;

namespace
{
void put16(Bytes& b, u32 v)
{
	b.push_back(static_cast<u8>(v));
	b.push_back(static_cast<u8>(v >> 8));
}
void put32(Bytes& b, u32 v)
{
	put16(b, v & 0xFFFF);
	put16(b, v >> 16);
}

//! A bitmap file: 54-byte header, palette of 0x00RRGGBB entries, pixel data.
Bytes makeBMP(s32 width, s32 height, u32 bits, u32 compression, const std::vector<u32>& palette,
              const Bytes& pixels)
{
	Bytes b;
	const u32 offset = 54 + static_cast<u32>(palette.size()) * 4;
	b.push_back('B');
	b.push_back('M');
	put32(b, offset + static_cast<u32>(pixels.size()));
	put32(b, 0);
	put32(b, offset);
	put32(b, 40);
	put32(b, static_cast<u32>(width));
	put32(b, static_cast<u32>(height));
	put16(b, 1);
	put16(b, bits);
	put32(b, compression);
	put32(b, static_cast<u32>(pixels.size()));
	put32(b, 2835);
	put32(b, 2835);
	put32(b, static_cast<u32>(palette.size()));
	put32(b, 0);
	for (u32 c : palette)
		put32(b, c);
	b.insert(b.end(), pixels.begin(), pixels.end());
	return b;
}

//! A true-colour TGA header followed by data, optionally with the footer.
Bytes makeTGA(u32 type, u32 width, u32 height, u32 depth, u32 descriptor, const Bytes& data, bool footer)
{
	Bytes b(18, 0);
	b[2] = static_cast<u8>(type);
	b[12] = static_cast<u8>(width);
	b[13] = static_cast<u8>(width >> 8);
	b[14] = static_cast<u8>(height);
	b[15] = static_cast<u8>(height >> 8);
	b[16] = static_cast<u8>(depth);
	b[17] = static_cast<u8>(descriptor);
	b.insert(b.end(), data.begin(), data.end());
	if (footer)
	{
		Bytes f(8, 0);
		const char sig[] = "TRUEVISION-XFILE.";
		f.insert(f.end(), sig, sig + 18);
		b.insert(b.end(), f.begin(), f.end());
	}
	return b;
}

Ref<IImageLoader> loader(IImageLoader* l)
{
	return Ref<IImageLoader>::adopt(l);
}
} // namespace

TEST(BmpLoader, TwentyFourBitRowsAreFlippedAndPaddedBytesSkipped)
{
	// 3 × 2: row length 9, padding 3. The file's first row is the image's last.
	const Bytes pixels = {
	    // bottom row: blue, green, red bytes
	    0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0x09, 0x08, 0x07, 0xEE, 0xEE, 0xEE,
	    // top row
	    0x13, 0x12, 0x11, 0x16, 0x15, 0x14, 0x19, 0x18, 0x17, 0xEE, 0xEE, 0xEE};
	Ref<IImage> image = load(loader(createImageLoaderBMP()).get(), makeBMP(3, 2, 24, 0, {}, pixels), "a.bmp");
	ASSERT_TRUE(image);
	EXPECT_EQ(image->getColorFormat(), ECF_R8G8B8);
	const u8* p = static_cast<const u8*>(image->lock());
	EXPECT_EQ(p[0], 0x11); // red, green, blue of the file's last row
	EXPECT_EQ(p[1], 0x12);
	EXPECT_EQ(p[2], 0x13);
	EXPECT_EQ(image->getPixel(2, 1).color, 0xFF070809u);
}

TEST(BmpLoader, TopDownBitmapKeepsRowOrder)
{
	const Bytes pixels = {0x03, 0x02, 0x01, 0, 0x13, 0x12, 0x11, 0};
	Ref<IImage> image = load(loader(createImageLoaderBMP()).get(), makeBMP(1, -2, 24, 0, {}, pixels), "a.bmp");
	ASSERT_TRUE(image);
	EXPECT_EQ(image->getPixel(0, 0).color, 0xFF010203u);
	EXPECT_EQ(image->getPixel(0, 1).color, 0xFF111213u);
}

TEST(BmpLoader, OneBitPixelsBecomeOpaqueWhiteAndBlack)
{
	// 9 pixels per row: two data bytes plus two padding bytes.
	const Bytes pixels = {0xA0, 0x80, 0, 0};
	for (const bool withPalette : {false, true})
	{
		const std::vector<u32> palette = withPalette ? std::vector<u32>{0x000000, 0xFFFFFF} : std::vector<u32>{};
		Ref<IImage> image =
		    load(loader(createImageLoaderBMP()).get(), makeBMP(9, 1, 1, 0, palette, pixels), "a.bmp");
		ASSERT_TRUE(image);
		EXPECT_EQ(image->getColorFormat(), ECF_A1R5G5B5);
		EXPECT_EQ(image->getPixel(0, 0).color, 0xFFFFFFFFu);
		EXPECT_EQ(image->getPixel(1, 0).color, 0xFF000000u);
		EXPECT_EQ(image->getPixel(2, 0).color, 0xFFFFFFFFu);
		EXPECT_EQ(image->getPixel(8, 0).color, 0xFFFFFFFFu);
	}
	// An inverted palette is honoured.
	Ref<IImage> inverted =
	    load(loader(createImageLoaderBMP()).get(), makeBMP(9, 1, 1, 0, {0xFFFFFF, 0x000000}, pixels), "a.bmp");
	ASSERT_TRUE(inverted);
	EXPECT_EQ(inverted->getPixel(0, 0).color, 0xFF000000u);
}

TEST(BmpLoader, Rle8EndOfLineLeavesTheRestOfTheRowAtIndexZero)
{
	const std::vector<u32> palette = {0x000000, 0xFFFFFF, 0xFF0000};
	const Bytes rle = {
	    0x02, 0x01, 0x00, 0x00,       // bottom row: two white, end of line
	    0x00, 0x03, 0x02, 0x01, 0x02, // top row: absolute run red, white, red
	    0x00,                         // (pad to an even count)
	    0x01, 0x01,                   // one white
	    0x00, 0x01};                  // end of bitmap
	Ref<IImage> image = load(loader(createImageLoaderBMP()).get(), makeBMP(4, 2, 8, 1, palette, rle), "a.bmp");
	ASSERT_TRUE(image);
	const u32 W = 0xFFFFFFFF, K = 0xFF000000, R = 0xFFFF0000;
	const u32 expected[2][4] = {{R, W, R, W}, {W, W, K, K}};
	for (u32 y = 0; y < 2; ++y)
		for (u32 x = 0; x < 4; ++x)
			EXPECT_EQ(image->getPixel(x, y).color, expected[y][x]) << x << "," << y;
}

TEST(BmpLoader, Rle4RunsAlternateNibblesAndDeltaSkips)
{
	// 6 × 2 bitmap, RLE4 in a buffer of 4-byte rows.
	const Bytes rle = {
	    0x05, 0x12,             // 1 2 1 2 1
	    0x00, 0x02, 0x00, 0x01, // delta: right 0, down 1 (to x 5 of the top row)
	    0x00, 0x03, 0x34, 0x50, // absolute 3 4 5 (two bytes, already even)
	    0x00, 0x01};
	Bytes out(8, 0);
	CImageLoaderBMP::decompressRLE(rle.data(), rle.size(), out.data(), 4, 2, true);
	EXPECT_EQ(out, (Bytes{0x12, 0x12, 0x10, 0x00, 0x00, 0x00, 0x03, 0x45}));
}

TEST(BmpLoader, RleExpansionStopsAtTheEndOfEitherBuffer)
{
	const Bytes rle = {0xFF, 0x07, 0xFF, 0x07, 0x00, 0x02, 0x00}; // runs past a 2 × 2 buffer, cut delta
	Bytes out(8, 0); // 2 rows of 2 pixels plus 2 padding bytes
	CImageLoaderBMP::decompressRLE(rle.data(), rle.size(), out.data(), 4, 2, false);
	EXPECT_EQ(out, (Bytes{7, 7, 7, 7, 0, 0, 0, 0}));
}

TEST(TgaLoader, DescriptorBitKeepsRowOrderOtherwiseRowsAreReversed)
{
	const Bytes data = {0x03, 0x02, 0x01, 0x13, 0x12, 0x11}; // 1 × 2, blue-green-red
	for (const u32 descriptor : {0x00u, 0x20u})
	{
		Ref<IImage> image =
		    load(loader(createImageLoaderTGA()).get(), makeTGA(2, 1, 2, 24, descriptor, data, false), "a.tga");
		ASSERT_TRUE(image);
		const bool topDown = descriptor == 0x20;
		EXPECT_EQ(image->getPixel(0, 0).color, topDown ? 0xFF010203u : 0xFF111213u);
		EXPECT_EQ(image->getPixel(0, 1).color, topDown ? 0xFF111213u : 0xFF010203u);
	}
}

TEST(TgaLoader, RunPacketRepeatsOnePixelAndRawPacketCopies)
{
	// 0x83: the next pixel four times; 0x01: two raw pixels.
	const Bytes data = {0x83, 0x03, 0x02, 0x01, 0x01, 0x13, 0x12, 0x11, 0x23, 0x22, 0x21};
	Ref<IImage> image =
	    load(loader(createImageLoaderTGA()).get(), makeTGA(10, 6, 1, 24, 0x20, data, false), "a.tga");
	ASSERT_TRUE(image);
	for (u32 x = 0; x < 4; ++x)
		EXPECT_EQ(image->getPixel(x, 0).color, 0xFF010203u);
	EXPECT_EQ(image->getPixel(4, 0).color, 0xFF111213u);
	EXPECT_EQ(image->getPixel(5, 0).color, 0xFF212223u);
}

TEST(TgaLoader, SixteenBitPixelsAreOpaqueUnlessAlphaBitsAreDeclared)
{
	const Bytes data = {0x1F, 0x00}; // blue, alpha bit clear
	Ref<IImage> plain = load(loader(createImageLoaderTGA()).get(), makeTGA(2, 1, 1, 16, 0x20, data, false), "a.tga");
	Ref<IImage> alpha = load(loader(createImageLoaderTGA()).get(), makeTGA(2, 1, 1, 16, 0x21, data, false), "a.tga");
	ASSERT_TRUE(plain && alpha);
	EXPECT_EQ(plain->getColorFormat(), ECF_A1R5G5B5);
	EXPECT_EQ(plain->getPixel(0, 0).color, 0xFF0000FFu);
	EXPECT_EQ(alpha->getPixel(0, 0).color, 0x000000FFu);
}

TEST(WalLoader, ReadsTheFirstMipLevelThroughThePalette)
{
	Bytes wal(100, 0);
	wal[32] = 2; // width
	wal[36] = 1; // height
	wal[40] = 100; // first mip offset
	wal.push_back(0x10);
	wal.push_back(0x80);
	CImageLoaderWAL walLoader;
	Ref<IImage> grey = load(&walLoader, wal, "a.wal");
	ASSERT_TRUE(grey);
	EXPECT_EQ(grey->getPixel(0, 0).color, 0xFF101010u);
	u8 palette[768] = {};
	palette[0x80 * 3] = 0xFF;
	walLoader.setPalette(palette);
	Ref<IImage> red = load(&walLoader, wal, "a.wal");
	ASSERT_TRUE(red);
	EXPECT_EQ(red->getPixel(1, 0).color, 0xFFFF0000u);
}

TEST(LoaderSelection, NameTestsAreCaseSensitiveSubstrings)
{
	core::array<IImageLoader*> loaders;
	createDefaultImageLoaders(loaders);
	ASSERT_EQ(loaders.size(), 8u); // BMP, JPEG, TGA, PSD, PCX, PNG, WAL, PPM
	struct
	{
		const char* name;
		const char* accepted; // one letter per loader in registration order
	} cases[] = {
	    {"a.bmp", "B......."},  {"a.BMP", "........"}, {"a.jpg", ".J......"}, {"a.JPG", "........"},
	    {"a.tga", "..T....."},  {"a.TGA", "..T....."}, {"a.psd", "...P...."}, {"a.pcx", "....X..."},
	    {"a.PCX", "....X..."},  {"a.png", ".....N.."}, {"a.PNG", ".....N.."}, {"a.png.bak", "........"},
	    {"a.wal", "......W."},  {"a.ppm", ".......M"}, {"a.pgm", ".......M"}, {"a.pbm", ".......M"},
	    {"x.bmp.tga", "B.T....."}, {"none", "........"},
	};
	for (const auto& c : cases)
		for (u32 i = 0; i < loaders.size(); ++i)
			EXPECT_EQ(loaders[i]->isALoadableFileExtension(c.name), c.accepted[i] != '.') << c.name << " " << i;
	for (IImageLoader* l : loaders)
		l->drop();
}

TEST(LoaderSelection, ContentTestsRecogniseSignatures)
{
	core::array<IImageLoader*> loaders;
	createDefaultImageLoaders(loaders);
	Bytes jfif = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0};
	Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0};
	Bytes tga = makeTGA(2, 1, 1, 24, 0, {1, 2, 3}, true);
	Bytes psd = {'8', 'B', 'P', 'S', 0, 1};
	struct
	{
		Bytes bytes;
		const char* accepted;
	} cases[] = {
	    {{'B', 'M', 0, 0}, "B......."}, {jfif, ".J......"}, {tga, "..T....."},        {psd, "...P...."},
	    {{0x0A, 5, 1}, "....X..."},     {png, ".....N.."},  {{'P', '6', '\n'}, ".......M"}, {{'P', '7'}, "........"},
	    {{}, "........"},
	};
	for (const auto& c : cases)
		for (u32 i = 0; i < loaders.size(); ++i)
		{
			Ref<io::IReadFile> file = memoryFile(c.bytes, "content");
			EXPECT_EQ(loaders[i]->isALoadableFileFormat(file.get()), c.accepted[i] != '.') << c.accepted << " " << i;
		}
	for (IImageLoader* l : loaders)
		l->drop();
}

TEST(LoaderSelection, WrongNameFallsBackToContent)
{
	if (!haveImageMagick())
		GTEST_SKIP() << "ImageMagick is not installed";
	const std::string dir = caseDir();
	ASSERT_TRUE(run("convert rose: '" + dir + "/rose.png'"));
	ASSERT_TRUE(run("convert rose: '" + dir + "/rose.jpg'"));
	const Bytes png = readBytes(dir + "/rose.png");
	const Bytes jpg = readBytes(dir + "/rose.jpg");

	LogCapture log;
	// PNG data behind a BMP name: the BMP loader refuses it, the content pass finds PNG.
	Ref<io::IReadFile> misnamed = memoryFile(png, "picture.bmp");
	Ref<IImage> a = Ref<IImage>::adopt(createImageFromFile(misnamed.get()));
	ASSERT_TRUE(a);
	EXPECT_EQ(a->getDimension(), core::dimension2du(70, 46));
	// An upper-case JPG name fails the name test but the JFIF bytes identify it.
	Ref<io::IReadFile> upper = memoryFile(jpg, "PICTURE.JPG");
	Ref<IImage> b = Ref<IImage>::adopt(createImageFromFile(upper.get()));
	ASSERT_TRUE(b);
	EXPECT_EQ(b->getColorFormat(), ECF_R8G8B8);
	// Nothing recognisable: no image.
	Ref<io::IReadFile> junk = memoryFile(Bytes(64, 0x55), "junk.dat");
	EXPECT_FALSE(Ref<IImage>::adopt(createImageFromFile(junk.get())));
}
