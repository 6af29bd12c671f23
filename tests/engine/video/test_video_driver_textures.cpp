// The texture cache, texture loading through the image loaders, colour keys,
// normal maps and image creation and writing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "VideoDriverTestSupport.h"
#include "engine/io/IWriteFile.h"

using namespace orv;
using namespace orv::video;
using namespace orv::test;

namespace
{
// Each test gets a new null driver with a 320×200 screen and a log capture. The file system is
// built first, because the driver receives its pointer.
struct TextureFixture : ::testing::Test
{
	Ref<io::IFileSystem> fs = Ref<io::IFileSystem>::adopt(io::createFileSystem());
	Ref<CNullDriver> driver = Ref<CNullDriver>::adopt(new CNullDriver(fs.get(), core::dimension2du(320, 200)));
	LogCapture log;

	ITexture* add(const char* name, ECOLOR_FORMAT format = ECF_A8R8G8B8, u32 w = 2, u32 h = 2)
	{
		// The image is a fully opaque black w×h picture. Its Ref is a temporary that dies at the
		// end of the statement, and the returned texture belongs to the driver's cache.
		return driver->addTexture(name, makeImage(w, h, [](u32, u32) { return 0xFF000000u; }, format).get());
	}

	//! Writes a small RGBA picture with our own PNG writer.
	std::string writePng(const std::string& name, u32 w = 5, u32 h = 3)
	{
		const std::string path = caseDir() + "/" + name;
		// Red is x·40, green is y·60 and blue is 7. For 5×3, pixel (4,2) is 0xFFA07807, and every
		// channel fits in a byte.
		Ref<IImage> img = makeImage(w, h, [](u32 x, u32 y) { return 0xFF000000u | (x * 40) << 16 | (y * 60) << 8 | 7u; });
		// The check reports a failed write but still returns the path, so the caller's load then
		// fails with the log.
		EXPECT_TRUE(driver->writeImageToFile(img.get(), path.c_str()));
		return path;
	}
};

u32 pixel32(ITexture* t, u32 x, u32 y)
{
	const u8* p = static_cast<const u8*>(t->lock(true));
	// Rows are found with the texture's pitch, not with width × 4. y is widened to size_t before
	// multiplying. The texture is unlocked before the value is returned.
	const u32 v = reinterpret_cast<const u32*>(p + static_cast<size_t>(y) * t->getPitch())[x];
	t->unlock();
	return v;
}

u16 pixel16(ITexture* t, u32 x, u32 y)
{
	const u8* p = static_cast<const u8*>(t->lock(true));
	const u16 v = reinterpret_cast<const u16*>(p + static_cast<size_t>(y) * t->getPitch())[x];
	t->unlock();
	return v;
}
} // namespace

TEST_F(TextureFixture, CacheFindsByLowerCasedNameAfterUnsortedAppends)
{
	// The names are mixed case and in no order. Each is stored lower-cased and can then be found
	// by any case.
	const char* names[] = {"Zeta", "alpha", "Mid", "beta", "omega", "Gamma"};
	std::vector<ITexture*> added;
	for (const char* n : names)
		added.push_back(add(n));
	ASSERT_EQ(driver->getTextureCount(), 6u);
	for (size_t i = 0; i < added.size(); ++i)
	{
		EXPECT_EQ(driver->findTexture(names[i]), added[i]) << names[i];
		EXPECT_EQ(added[i]->getName(), core::toLowerAscii(names[i]));
	}
	EXPECT_EQ(driver->findTexture("ZETA"), added[0]);
	EXPECT_EQ(driver->findTexture("delta"), nullptr);
	EXPECT_EQ(driver->findTexture(nullptr), nullptr);
	// Index 6 equals the count, so it gives null.
	EXPECT_EQ(driver->getTextureByIndex(6), nullptr);

	// The cache holds the only reference; removing releases it.
	ITexture* mid = added[2];
	mid->grab();
	EXPECT_EQ(mid->getReferenceCount(), 2);
	driver->removeTexture(mid);
	EXPECT_EQ(mid->getReferenceCount(), 1);
	EXPECT_EQ(driver->findTexture("mid"), nullptr);
	// Removing one entry leaves lookups of the others working.
	EXPECT_EQ(driver->findTexture("omega"), added[4]);
	mid->drop();
	// A null texture is ignored, so five remain.
	driver->removeTexture(nullptr);
	EXPECT_EQ(driver->getTextureCount(), 5u);

	// A rename takes the name as given and re-sorts.
	driver->renameTexture(added[0], "aaa");
	EXPECT_EQ(driver->findTexture("aaa"), added[0]);
	EXPECT_EQ(driver->findTexture("zeta"), nullptr);
	EXPECT_EQ(driver->getTextureByIndex(0), added[0]);
	driver->renameTexture(added[1], "MixedCase");
	// Unlike addTexture, a rename keeps the letter case it is given.
	EXPECT_EQ(added[1]->getName(), "MixedCase");

	driver->removeAllTextures();
	EXPECT_EQ(driver->getTextureCount(), 0u);
}

