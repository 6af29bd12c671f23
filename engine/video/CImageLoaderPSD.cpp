/*
 * Decodes the merged image of a PSD file. The 26-byte big-endian header must show version 1, 8-bit
 * depth and RGB or greyscale mode, and skipSection then steps over three length-prefixed sections.
 * The rest of the file is copied as raw planes or expanded row by row with unpackBits, and the
 * colour and alpha planes are merged into A8R8G8B8.
 */
#include "engine/video/CImageLoaderPSD.h"

#include <memory>
#include <new>

#include "engine/core/ILogger.h"
#include "engine/video/CImage.h"
#include "engine/video/CImageLoaderUtil.h"

namespace orv::video
{
using namespace imageutil;

namespace
{
//! Skips one length-prefixed section (colour mode data, resources, layers).
bool skipSection(io::IReadFile* file)
{
	u8 len[4];
	if (!readExactly(file, len, 4))
		return false;
	const u32 n = readBE32(len);
	// The 4-byte length is big-endian; the relative seek is made only when that many bytes remain.
	return static_cast<u64>(bytesLeft(file)) >= n && file->seek(static_cast<s32>(n), true);
}

//! Expands one PackBits row; false when the input or output runs out early.
bool unpackBits(const u8*& in, const u8* end, u8* out, size_t outSize)
{
	size_t op = 0;
	while (op < outSize)
	{
		if (in >= end)
			return false;
		// The header byte is signed: 0 to 127 copies the next n + 1 bytes, -1 to -127 repeats the
		// next byte 1 - n times (0xFD gives four), and -128 is skipped.
		const s32 n = static_cast<s8>(*in++);
		if (n >= 0)
		{
			const size_t count = static_cast<size_t>(n) + 1;
			if (static_cast<size_t>(end - in) < count || outSize - op < count)
				return false;
			std::memcpy(out + op, in, count);
			in += count;
			op += count;
		}
		else if (n != -128)
		{
			const size_t count = static_cast<size_t>(1 - n);
			if (in >= end || outSize - op < count)
				return false;
			std::memset(out + op, *in++, count);
			op += count;
		}
	}
	return true;
}
} // namespace

bool CImageLoaderPSD::isALoadableFileExtension(const c8* fileName) const
{
	return nameContains(fileName, ".psd");
}

bool CImageLoaderPSD::isALoadableFileFormat(io::IReadFile* file) const
{
	u8 signature[4];
	return file && file->read(signature, 4) == 4 && std::memcmp(signature, "8BPS", 4) == 0;
}

IImage* CImageLoaderPSD::loadImage(io::IReadFile* file) const
{
	if (!file)
		return nullptr;
	const c8* name = file->getFileName();

	u8 h[26];
	if (!readExactly(file, h, sizeof(h)) || std::memcmp(h, "8BPS", 4) != 0 || readBE16(h + 4) != 1)
	{
		logError("LOAD PSD: not a PSD file", name);
		return nullptr;
	}
	const u32 channels = readBE16(h + 12);
	const u32 height = readBE32(h + 14);
	const u32 width = readBE32(h + 18);
	const u32 depth = readBE16(h + 22);
	const u32 mode = readBE16(h + 24);

	const bool rgb = mode == 3 && channels >= 3;
	const bool grey = mode == 1 && channels >= 1;
	if (depth != 8 || (!rgb && !grey))
	{
		logError("LOAD PSD: only 8-bit RGB and greyscale images are supported", name);
		return nullptr;
	}
	if (channels > 56 || !checkImageSize(width, height, "LOAD PSD", name))
		return nullptr;
	// The colour mode data, image resources and layer sections lie one after another, so each skip
	// starts where the previous one ended.
	if (!skipSection(file) || !skipSection(file) || !skipSection(file))
	{
		logError("LOAD PSD: file too short for its sections", name);
		return nullptr;
	}

	u8 c[2];
	if (!readExactly(file, c, 2))
	{
		logError("LOAD PSD: no image data", name);
		return nullptr;
	}
	const u32 compression = readBE16(c);
	if (compression > 1)
	{
		logError("LOAD PSD: unsupported compression", name);
		return nullptr;
	}

	// Only the colour channels and alpha are needed; extra channels are skipped.
	const u32 used = rgb ? std::min<u32>(channels, 4) : std::min<u32>(channels, 2);
	// Because used caps RGB at four channels and grey at two, a five-channel RGB file decodes only
	// four planes of width × height bytes.
	const size_t plane = static_cast<size_t>(width) * height;
	const s64 available = bytesLeft(file);
	// PackBits yields at most 128 bytes per two input bytes.
	const u64 minimum = compression ? static_cast<u64>(channels) * height * 2 : plane * channels;
	// Compressed data needs every channel's two-byte row counts (3 channels × 100 rows is 600
	// bytes) and yields at most 64 bytes per input byte; raw data needs every full plane.
	if (static_cast<u64>(available) < minimum || (compression && plane * used > static_cast<u64>(available) * 64))
	{
		logError("LOAD PSD: image data truncated", name);
		return nullptr;
	}
	std::unique_ptr<u8[]> input(new (std::nothrow) u8[static_cast<size_t>(available) + 1]);
	std::unique_ptr<u8[]> planes(new (std::nothrow) u8[plane * used]);
	if (!input || !planes || !readExactly(file, input.get(), available))
	{
		logError("LOAD PSD: cannot read the image data", name);
		return nullptr;
	}

	if (compression == 0)
		std::memcpy(planes.get(), input.get(), plane * used);
	else
	{
		// Row byte counts for every channel come first; rows follow in order.
		const u8* in = input.get() + static_cast<size_t>(channels) * height * 2;
		const u8* end = input.get() + available;
		// The row-count table covers every channel, skipped ones too, so decoding starts past
		// channels × height × 2 bytes.
		for (u32 ch = 0; ch < used; ++ch)
			for (u32 y = 0; y < height; ++y)
			{
				const u8* rowStart = in;
				if (!unpackBits(in, end, planes.get() + ch * plane + static_cast<size_t>(y) * width, width))
				{
					logError("LOAD PSD: image data truncated", name);
					return nullptr;
				}
				const size_t declared = readBE16(input.get() + (static_cast<size_t>(ch) * height + y) * 2);
				// When the declared count covers what was decoded and stays inside the input, the
				// next row starts there, skipping any padding; otherwise decoding goes on from
				// where unpackBits stopped.
				if (declared >= static_cast<size_t>(in - rowStart) && declared <= static_cast<size_t>(end - rowStart))
					in = rowStart + declared;
			}
	}

	CImage* image = new CImage(ECF_A8R8G8B8, core::dimension2du(width, height));
	u8* pixels = static_cast<u8*>(image->lock());
	if (!pixels)
	{
		image->drop();
		return nullptr;
	}
	const u8* p = planes.get();
	for (size_t i = 0; i < plane; ++i)
	{
		const u32 r = p[i];
		const u32 g = rgb ? p[plane + i] : r;
		const u32 b = rgb ? p[2 * plane + i] : r;
		// Alpha comes from the last used plane only when all four RGB or both grey planes are
		// present; otherwise pixels are opaque.
		const u32 a = used == (rgb ? 4u : 2u) ? p[(used - 1) * plane + i] : 0xFFu;
		writeLE32(pixels + i * 4, (a << 24) | (r << 16) | (g << 8) | b);
	}
	return image;
}

IImageLoader* createImageLoaderPSD()
{
	return new CImageLoaderPSD();
}
} // namespace orv::video
