// Damaged and lying files: every loader refuses them with a logged error,
// without reading past the data and without allocating what a header claims.
// The test runs with an allocation ceiling (see CMakeLists.txt), so a
// header-driven huge allocation fails the run under AddressSanitizer.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>

#include "ImageTestHelpers.h"
#include "engine/video/ImageLoaderSelection.h"

using namespace orv;
using namespace orv::test;
using namespace orv::video;

namespace
{
// Most significant byte first, the order of the PNG and PSD fields patched below.
void setBE32(Bytes& b, size_t at, u32 v)
{
	b[at] = static_cast<u8>(v >> 24);
	b[at + 1] = static_cast<u8>(v >> 16);
	b[at + 2] = static_cast<u8>(v >> 8);
	b[at + 3] = static_cast<u8>(v);
}
// Least significant byte first, for the BMP fields.
void setLE32(Bytes& b, size_t at, u32 v)
{
	for (u32 i = 0; i < 4; ++i)
		b[at + i] = static_cast<u8>(v >> (8 * i));
}
// Low 16 bits, least significant first, for the TGA and PCX fields.
void setLE16(Bytes& b, size_t at, u32 v)
{
	b[at] = static_cast<u8>(v);
	b[at + 1] = static_cast<u8>(v >> 8);
}

//! Rewrites the CRC of the PNG chunk starting at offset (its length field).
void fixPngCrc(Bytes& b, size_t chunk)
{
	const u32 length = (u32(b[chunk]) << 24) | (u32(b[chunk + 1]) << 16) | (u32(b[chunk + 2]) << 8) | b[chunk + 3];
	// The CRC covers type and data but not the length. For IHDR at 8 with length 13, that is bytes
	// 12 to 28, with the CRC stored at 29.
	const uLong crc = crc32(0, b.data() + chunk + 4, length + 4);
	setBE32(b, chunk + 8 + length, static_cast<u32>(crc));
}

//! Offset of the first PNG chunk of the type (its length field), or 0.
size_t findPngChunk(const Bytes& b, const char* type)
{
	// Begins past the 8-byte signature, so 0 can never be a chunk offset and means not found.
	for (size_t i = 8; i + 8 <= b.size();)
	{
		if (std::memcmp(&b[i + 4], type, 4) == 0)
			return i;
		const u32 length = (u32(b[i]) << 24) | (u32(b[i + 1]) << 16) | (u32(b[i + 2]) << 8) | b[i + 3];
		// Skips length, type, data and CRC: 4 + 4 + length + 4.
		i += 12 + static_cast<size_t>(length);
	}
	return 0;
}

//! Offset of the first JPEG start-of-frame marker, or 0.
size_t findSOF(const Bytes& b)
{
	// i + 9 < size ensures that the bytes up to sof + 8, which the patch writes, exist.
	for (size_t i = 2; i + 9 < b.size(); ++i)
		if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC1 || b[i + 1] == 0xC2))
			return i;
	return 0;
}

struct SFixture
{
	const char* fileName;
	const char* options;
};

//! Small real files, one per format, written by ImageMagick.
Bytes realFile(const std::string& dir, const SFixture& f)
{
	// A prefix before ':' picks ImageMagick's output format: "BMP3:a.bmp" writes dir/a.bmp via
	// BMP3:dir/a.bmp. A failed command yields no bytes.
	const std::string path = dir + "/" + (std::strchr(f.fileName, ':') ? std::strchr(f.fileName, ':') + 1 : f.fileName);
	if (!run(std::string("convert rose: ") + f.options + " '" +
	         (std::strchr(f.fileName, ':') ? std::string(f.fileName, std::strchr(f.fileName, ':') + 1) + path : path) +
	         "'"))
		return {};
	return readBytes(path);
}

// The name travels with the bytes because loader choice tests both name and content.
Ref<IImage> loadAny(const Bytes& bytes, const char* name)
{
	Ref<io::IReadFile> file = memoryFile(bytes, name);
	return Ref<IImage>::adopt(createImageFromFile(file.get()));
}
} // namespace