TEST_F(TextureFixture, DuplicateNamesFindTheFirstAdded)
{
	ITexture* first = add("same");
	add("other");
	add("SAME");
	add("same");
	// Duplicate names are all kept. A lookup returns the first one added, and after that one is
	// removed, a later duplicate is found.
	EXPECT_EQ(driver->getTextureCount(), 4u);
	EXPECT_EQ(driver->findTexture("same"), first);
	driver->removeTexture(first);
	ASSERT_NE(driver->findTexture("same"), nullptr);
	EXPECT_NE(driver->findTexture("same"), first);
}

TEST_F(TextureFixture, AddTextureChecksItsArguments)
{
	// A null image and a null name are both refused.
	EXPECT_EQ(driver->addTexture("x", static_cast<IImage*>(nullptr)), nullptr);
	Ref<IImage> img = makeImage(1, 1, [](u32, u32) { return 0u; });
	EXPECT_EQ(driver->addTexture(nullptr, img.get()), nullptr);

	ITexture* empty = driver->addTexture(core::dimension2du(16, 8), "Empty", ECF_A1R5G5B5);
	ASSERT_NE(empty, nullptr);
	EXPECT_EQ(empty->getSize(), core::dimension2du(16, 8));
	EXPECT_EQ(empty->getColorFormat(), ECF_A1R5G5B5);
	// 16 pixels × 2 bytes for A1R5G5B5 gives a 32-byte pitch.
	EXPECT_EQ(empty->getPitch(), 32u);
	EXPECT_EQ(empty->getDriverType(), EDT_NULL);
	EXPECT_EQ(driver->findTexture("empty"), empty);
	EXPECT_EQ(driver->addTexture(core::dimension2du(4, 4), nullptr), nullptr);

	// Absurd sizes are refused before any allocation.
	EXPECT_EQ(driver->addTexture(core::dimension2du(100000, 100000), "huge"), nullptr);
	EXPECT_TRUE(log.hasError("size out of range"));
	// Zero width is refused, and so is a format value outside the known formats.
	EXPECT_EQ(driver->addTexture(core::dimension2du(0, 10), "flat"), nullptr);
	EXPECT_EQ(driver->addTexture(core::dimension2du(4, 4), "bad format", static_cast<ECOLOR_FORMAT>(9)), nullptr);
	EXPECT_EQ(driver->createImage(ECF_A8R8G8B8, core::dimension2du(70000, 70000)), nullptr);
	// Only "Empty" was added. None of the refused calls left a texture behind.
	EXPECT_EQ(driver->getTextureCount(), 1u);
	// This driver makes no render-target textures.
	EXPECT_EQ(driver->addRenderTargetTexture(core::dimension2du(64, 64)), nullptr);
}

