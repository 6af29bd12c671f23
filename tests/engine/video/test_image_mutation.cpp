// Deterministic mutation testing: thousands of damaged variants of real files
// in every format go through the loaders. Any verdict is fine; what must not
// happen is a crash, a read outside a buffer (AddressSanitizer reports it) or
// an image whose size and data disagree.
#include <gtest/gtest.h>

#include <cstring>

#include "ImageTestHelpers.h"
#include "engine/video/ImageLoaderSelection.h"

using namespace orv;
using namespace orv::test;
using namespace orv::video;

namespace
{
struct SMutationCase
{
	const char* id;
	const char* options;
	const char* fileName; // "FMT:" prefix forces the encoder
};

// Small inputs keep thousands of decodes quick under the sanitizers.
const SMutationCase MUTATION_CASES[] = {
    {"png", "-resize 24x16", "a.png"},
    {"png_interlaced_palette", "-resize 24x16 -colors 16 -interlace PNG", "PNG8:b.png"},
    {"jpg", "-resize 24x16", "a.jpg"},
    {"jpg_progressive", "-resize 24x16 -interlace JPEG", "b.jpg"},
    {"bmp24", "-resize 24x16", "BMP3:a.bmp"},
    {"bmp_rle8", "-resize 24x16 -type palette -compress RLE", "b.bmp"},
    {"bmp4", "-resize 24x16 -colors 16 -compress none", "c.bmp"},
    {"bmp16", "-resize 24x16 -define bmp:subtype=RGB565", "d.bmp"},
    {"tga", "-resize 24x16", "a.tga"},
    {"tga_rle", "-resize 24x16 -compress RLE", "b.tga"},
    {"pcx", "-resize 24x16", "a.pcx"},
    {"pcx_palette", "-resize 24x16 -type palette", "b.pcx"},
    {"psd", "-resize 24x16", "a.psd"},
    {"ppm", "-resize 24x16", "a.ppm"},
    {"pgm_text", "-resize 24x16 -colorspace gray -compress none", "b.pgm"},
};

//! xorshift32: the same mutants on every run.
struct SRandom
{
	u32 state;
	u32 next()
	{
		state ^= state << 13;
		state ^= state >> 17;
		state ^= state << 5;
		return state;
	}
	u32 below(u32 n) { return n ? next() % n : 0; }
};

Bytes mutate(const Bytes& original, SRandom& rnd)
{
	Bytes b = original;
	const u32 edits = 1 + rnd.below(4);
	for (u32 e = 0; e < edits && !b.empty(); ++e)
	{
		// Headers hold the interesting fields: aim half of the edits at the first 64 bytes.
		const u32 at = rnd.below(2) ? rnd.below(std::min<u32>(64, static_cast<u32>(b.size())))
		                            : rnd.below(static_cast<u32>(b.size()));
		switch (rnd.below(6))
		{
		case 0:
			b[at] ^= static_cast<u8>(1u << rnd.below(8));
			break;
		case 1:
		{
			static const u8 interesting[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0xFE, 0x10, 0x40};
			b[at] = interesting[rnd.below(sizeof(interesting))];
			break;
		}
		case 2:
			b[at] = static_cast<u8>(rnd.next());
			break;
		case 3: // truncate
			b.resize(at);
			break;
		case 4: // a large little- or big-endian number
			for (u32 i = 0; i < 4 && at + i < b.size(); ++i)
				b[at + i] = static_cast<u8>(rnd.below(2) ? 0xFF : rnd.next());
			break;
		case 5: // repeat a slice
		{
			const u32 len = std::min<u32>(1 + rnd.below(32), static_cast<u32>(b.size()) - at);
			Bytes slice(b.begin() + at, b.begin() + at + len);
			b.insert(b.begin() + rnd.below(static_cast<u32>(b.size())), slice.begin(), slice.end());
			break;
		}
		}
	}
	return b;
}

//! Checks that an image is self-consistent and touches every pixel.
void checkImage(IImage* image)
{
	const core::dimension2du size = image->getDimension();
	ASSERT_EQ(image->getPitch(), size.Width * image->getBytesPerPixel());
	ASSERT_EQ(image->getImageDataSizeInBytes(), image->getPitch() * size.Height);
	ASSERT_TRUE(image->lock());
	u32 sum = 0;
	for (u32 y = 0; y < size.Height; ++y)
		for (u32 x = 0; x < size.Width; ++x)
			sum += image->getPixel(x, y).color;
	(void)sum;
}

class ImageMutation : public ::testing::TestWithParam<SMutationCase>
{
};
} // namespace

TEST_P(ImageMutation, DamagedFilesNeverCrashTheLoaders)
{
	if (!haveImageMagick())
		GTEST_SKIP() << "ImageMagick is not installed";
	const SMutationCase& c = GetParam();
	const std::string dir = caseDir();
	const char* colon = std::strchr(c.fileName, ':');
	const std::string name = colon ? colon + 1 : c.fileName;
	const std::string path = dir + "/" + name;
	const std::string target = colon ? std::string(c.fileName, colon + 1) + path : path;
	ASSERT_TRUE(run(std::string("convert rose: ") + c.options + " '" + target + "'"));
	const Bytes original = readBytes(path);
	ASSERT_FALSE(original.empty());

	core::array<IImageLoader*> loaders;
	createDefaultImageLoaders(loaders);
	SRandom rnd{0x9E3779B9u ^ static_cast<u32>(original.size())};
	u32 decoded = 0;
	const u32 mutants = 3000;
	for (u32 i = 0; i < mutants; ++i)
	{
		const Bytes bytes = mutate(original, rnd);
		// Alternate between the name-chosen loader and the full selection.
		Ref<io::IReadFile> file = memoryFile(bytes, (i & 1) ? name.c_str() : "unnamed");
		Ref<IImage> image = Ref<IImage>::adopt(createImageFromFile(file.get(), loaders));
		if (image)
		{
			++decoded;
			checkImage(image.get());
		}
		if (::testing::Test::HasFatalFailure())
			break;
	}
	for (IImageLoader* l : loaders)
		l->drop();
	RecordProperty("decoded", static_cast<int>(decoded));
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageMutation, ::testing::ValuesIn(MUTATION_CASES),
                         [](const ::testing::TestParamInfo<SMutationCase>& info) { return std::string(info.param.id); });