TEST(ImageBadInput, TruncatedFilesAreRefusedWithAnError)
{
	if (!haveImageMagick())
		GTEST_SKIP() << "ImageMagick is not installed";
	const std::string dir = caseDir();
	const SFixture fixtures[] = {
	    {"a.png", ""},          {"a.jpg", ""},           {"prog.jpg", "-interlace JPEG"},
	    {"BMP3:a.bmp", ""},     {"a.tga", ""},           {"rle.tga", "-compress RLE"},
	    {"a.pcx", ""},          {"a.psd", ""},           {"a.ppm", ""},
	    {"text.ppm", "-compress none"},
	};
	for (const SFixture& f : fixtures)
	{
		const Bytes whole = realFile(dir, f);
		ASSERT_FALSE(whole.empty()) << f.fileName;
		const char* name = std::strchr(f.fileName, ':') ? std::strchr(f.fileName, ':') + 1 : f.fileName;
		// The cut size is truncated toward zero; only the empty cut skips the logged-error check.
		for (const double keep : {0.0, 0.05, 0.5, 0.9})
		{
			const Bytes cut(whole.begin(), whole.begin() + static_cast<long>(whole.size() * keep));
			LogCapture log;
			EXPECT_FALSE(loadAny(cut, name)) << name << " cut to " << cut.size();
			if (!cut.empty())
			{
				EXPECT_TRUE(log.anyError()) << name << " cut to " << cut.size() << "\n" << log.all();
			}
		}
	}
}