TEST_F(TextureFixture, TexturesLoadFromFilesOnceWhateverTheLetterCase)
{
	const std::string path = writePng("tex.png");
	ITexture* t = driver->getTexture(path.c_str());
	ASSERT_NE(t, nullptr) << log.all();
	// The cached name is the path lower-cased. The count of 1 shows the caller gets no reference
	// of its own.
	EXPECT_EQ(t->getName(), core::toLowerAscii(path));
	EXPECT_EQ(t->getReferenceCount(), 1); // the cache's
	EXPECT_EQ(t->getOriginalSize(), core::dimension2du(5, 3));
	EXPECT_NE(log.all().find("Loaded texture: " + path), std::string::npos);

	// The last 7 characters, "tex.png", are swapped for "TEX.PNG". The lower-cased name hits the
	// cache, so nothing new is loaded.
	std::string upper = path.substr(0, path.size() - 7) + "TEX.PNG";
	EXPECT_EQ(driver->getTexture(upper.c_str()), t);
	EXPECT_EQ(driver->getTexture(core::stringc(path)), t);
	EXPECT_EQ(driver->getTextureCount(), 1u);

	// Pixels came through the real PNG loader.
	Ref<IImage> img = Ref<IImage>::adopt(driver->createImageFromData(t->getColorFormat(), t->getSize(), t->lock(true)));
	t->unlock();
	// (4,2) is 0xFFA07807 and (0,0) is 0xFF000007, exactly as writePng built them.
	EXPECT_EQ(img->getPixel(4, 2).color, 0xFF000000u | (4 * 40) << 16 | (2 * 60) << 8 | 7u);
	EXPECT_EQ(img->getPixel(0, 0).color, 0xFF000007u);
}

TEST_F(TextureFixture, TexturesLoadFromOpenAndLimitedFiles)
{
	const std::string png = writePng("inner.png", 4, 4);
	const Bytes pngBytes = readBytes(png);
	ASSERT_FALSE(pngBytes.empty());

	// A container with the picture in the middle, read through a window.
	Bytes container(100, 0xAB);
	container.insert(container.end(), pngBytes.begin(), pngBytes.end());
	container.insert(container.end(), 50, 0xCD);
	const std::string containerPath = caseDir() + "/container.bin";
	ASSERT_TRUE(writeBytes(containerPath, container));

	Ref<io::IReadFile> whole = Ref<io::IReadFile>::adopt(io::createReadFile(containerPath.c_str()));
	ASSERT_TRUE(whole);
	// The limit file starts at the current position. Seeking to 100 first puts its start on the
	// PNG, and its length hides the trailing bytes.
	whole->seek(100);
	Ref<io::IReadFile> window = Ref<io::IReadFile>::adopt(
		io::createLimitReadFile("Embedded.PNG", whole.get(), static_cast<s32>(pngBytes.size())));
	ITexture* t = driver->getTexture(window.get());
	ASSERT_NE(t, nullptr) << log.all();
	// The texture takes the window's own name, lower-cased.
	EXPECT_EQ(t->getName(), "embedded.png");
	EXPECT_EQ(t->getSize(), core::dimension2du(4, 4));
	EXPECT_EQ(driver->getTexture(window.get()), t); // cached by name
	// A null file gives no texture.
	EXPECT_EQ(driver->getTexture(static_cast<io::IReadFile*>(nullptr)), nullptr);

	// A PNG behind a BMP name: the BMP loader refuses it and the content test
	// finds the PNG loader.
	const std::string disguised = caseDir() + "/disguised.bmp";
	ASSERT_TRUE(writeBytes(disguised, pngBytes));
	ITexture* d = driver->getTexture(disguised.c_str());
	ASSERT_NE(d, nullptr) << log.all();
	EXPECT_EQ(d->getSize(), core::dimension2du(4, 4));
}

