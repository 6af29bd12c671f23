// Writers: every file we write is read back by ImageMagick and compared with
// the image we wrote, for images of every colour format.
#include <gtest/gtest.h>

#include "ImageTestHelpers.h"
#include "engine/io/IWriteFile.h"
#include "engine/video/CImage.h"
#include "engine/video/ImageLoaderSelection.h"

using namespace orv;
using namespace orv::test;
using namespace orv::video;

namespace
{
struct SWriterCase
{
	const char* fileName;
	bool keepsAlpha; // written with an alpha channel when the image has one
	u32 maxDifference;
};

// ImageMagick widens 5-bit channels by scaling (v × 255 / 31, rounded), we by
// repeating the top bits: the 16-bit TGA differs from it by at most 1.
const SWriterCase WRITER_CASES[] = {
    {"out.bmp", false, 0}, {"out.png", true, 0}, {"out.jpg", false, 40}, {"out.jpeg", false, 40},
    {"out.tga", true, 1},  {"out.pcx", false, 0}, {"out.ppm", false, 0},
};

//! A 37 × 21 test card: colour ramps with a diagonal alpha ramp.
Ref<IImage> testCard(ECOLOR_FORMAT format)
{
	Ref<CImage> argb = Ref<CImage>::adopt(new CImage(ECF_A8R8G8B8, core::dimension2du(37, 21)));
	for (u32 y = 0; y < 21; ++y)
		for (u32 x = 0; x < 37; ++x)
			argb->setPixel(x, y, SColor((x + y) * 255 / 56, x * 7, y * 12, 255 - x * 3));
	// The copy into the target format quantises exactly as the format does.
	return Ref<IImage>::adopt(new CImage(format, argb.get()));
}

class WriterRoundTrip : public ::testing::TestWithParam<SWriterCase>
{
};
} // namespace

TEST_P(WriterRoundTrip, ImageMagickReadsWhatWeWrote)
{
	if (!haveImageMagick())
		GTEST_SKIP() << "ImageMagick is not installed";
	const SWriterCase& c = GetParam();
	const std::string dir = caseDir();
	core::array<IImageWriter*> writers;
	createDefaultImageWriters(writers);

	for (ECOLOR_FORMAT format : {ECF_A1R5G5B5, ECF_R5G6B5, ECF_R8G8B8, ECF_A8R8G8B8})
	{
		SCOPED_TRACE(format);
		Ref<IImage> image = testCard(format);
		const std::string path = dir + "/" + std::to_string(format) + "-" + c.fileName;
		{
			Ref<io::IWriteFile> file = Ref<io::IWriteFile>::adopt(io::createWriteFile(path.c_str(), false));
			ASSERT_TRUE(file);
			LogCapture log;
			ASSERT_TRUE(writeImageToFile(image.get(), file.get(), writers, 90)) << log.all();
		}
		const SReference ref = decodeWithMagick(path);
		ASSERT_EQ(ref.width, 37u);
		ASSERT_EQ(ref.height, 21u);
		u32 worst = 0;
		for (u32 y = 0; y < 21; ++y)
			for (u32 x = 0; x < 37; ++x)
			{
				u32 want = image->getPixel(x, y).color;
				if (!c.keepsAlpha || (format != ECF_A1R5G5B5 && format != ECF_A8R8G8B8))
					want |= 0xFF000000u;
				const u32 got = ref.argb(x, y);
				for (u32 s = 0; s < 32; s += 8)
				{
					const s32 a = (got >> s) & 0xFF, b = (want >> s) & 0xFF;
					worst = std::max<u32>(worst, static_cast<u32>(a > b ? a - b : b - a));
				}
			}
		EXPECT_LE(worst, c.maxDifference);

		// Our own loaders read it back too (the PPM loader, BMP loader, ... by name).
		const Bytes bytes = readBytes(path);
		Ref<io::IReadFile> in = memoryFile(bytes, path.c_str());
		EXPECT_TRUE(Ref<IImage>::adopt(createImageFromFile(in.get())));
	}
	for (IImageWriter* w : writers)
		w->drop();
}

INSTANTIATE_TEST_SUITE_P(Formats, WriterRoundTrip, ::testing::ValuesIn(WRITER_CASES),
                         [](const ::testing::TestParamInfo<SWriterCase>& info) {
	                         std::string n = info.param.fileName;
	                         return n.substr(n.find('.') + 1);
                         });

TEST(ImageWriters, BmpHeaderAndRowLayout)
{
	const std::string dir = caseDir();
	Ref<CImage> image = Ref<CImage>::adopt(new CImage(ECF_R8G8B8, core::dimension2du(3, 2)));
	image->fill(SColor(0xFF102030));
	image->setPixel(0, 1, SColor(0xFF405060));
	const std::string path = dir + "/small.bmp";
	{
		Ref<io::IWriteFile> file = Ref<io::IWriteFile>::adopt(io::createWriteFile(path.c_str(), false));
		Ref<IImageWriter> writer = Ref<IImageWriter>::adopt(createImageWriterBMP());
		ASSERT_TRUE(writer->writeImage(file.get(), image.get()));
	}
	const Bytes b = readBytes(path);
	ASSERT_EQ(b.size(), 54u + 2 * 12);
	EXPECT_EQ(b[10], 54);   // data offset
	EXPECT_EQ(b[14], 40);   // info header size
	EXPECT_EQ(b[26], 1);    // planes
	EXPECT_EQ(b[28], 24);   // bits
	EXPECT_EQ(b[30], 0);    // no compression
	EXPECT_EQ(b[54], 0x60); // last image row first, blue first
	EXPECT_EQ(b[56], 0x40);
	EXPECT_EQ(b[63], 0);    // padding
}

TEST(ImageWriters, PpmTextFormatAndPsdRefusal)
{
	const std::string dir = caseDir();
	Ref<CImage> image = Ref<CImage>::adopt(new CImage(ECF_R8G8B8, core::dimension2du(2, 1)));
	image->setPixel(0, 0, SColor(0xFF010203));
	image->setPixel(1, 0, SColor(0xFFFFFFFF));
	core::array<IImageWriter*> writers;
	createDefaultImageWriters(writers);
	{
		Ref<io::IWriteFile> file =
		    Ref<io::IWriteFile>::adopt(io::createWriteFile((dir + "/a.ppm").c_str(), false));
		ASSERT_TRUE(writeImageToFile(image.get(), file.get(), writers));
	}
	const Bytes ppm = readBytes(dir + "/a.ppm");
	EXPECT_EQ(std::string(ppm.begin(), ppm.end()), "P3\n2 1\n255\n001 002 003 255 255 255\n");

	LogCapture log;
	Ref<io::IWriteFile> psd = Ref<io::IWriteFile>::adopt(io::createWriteFile((dir + "/a.psd").c_str(), false));
	EXPECT_FALSE(writeImageToFile(image.get(), psd.get(), writers));
	EXPECT_NE(log.all().find("PSD writer not yet implemented. Image not written."), std::string::npos);
	for (IImageWriter* w : writers)
		w->drop();
}
