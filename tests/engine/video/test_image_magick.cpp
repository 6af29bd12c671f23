// Every loader against files written by ImageMagick: each case encodes the
// reference picture in one format variant, decodes it with our loaders (chosen
// by name and content as the driver does) and compares pixel by pixel with
// ImageMagick's own decode of the same file.
#include <gtest/gtest.h>

#include <cstring>

#include "ImageTestHelpers.h"
#include "engine/video/ImageLoaderSelection.h"

using namespace orv;
using namespace orv::test;
using video::ECOLOR_FORMAT;

namespace
{
// Reference pictures: ImageMagick's built-in 70 × 46 rose (odd width, so BMP
// rows need padding) and the same with an alpha ramp.
const char* const ROSE = "rose:";
// -depth 8 makes every level exact in 8 bits, so 16-bit files hold v × 257.
const char* const ROSE_ALPHA = "rose: -alpha set -channel A -fx '(i+j)/(w+h)' +channel -depth 8";

struct SMagickCase
{
	const char* id;
	const char* source;
	const char* options;  // ImageMagick options before the output name
	const char* fileName; // output name; a "FMT:" prefix forces the encoder
	ECOLOR_FORMAT format; // what our loader must produce
	u32 maxDifference;    // per channel; 0 means exact
	double maxMean;       // mean absolute difference per channel
	bool againstSource = false; // compare with the source picture, not ImageMagick's decode of the file
};

// JPEG tolerances: both sides use libjpeg's integer IDCT, but we decode
// without fancy upsampling, so chroma-subsampled files differ along colour
// edges; full-resolution chroma must match closely.
const SMagickCase CASES[] = {
    {"png_rgb", ROSE, "", "PNG24:rgb.png", video::ECF_R8G8B8, 0, 0},
    {"png_rgba", ROSE_ALPHA, "", "PNG32:rgba.png", video::ECF_A8R8G8B8, 0, 0},
    {"png_grey", ROSE, "-colorspace gray -type grayscale", "grey.png", video::ECF_R8G8B8, 0, 0},
    {"png_grey_alpha", ROSE_ALPHA, "-colorspace gray -type grayscalealpha", "greya.png", video::ECF_A8R8G8B8, 0,
     0},
    {"png_grey_2bit", ROSE, "-colorspace gray -type grayscale -depth 2", "grey2.png", video::ECF_R8G8B8, 0, 0},
    {"png_bilevel", ROSE, "-type bilevel", "bilevel.png", video::ECF_R8G8B8, 0, 0},
    {"png_palette", ROSE, "-colors 200", "PNG8:palette.png", video::ECF_R8G8B8, 0, 0},
    {"png_palette_trns", ROSE_ALPHA, "-colors 64", "PNG8:palette_trns.png", video::ECF_A8R8G8B8, 0, 0},
    {"png_16bit", ROSE, "-depth 16", "PNG48:rgb16.png", video::ECF_R8G8B8, 0, 0},
    {"png_16bit_alpha", ROSE_ALPHA, "-depth 16", "PNG64:rgba16.png", video::ECF_A8R8G8B8, 0, 0},
    {"png_interlaced", ROSE, "-interlace PNG", "PNG24:interlaced.png", video::ECF_R8G8B8, 0, 0},
    {"png_interlaced_alpha", ROSE_ALPHA, "-interlace PNG", "PNG32:interlaced_a.png", video::ECF_A8R8G8B8, 0, 0},

    {"jpg_444", ROSE, "-sampling-factor 1x1 -quality 95", "full.jpg", video::ECF_R8G8B8, 3, 0.5},
    {"jpg_420", ROSE, "-sampling-factor 2x2 -quality 90", "sub.jpg", video::ECF_R8G8B8, 64, 4},
    {"jpg_progressive", ROSE, "-sampling-factor 1x1 -interlace JPEG", "progressive.jpg", video::ECF_R8G8B8, 3,
     0.5},
    {"jpg_grey", ROSE, "-colorspace gray -type grayscale", "grey.jpg", video::ECF_R8G8B8, 2, 0.5},

    {"bmp24_v3", ROSE, "", "BMP3:v3.bmp", video::ECF_R8G8B8, 0, 0},
    {"bmp24_v5", ROSE, "", "v5.bmp", video::ECF_R8G8B8, 0, 0},
    {"bmp32_alpha", ROSE_ALPHA, "", "alpha.bmp", video::ECF_A8R8G8B8, 0, 0},
    {"bmp16_565", ROSE, "-define bmp:subtype=RGB565", "rgb565.bmp", video::ECF_R5G6B5, 0, 0},
    {"bmp16_555", ROSE, "-define bmp:subtype=RGB555", "rgb555.bmp", video::ECF_A1R5G5B5, 0, 0},
    {"bmp8", ROSE, "-type palette -compress none", "p8.bmp", video::ECF_A1R5G5B5, 0, 0},
    {"bmp8_rle", ROSE, "-type palette -compress RLE", "rle8.bmp", video::ECF_A1R5G5B5, 0, 0},
    {"bmp4", ROSE, "-colors 16 -compress none", "p4.bmp", video::ECF_A1R5G5B5, 0, 0},
    {"bmp1", ROSE, "-type bilevel", "p1.bmp", video::ECF_A1R5G5B5, 0, 0},

    {"tga24_bottom_up", ROSE, "", "bottomup.tga", video::ECF_R8G8B8, 0, 0},
    {"tga24_top_down", ROSE, "-orient TopLeft", "topdown.tga", video::ECF_R8G8B8, 0, 0},
    {"tga32", ROSE_ALPHA, "", "alpha.tga", video::ECF_A8R8G8B8, 0, 0},
    {"tga24_rle", ROSE, "-compress RLE", "rle.tga", video::ECF_R8G8B8, 0, 0},
    {"tga32_rle", ROSE_ALPHA, "-compress RLE", "rle_alpha.tga", video::ECF_A8R8G8B8, 0, 0},
    {"tga24_rle_top_down", ROSE, "-compress RLE -orient TopLeft", "rle_topdown.tga", video::ECF_R8G8B8, 0, 0},

    {"pcx24", ROSE, "", "rgb.pcx", video::ECF_R8G8B8, 0, 0},
    {"pcx8", ROSE, "-type palette", "palette.pcx", video::ECF_R8G8B8, 0, 0},
    {"pcx_bilevel", ROSE, "-type bilevel", "bilevel.pcx", video::ECF_R8G8B8, 0, 0},
    {"pcx_alpha", ROSE_ALPHA, "", "alpha.pcx", video::ECF_A8R8G8B8, 0, 0},

    {"psd_rgb", ROSE, "", "rgb.psd", video::ECF_A8R8G8B8, 0, 0},
    {"psd_rgb_raw", ROSE, "-compress none", "raw.psd", video::ECF_A8R8G8B8, 0, 0},
    // ImageMagick reads the merged image of a PSD with transparency through its
    // layers and changes the colour of translucent pixels; the file itself holds
    // the source colours unchanged, so the source is the reference here.
    {"psd_alpha", ROSE_ALPHA, "", "alpha.psd", video::ECF_A8R8G8B8, 0, 0, true},
    {"psd_grey", ROSE, "-colorspace gray", "grey.psd", video::ECF_A8R8G8B8, 0, 0},

    {"ppm_binary", ROSE, "", "binary.ppm", video::ECF_R8G8B8, 0, 0},
    {"ppm_text", ROSE, "-compress none", "text.ppm", video::ECF_R8G8B8, 0, 0},
    {"ppm_16bit", ROSE, "-depth 16", "deep.ppm", video::ECF_R8G8B8, 0, 0},
    {"pgm_binary", ROSE, "-colorspace gray", "binary.pgm", video::ECF_R8G8B8, 0, 0},
    {"pgm_text", ROSE, "-colorspace gray -compress none", "text.pgm", video::ECF_R8G8B8, 0, 0},
    {"pbm_binary", ROSE, "-type bilevel", "binary.pbm", video::ECF_R8G8B8, 0, 0},
    {"pbm_text", ROSE, "-type bilevel -compress none", "text.pbm", video::ECF_R8G8B8, 0, 0},
};

class MagickConformance : public ::testing::TestWithParam<SMagickCase>
{
};

std::string outputPath(const std::string& dir, const char* fileName)
{
	const char* colon = std::strchr(fileName, ':');
	return dir + "/" + (colon ? colon + 1 : fileName);
}
} // namespace