TEST_F(TextureFixture, DamagedOrMissingFilesGiveNoTexture)
{
	const std::string missing = caseDir() + "/nothing-here.png";
	EXPECT_EQ(driver->getTexture(missing.c_str()), nullptr);
	EXPECT_NE(log.all().find("Could not open file of texture: " + missing), std::string::npos);
	// An empty name gives no texture.
	EXPECT_EQ(driver->getTexture(""), nullptr);

	const Bytes png = readBytes(writePng("good.png", 8, 8));
	struct Case
	{
		const char* name;
		Bytes bytes;
	};
	// The cases are half a PNG, its 8-byte header alone, an empty file, 37 noise bytes under a TGA
	// name, and an extension no loader takes.
	const Case cases[] = {
		{"truncated.png", Bytes(png.begin(), png.begin() + static_cast<long>(png.size() / 2))},
		{"header-only.png", Bytes(png.begin(), png.begin() + 8)},
		{"empty.png", Bytes()},
		{"noise.tga", Bytes(37, 0x5A)},
		{"unknown.xyz", Bytes(64, 0x01)},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		const std::string path = caseDir() + "/" + c.name;
		// An empty case still needs the file to exist, so it is created with fopen and closed at
		// once.
		if (c.bytes.empty())
		{
			FILE* f = std::fopen(path.c_str(), "wb");
			ASSERT_NE(f, nullptr);
			std::fclose(f);
		}
		else
		{
			ASSERT_TRUE(writeBytes(path, c.bytes));
		}
		EXPECT_EQ(driver->getTexture(path.c_str()), nullptr);
		EXPECT_TRUE(log.hasError("Could not load texture: " + path));

		// Loading from an already open file must fail the same way as loading by path.
		Ref<io::IReadFile> f = Ref<io::IReadFile>::adopt(io::createReadFile(path.c_str()));
		ASSERT_TRUE(f);
		EXPECT_EQ(driver->getTexture(f.get()), nullptr);
	}
	// No failed load left an entry in the cache.
	EXPECT_EQ(driver->getTextureCount(), 0u);
	EXPECT_EQ(driver->createImageFromFile(missing.c_str()), nullptr);
	EXPECT_NE(log.all().find("Could not open file of image: " + missing), std::string::npos);
}

TEST_F(TextureFixture, ColorKeyByColorMakesMatchingPixelsTransparent)
{
	// 32-bit: the key matches whatever the pixel's alpha was.
	Ref<IImage> img = makeImage(3, 2, [](u32 x, u32 y) { return (x + y) % 2 ? 0x00FF00FFu : 0x80123456u; });
	ITexture* t = driver->addTexture("key32", img.get());
	driver->makeColorKeyTexture(t, SColor(0xFFFF00FF));
	// Matched pixels become 0. The others keep their colour but become fully opaque, so 0x80123456
	// turns into 0xFF123456.
	for (u32 y = 0; y < 2; ++y)
		for (u32 x = 0; x < 3; ++x)
			EXPECT_EQ(pixel32(t, x, y), (x + y) % 2 ? 0u : 0xFF123456u) << x << "," << y;

	// 16-bit: compared after reducing the key to five bits per channel.
	Ref<IImage> img16 = makeImage(2, 2, [](u32 x, u32) { return x ? 0xFFF80008u : 0xFF0000F8u; }, ECF_A1R5G5B5);
	ITexture* t16 = driver->addTexture("key16", img16.get());
	driver->makeColorKeyTexture(t16, SColor(0x00FC000C)); // same top five bits as 0xF80008
	// Pixel 0 reduces to blue 31 and does not match, so it keeps its colour with the alpha bit
	// set. Pixel 1 reduces to red 31 and blue 1, the same as the key, so it is cleared.
	EXPECT_EQ(pixel16(t16, 0, 0), 0x801Fu);
	EXPECT_EQ(pixel16(t16, 1, 0), 0u);
	EXPECT_EQ(pixel16(t16, 1, 1), 0u);
}