TEST(ImageBadInput, LyingHeadersAndAbsurdSizesAreRefusedBeforeAllocating)
{
	if (!haveImageMagick())
		GTEST_SKIP() << "ImageMagick is not installed";
	const std::string dir = caseDir();
	const Bytes png = realFile(dir, {"a.png", ""});
	const Bytes jpg = realFile(dir, {"a.jpg", ""});
	const Bytes bmp = realFile(dir, {"BMP3:a.bmp", ""});
	const Bytes tga = realFile(dir, {"a.tga", ""});
	const Bytes pcx = realFile(dir, {"a.pcx", ""});
	const Bytes psd = realFile(dir, {"a.psd", ""});
	const Bytes ppm = realFile(dir, {"a.ppm", ""});
	ASSERT_FALSE(png.empty() || jpg.empty() || bmp.empty() || tga.empty() || pcx.empty() || psd.empty() ||
	             ppm.empty());

	struct
	{
		const char* what;
		const char* name;
		Bytes bytes;
		const char* error; // part of the logged error
	} cases[] = {
	    {"png 100000 x 100000", "a.png", png, "PNG"},
	    {"png 8000 x 8000", "a.png", png, "too short for the image size"},
	    {"png bad CRC", "a.png", png, "PNG FATAL ERROR"},
	    {"jpeg 65000 x 65000", "a.jpg", jpg, "out of range"},
	    {"bmp 100000 x 100000", "a.bmp", bmp, "out of range"},
	    {"bmp 2000 x 2000", "a.bmp", bmp, "truncated"},
	    {"bmp data offset past the end", "a.bmp", bmp, "offset outside the file"},
	    {"bmp compression 4", "a.bmp", bmp, "Compression mode not supported."},
	    {"tga 65535 x 65535", "a.tga", tga, "out of range"},
	    {"tga 4000 x 4000", "a.tga", tga, "truncated"},
	    {"tga colour-mapped", "a.tga", tga, "Unsupported TGA file type"},
	    {"tga 8-bit depth", "a.tga", tga, "Unsupported TGA format"},
	    {"pcx 65535 x 65535", "a.pcx", pcx, "out of range"},
	    {"pcx 2-bit", "a.pcx", pcx, "Unsupported bits per pixel in PCX file."},
	    {"psd 100000 x 100000", "a.psd", psd, "out of range"},
	    {"psd section past the end", "a.psd", psd, "too short"},
	    {"ppm 100000 x 100000", "a.ppm", {}, "out of range"},
	    {"ppm 5000 x 5000", "a.ppm", {}, "truncated"},
	};
	// Patch each copy as its description says.
	setBE32(cases[0].bytes, 16, 100000);
	// IHDR width and height sit at 16 and 20. The recomputed CRC lets the loader reach its size
	// checks, where 8000 × 8000 fails on data length instead.
	setBE32(cases[0].bytes, 20, 100000);
	fixPngCrc(cases[0].bytes, 8);
	setBE32(cases[1].bytes, 16, 8000);
	setBE32(cases[1].bytes, 20, 8000);
	fixPngCrc(cases[1].bytes, 8);
	{
		const size_t idat = findPngChunk(cases[2].bytes, "IDAT");
		ASSERT_NE(idat, 0u);
		// idat + 12 is the fifth data byte, past the length and type; the stale CRC is the error
		// expected.
		cases[2].bytes[idat + 12] ^= 0x55; // inside the image data, CRC left as it was
	}
	{
		const size_t sof = findSOF(cases[3].bytes);
		ASSERT_NE(sof, 0u);
		// In the SOF segment height is at +5 and width at +7, both big-endian; 0xFDE8 is 65000.
		cases[3].bytes[sof + 5] = 0xFD; // height 65000
		cases[3].bytes[sof + 6] = 0xE8;
		cases[3].bytes[sof + 7] = 0xFD; // width 65000
		cases[3].bytes[sof + 8] = 0xE8;
	}
	// BMP width and height are at 18 and 22, the data offset at 10 and compression at 30.
	setLE32(cases[4].bytes, 18, 100000);
	setLE32(cases[4].bytes, 22, 100000);
	setLE32(cases[5].bytes, 18, 2000);
	setLE32(cases[5].bytes, 22, 2000);
	setLE32(cases[6].bytes, 10, 0x7FFFFFF0);
	setLE32(cases[7].bytes, 30, 4);
	// TGA width and height are at 12 and 14; byte 2 is the image type and byte 16 the pixel depth.
	setLE16(cases[8].bytes, 12, 65535);
	setLE16(cases[8].bytes, 14, 65535);
	setLE16(cases[9].bytes, 12, 4000);
	setLE16(cases[9].bytes, 14, 4000);
	cases[10].bytes[2] = 1;
	cases[11].bytes[16] = 8;
	// PCX bytes 8 and 10 hold the largest x and y; byte 3 is bits per pixel and byte 65 the plane
	// count.
	setLE16(cases[12].bytes, 8, 65535);
	setLE16(cases[12].bytes, 10, 65535);
	cases[13].bytes[3] = 2;
	cases[13].bytes[65] = 1;
	// PSD height is at 14 and width at 18. Offset 26, just past the header, is the length of the
	// next section.
	setBE32(cases[14].bytes, 14, 100000);
	setBE32(cases[14].bytes, 18, 100000);
	setBE32(cases[15].bytes, 26, 0x7FFFFFF0);
	// PPM sizes are text, so these headers are written whole rather than patched.
	const std::string hugePpm = "P6\n100000 100000\n255\n";
	cases[16].bytes.assign(hugePpm.begin(), hugePpm.end());
	const std::string bigPpm = "P6\n5000 5000\n255\n";
	cases[17].bytes.assign(bigPpm.begin(), bigPpm.end());
	// The appended real file is the only pixel data, far short of 5000 × 5000 × 3 bytes.
	cases[17].bytes.insert(cases[17].bytes.end(), ppm.begin(), ppm.end());

	for (const auto& c : cases)
	{
		LogCapture log;
		EXPECT_FALSE(loadAny(c.bytes, c.name)) << c.what;
		EXPECT_TRUE(log.hasError(c.error)) << c.what << "\n" << log.all();
	}
}

TEST(ImageBadInput, UnknownFormatsAndEmptyFilesGiveNoImage)
{
	const Bytes junk = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
	EXPECT_FALSE(loadAny(junk, "picture.gif"));
	EXPECT_FALSE(loadAny({}, "empty.png"));
	EXPECT_FALSE(loadAny({}, "empty.bmp"));
	EXPECT_FALSE(loadAny({'B', 'M'}, "short.bmp"));
	EXPECT_FALSE(loadAny({0x0A}, "short.pcx"));
	EXPECT_FALSE(loadAny({'P', '3'}, "short.ppm"));
	// A plain 2 × 1 bitmap whose second value is 2, where only 0 and 1 are allowed.
	EXPECT_FALSE(loadAny({'P', '1', ' ', '2', ' ', '1', ' ', '0', ' ', '2'}, "bad.pbm"));
	// Twenty zero bytes end before the WAL fields that start at 32.
	EXPECT_FALSE(loadAny(Bytes(20, 0), "short.wal"));
}