TEST_P(MagickConformance, DecodesLikeImageMagick)
{
	if (!haveImageMagick())
		GTEST_SKIP() << "ImageMagick is not installed";
	const SMagickCase& c = GetParam();
	const std::string dir = caseDir();
	const std::string path = outputPath(dir, c.fileName);
	const char* colon = std::strchr(c.fileName, ':');
	const std::string target = colon ? std::string(c.fileName, colon + 1) + path : path;
	ASSERT_TRUE(run(std::string("convert ") + c.source + " " + c.options + " '" + target + "'"))
	    << "ImageMagick could not write " << c.fileName;

	const SReference ref = decodeWithMagick(path, c.againstSource ? c.source : "");
	ASSERT_FALSE(ref.rgba.empty()) << "ImageMagick could not read back " << path;

	LogCapture log;
	const Bytes bytes = readBytes(path);
	Ref<io::IReadFile> file = memoryFile(bytes, path.c_str());
	Ref<video::IImage> image = Ref<video::IImage>::adopt(video::createImageFromFile(file.get()));
	ASSERT_TRUE(image) << log.all();
	EXPECT_FALSE(log.anyError()) << log.all();
	EXPECT_EQ(image->getColorFormat(), c.format);
	ASSERT_EQ(image->getDimension().Width, ref.width);
	ASSERT_EQ(image->getDimension().Height, ref.height);
	EXPECT_EQ(image->getPitch(), ref.width * image->getBytesPerPixel());

	const SDifference d = compare(image.get(), ref);
	EXPECT_LE(d.maxChannel, c.maxDifference) << d.firstMismatch;
	EXPECT_LE(d.meanChannel, c.maxMean);
}

INSTANTIATE_TEST_SUITE_P(Formats, MagickConformance, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<SMagickCase>& info) { return std::string(info.param.id); });