TEST_F(TextureFixture, ColorKeyByPositionUsesThatPixel)
{
	Ref<IImage> img = makeImage(4, 3, [](u32 x, u32 y) { return y == 2 && x == 3 ? 0xFF0000FFu : 0xFFFFFFFFu; });
	ITexture* t = driver->addTexture("pos", img.get());
	// The key is the colour at (3,2). Only that blue pixel matches, so the white ones stay opaque.
	driver->makeColorKeyTexture(t, core::position2di(3, 2));
	EXPECT_EQ(pixel32(t, 3, 2), 0u);
	EXPECT_EQ(pixel32(t, 0, 0), 0xFFFFFFFFu);

	Ref<IImage> img16 = makeImage(3, 3, [](u32 x, u32) { return x == 1 ? 0xFF00FF00u : 0xFF000000u; }, ECF_A1R5G5B5);
	ITexture* t16 = driver->addTexture("pos16", img16.get());
	driver->makeColorKeyTexture(t16, core::position2di(1, 2));
	// The key at (1,2) is green, so the whole green column clears, including (1,0). Black at (0,0)
	// keeps only its alpha bit.
	EXPECT_EQ(pixel16(t16, 1, 0), 0u);
	EXPECT_EQ(pixel16(t16, 0, 0), 0x8000u);

	// A position outside the texture is refused instead of read.
	driver->makeColorKeyTexture(t, core::position2di(4, 0));
	driver->makeColorKeyTexture(t, core::position2di(-1, 0));
	EXPECT_TRUE(log.hasError("outside the texture"));
	// Both refused calls left the texture unchanged.
	EXPECT_EQ(pixel32(t, 0, 0), 0xFFFFFFFFu);
}

TEST_F(TextureFixture, ColorKeyAndNormalMapRefuseOtherFormats)
{
	Ref<IImage> img = makeImage(2, 2, [](u32, u32) { return 0xFFFF00FFu; }, ECF_R8G8B8);
	ITexture* t = driver->addTexture("rgb", img.get());
	ASSERT_EQ(t->getColorFormat(), ECF_R8G8B8);
	// 2×2 pixels × 3 bytes gives 12 bytes, compared before and after the refused calls.
	std::vector<u8> before(static_cast<const u8*>(t->lock()), static_cast<const u8*>(t->lock()) + 12);
	driver->makeColorKeyTexture(t, SColor(0xFFFF00FF));
	driver->makeColorKeyTexture(t, core::position2di(0, 0));
	EXPECT_TRUE(log.hasError("Error: Unsupported texture color format for making color key channel."));
	driver->makeNormalMapTexture(t, 2.0f);
	EXPECT_TRUE(log.hasError("Error: Unsupported texture color format for making normal map."));
	EXPECT_EQ(std::vector<u8>(static_cast<const u8*>(t->lock()), static_cast<const u8*>(t->lock()) + 12), before);
	// Null textures are ignored by both functions.
	driver->makeColorKeyTexture(nullptr, SColor(0));
	driver->makeNormalMapTexture(nullptr);
}

namespace
{
//! The normal-map formula worked out in double precision, component by
//! component, from the height field.
struct SExpectedNormal
{
	// Each component is already mapped into 0–255, before any rounding.
	double x, y, z;
};
SExpectedNormal expectedNormal(const std::vector<int>& h, int w, int hgt, int x, int y, double amplitude)
{
	// Neighbours wrap around the edges, so a border pixel reads the opposite side. Adding hgt or w
	// keeps offsets of −1 positive before the modulo.
	auto at = [&](int px, int py) { return h[static_cast<size_t>(((py + hgt) % hgt) * w + (px + w) % w)]; };
	// a scales an 8-bit height difference. hh and vh are the width/height ratios, 5/3 and 3/5 for
	// a 5×3 field.
	const double a = amplitude / 255.0;
	const double hh = static_cast<double>(w) / hgt;
	const double vh = static_cast<double>(hgt) / w;
	// u = below − above, v = left − right.
	const double ux = 0.0, uy = (at(x, y + 1) - at(x, y - 1)) * a, uz = 2.0 * vh;
	const double vx = -2.0 * hh, vy = (at(x - 1, y) - at(x + 1, y)) * a, vz = 0.0;
	// n = u × v. For a flat field, u = (0,0,2·vh) and v = (−2·hh,0,0), so n = (0,−4,0).
	// Normalised, that is (0,−1,0), which maps to (127.5, 0, 127.5).
	double nx = uy * vz - uz * vy;
	double ny = uz * vx - ux * vz;
	double nz = ux * vy - uy * vx;
	const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
	nx /= len;
	ny /= len;
	nz /= len;
	// [−1,1] is mapped onto [0,255].
	return {(nx * 0.5 + 0.5) * 255.0, (ny * 0.5 + 0.5) * 255.0, (nz * 0.5 + 0.5) * 255.0};
}
} // namespace

