/*
 * Decodes a PCX file into a CImage. After checking the 128-byte header's depth, plane count and
 * pixel window, it reads every remaining byte and either expands run-length data or copies raw
 * data into rows whose planes lie one after another. It takes the palette from the header or the
 * file's tail, then writes each pixel as R8G8B8, or as A8R8G8B8 when there are four 8-bit planes.
 */
#include "engine/video/CImageLoaderPCX.h"

#include <memory>
#include <new>

#include "engine/core/ILogger.h"
#include "engine/video/CImage.h"
#include "engine/video/CImageLoaderUtil.h"

namespace orv::video
{
using namespace imageutil;

bool CImageLoaderPCX::isALoadableFileExtension(const c8* fileName) const
{
	return nameContains(fileName, ".pcx") || nameContains(fileName, ".PCX");
}

bool CImageLoaderPCX::isALoadableFileFormat(io::IReadFile* file) const
{
	u8 first;
	// Reads one byte from the current position and moves it, so the answer depends on where the
	// file stands.
	return file && file->read(&first, 1) == 1 && first == 0x0A;
}

IImage* CImageLoaderPCX::loadImage(io::IReadFile* file) const
{
	if (!file)
		return nullptr;
	const c8* name = file->getFileName();

	u8 h[128];
	if (!readExactly(file, h, sizeof(h)) || h[0] != 0x0A)
	{
		logError("LOAD PCX: not a PCX file", name);
		return nullptr;
	}
	const u32 encoding = h[2];
	const u32 bits = h[3];
	const s32 xMin = readLE16(h + 4), yMin = readLE16(h + 6), xMax = readLE16(h + 8), yMax = readLE16(h + 10);
	const u32 planes = h[65];
	const u32 bytesPerLine = readLE16(h + 66);

	const bool supported = (bits == 8 && (planes == 1 || planes == 3 || planes == 4)) ||
	                       (bits == 1 && (planes == 1 || planes == 4)) || (bits == 4 && planes == 1);
	if (!supported)
	{
		logError("Unsupported bits per pixel in PCX file.", name);
		return nullptr;
	}
	if (xMax < xMin || yMax < yMin)
	{
		logError("LOAD PCX: bad image window", name);
		return nullptr;
	}
	// The window is inclusive: xMin 0 and xMax 319 give a width of 320.
	const u32 width = static_cast<u32>(xMax - xMin + 1), height = static_cast<u32>(yMax - yMin + 1);
	if (!checkImageSize(width, height, "LOAD PCX", name))
		return nullptr;
	// Each plane line must hold width × bits bits, so a 320-wide 1-bit image needs at least 40
	// bytes per line.
	if (static_cast<u64>(bytesPerLine) * 8 < static_cast<u64>(width) * bits)
	{
		logError("LOAD PCX: scan lines shorter than the image", name);
		return nullptr;
	}

	// Decode every scan line (all planes of a row one after the other).
	const size_t lineBytes = static_cast<size_t>(bytesPerLine) * planes;
	const size_t total = lineBytes * height;
	const s64 available = bytesLeft(file);
	// A run of at most 63 bytes costs two input bytes.
	if ((encoding == 1 && total > static_cast<u64>(available) * 32 + 64) ||
	    (encoding != 1 && total > static_cast<u64>(available)))
	{
		logError("LOAD PCX: pixel data truncated", name);
		return nullptr;
	}
	// Allocates one byte when nothing is left, so the buffer is never zero-sized.
	std::unique_ptr<u8[]> input(new (std::nothrow) u8[available ? static_cast<size_t>(available) : 1]);
	std::unique_ptr<u8[]> data(new (std::nothrow) u8[total]);
	if (!input || !data || !readExactly(file, input.get(), available))
	{
		logError("LOAD PCX: cannot read the pixel data", name);
		return nullptr;
	}
	const u8* in = input.get();
	const u8* end = in + available;
	if (encoding == 1)
	{
		size_t out = 0;
		while (out < total)
		{
			if (in >= end)
			{
				logError("LOAD PCX: pixel data truncated", name);
				return nullptr;
			}
			u8 b = *in++;
			size_t count = 1;
			// A byte with both top bits set holds a count in its low six bits and is followed by
			// the value, so 0xC5 0x7F gives five bytes of 0x7F; a count of zero writes nothing.
			if ((b & 0xC0) == 0xC0)
			{
				count = b & 0x3F;
				if (in >= end)
				{
					logError("LOAD PCX: pixel data truncated", name);
					return nullptr;
				}
				b = *in++;
			}
			// A run reaching past the decoded size is cut at its end rather than written beyond
			// the buffer.
			count = std::min(count, total - out);
			std::memset(data.get() + out, b, count);
			out += count;
		}
	}
	else
	{
		std::memcpy(data.get(), in, total);
		in += total;
	}

	// The 256-colour palette follows the pixel data behind a 0x0C marker; the
	// 16-colour palette sits in the header.
	u8 palette[256 * 3] = {};
	std::memcpy(palette, h + 16, 48);
	if (bits == 8 && planes == 1)
	{
		// The palette is the last 769 bytes, a 0x0C marker and 256 RGB triples, and is used only
		// when it starts at or after the point where decoding stopped.
		const u8* pal = available >= 769 ? input.get() + available - 769 : nullptr;
		if (pal && pal >= in && pal[0] == 0x0C)
			std::memcpy(palette, pal + 1, 768);
		else
			for (u32 i = 0; i < 256; ++i) // no palette: grey levels
				palette[i * 3] = palette[i * 3 + 1] = palette[i * 3 + 2] = static_cast<u8>(i);
	}
	else if (bits == 1 && planes == 1 && std::memcmp(palette, palette + 3, 3) == 0)
	{
		// Two equal header colours mean the palette is unused: black and white.
		std::memset(palette, 0, 3);
		std::memset(palette + 3, 0xFF, 3);
	}

	const bool alpha = bits == 8 && planes == 4;
	CImage* image = new CImage(alpha ? ECF_A8R8G8B8 : ECF_R8G8B8, core::dimension2du(width, height));
	u8* pixels = static_cast<u8*>(image->lock());
	if (!pixels)
	{
		image->drop();
		return nullptr;
	}
	for (u32 y = 0; y < height; ++y)
	{
		const u8* line = data.get() + y * lineBytes;
		u8* row = pixels + static_cast<size_t>(y) * image->getPitch();
		for (u32 x = 0; x < width; ++x)
		{
			u32 index = 0;
			// Three or four 8-bit planes hold red, green, blue and optional alpha at offsets 0,
			// bytesPerLine, 2 × bytesPerLine and 3 × bytesPerLine of the line.
			if (bits == 8 && planes >= 3)
			{
				const u8 r = line[x], g = line[bytesPerLine + x], b = line[2 * bytesPerLine + x];
				if (alpha)
				{
					const u32 c = (static_cast<u32>(line[3 * bytesPerLine + x]) << 24) | (r << 16) | (g << 8) | b;
					writeLE32(row + x * 4, c);
				}
				else
				{
					row[x * 3] = r;
					row[x * 3 + 1] = g;
					row[x * 3 + 2] = b;
				}
				continue;
			}
			// Four-bit pixels take the high nibble first, so x 1 reads line[0] & 0x0F; one-bit
			// planes at x 10 read bit 5 of byte 1, and plane p gives bit p of the index.
			if (bits == 8)
				index = line[x];
			else if (bits == 4)
				index = (line[x / 2] >> ((x & 1) ? 0 : 4)) & 0x0F;
			else // one bit per plane, planes combined into an index
				for (u32 p = 0; p < planes; ++p)
					index |= ((line[p * bytesPerLine + x / 8] >> (7 - (x & 7))) & 1u) << p;
			std::memcpy(row + x * 3, palette + index * 3, 3);
		}
	}
	return image;
}

IImageLoader* createImageLoaderPCX()
{
	return new CImageLoaderPCX();
}
} // namespace orv::video