TEST_F(TextureFixture, NormalMapFromRedHeights)
{
	const int w = 5, h = 3;
	std::vector<int> heights;
	for (int y = 0; y < h; ++y)
		for (int x = 0; x < w; ++x)
			heights.push_back((x * 53 + y * 97 + x * y * 31) % 256);
	Ref<IImage> img = makeImage(w, h, [&](u32 x, u32 y) {
		// The height goes in red. The constant green and blue, 0xABCD, have no effect on the
		// result.
		return 0xFF000000u | static_cast<u32>(heights[y * w + x]) << 16 | 0x00ABCDu;
	});
	ITexture* t = driver->addTexture("height", img.get());
	driver->makeNormalMapTexture(t, 9.0f);

	for (int y = 0; y < h; ++y)
		for (int x = 0; x < w; ++x)
		{
			SCOPED_TRACE(testing::Message() << x << "," << y);
			const SExpectedNormal n = expectedNormal(heights, w, h, x, y, 9.0);
			const SColor c(pixel32(t, static_cast<u32>(x), static_cast<u32>(y)));
			// The height ends up in alpha, while red, green and blue take the normal's x, z and y
			// components. Results within 1 of the expected value are accepted for rounding.
			EXPECT_EQ(static_cast<int>(c.getAlpha()), heights[static_cast<size_t>(y * w + x)]);
			EXPECT_NEAR(c.getRed(), n.x, 1.0);
			EXPECT_NEAR(c.getGreen(), n.z, 1.0);
			EXPECT_NEAR(c.getBlue(), n.y, 1.0);
		}
}

TEST_F(TextureFixture, NormalMapFrom16BitAverages)
{
	const int w = 4, h = 4;
	std::vector<u16> raw;
	std::vector<int> heights;
	for (int i = 0; i < w * h; ++i)
	{
		const u16 r = static_cast<u16>((i * 7) % 32), g = static_cast<u16>((i * 11) % 32), b = static_cast<u16>((i * 3) % 32);
		raw.push_back(static_cast<u16>(0x8000 | r << 10 | g << 5 | b));
		// The 16-bit height is the 5-bit channel sum scaled to 8 bits. For i=1, r=7, g=11 and b=3
		// give 21·8/3 = 56.
		heights.push_back((r + g + b) * 8 / 3);
	}
	ITexture* t = driver->addTexture(core::dimension2du(w, h), "h16", ECF_A1R5G5B5);
	ASSERT_NE(t, nullptr);
	u8* p = static_cast<u8*>(t->lock());
	for (int y = 0; y < h; ++y)
		for (int x = 0; x < w; ++x)
			reinterpret_cast<u16*>(p + y * t->getPitch())[x] = raw[static_cast<size_t>(y * w + x)];
	t->unlock();

	driver->makeNormalMapTexture(t, 1.0f);
	for (int y = 0; y < h; ++y)
		for (int x = 0; x < w; ++x)
		{
			const SExpectedNormal n = expectedNormal(heights, w, h, x, y, 1.0);
			const u16 c = pixel16(t, static_cast<u32>(x), static_cast<u32>(y));
			EXPECT_EQ(c & 0x8000, 0x8000);
			// The 8-bit expectations are divided by 8 to match the 5-bit channels.
			EXPECT_NEAR((c >> 10) & 0x1F, n.x / 8, 1.0);
			EXPECT_NEAR((c >> 5) & 0x1F, n.z / 8, 1.0);
			EXPECT_NEAR(c & 0x1F, n.y / 8, 1.0);
		}
}

TEST_F(TextureFixture, ImagesFromTexturesAndBackToFiles)
{
	// Red is x·16, green is y·16 and blue is 0x33, all fully opaque.
	Ref<IImage> src = makeImage(6, 4, [](u32 x, u32 y) { return 0xFF000000u | x << 20 | y << 12 | 0x33u; });
	ITexture* t = driver->addTexture("src", src.get());
	// An image over a copy of the texture's pixels, a part of it and a
	// converted copy.
	Ref<IImage> copy = Ref<IImage>::adopt(driver->createImageFromData(t->getColorFormat(), t->getSize(), t->lock(true)));
	t->unlock();
	ASSERT_TRUE(copy);
	EXPECT_EQ(copy->getPixel(5, 3), src->getPixel(5, 3));
	Ref<IImage> part = Ref<IImage>::adopt(driver->createImage(copy.get(), core::position2di(2, 1), core::dimension2du(3, 2)));
	ASSERT_TRUE(part);
	// The part starts at (2,1), so its origin is the source's (2,1).
	EXPECT_EQ(part->getPixel(0, 0), src->getPixel(2, 1));
	Ref<IImage> rgb = Ref<IImage>::adopt(driver->createImage(ECF_R8G8B8, copy.get()));
	EXPECT_EQ(rgb->getColorFormat(), ECF_R8G8B8);
	EXPECT_EQ(rgb->getPixel(3, 2), src->getPixel(3, 2));
	// A null source image gives no image.
	EXPECT_EQ(driver->createImage(ECF_R8G8B8, static_cast<IImage*>(nullptr)), nullptr);

	const std::string dir = caseDir();
	for (const char* ext : {".png", ".bmp", ".tga"})
	{
		SCOPED_TRACE(ext);
		const std::string path = dir + "/out" + ext;
		ASSERT_TRUE(driver->writeImageToFile(copy.get(), path.c_str()));
		Ref<IImage> back = Ref<IImage>::adopt(driver->createImageFromFile(path.c_str()));
		ASSERT_TRUE(back);
		for (u32 y = 0; y < 4; ++y)
			for (u32 x = 0; x < 6; ++x)
				EXPECT_EQ(back->getPixel(x, y).color, src->getPixel(x, y).color);
	}

	// Through an open write file, matched on its name.
	const std::string viaFile = dir + "/via-file.png";
	{
		Ref<io::IWriteFile> f = Ref<io::IWriteFile>::adopt(io::createWriteFile(viaFile.c_str(), false));
		ASSERT_TRUE(f);
		EXPECT_TRUE(driver->writeImageToFile(copy.get(), f.get()));
	}
	Ref<IImage> back = Ref<IImage>::adopt(driver->createImageFromFile(viaFile.c_str()));
	ASSERT_TRUE(back);
	EXPECT_EQ(back->getDimension(), core::dimension2du(6, 4));

	// An unknown extension and a null image are both refused, and this driver gives no screenshot.
	EXPECT_FALSE(driver->writeImageToFile(copy.get(), (dir + "/out.unknown").c_str()));
	EXPECT_FALSE(driver->writeImageToFile(nullptr, (dir + "/none.png").c_str()));
	EXPECT_EQ(driver->createScreenShot(), nullptr);
}

TEST_F(TextureFixture, ExternalLoadersComeAfterTheBuiltInOnes)
{
	struct CNothingLoader : IImageLoader
	{
		bool isALoadableFileExtension(const c8*) const override { return false; }
		bool isALoadableFileFormat(io::IReadFile*) const override { return false; }
		IImage* loadImage(io::IReadFile*) const override { return nullptr; }
	};
	// The driver starts with 8 image loaders. An external loader is appended after them, at index
	// 8, and the null loader is ignored.
	EXPECT_EQ(driver->getImageLoaderCount(), 8u);
	IImageLoader* loader = new CNothingLoader();
	driver->addExternalImageLoader(loader);
	driver->addExternalImageLoader(nullptr);
	EXPECT_EQ(driver->getImageLoaderCount(), 9u);
	EXPECT_EQ(driver->getImageLoader(8), loader);
	EXPECT_EQ(driver->getImageLoader(9), nullptr);
	// The driver grabbed the loader. The drop gives back the test's own reference, leaving the
	// driver's.
	EXPECT_EQ(loader->getReferenceCount(), 2);
	loader->drop();
}
