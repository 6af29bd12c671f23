/*
 * Reads Windows bitmap files into engine images. loadImage parses the 54-byte file and info header
 * and rejects unsupported or inconsistent values. It then reads the optional bit-field masks and
 * palette and loads the pixel rows, expanding RLE8 or RLE4 data through decompressRLE. Finally it
 * picks a target format by bit depth and masks and converts the rows. The result is flipped
 * upright unless the height was negative. Custom bit-field layouts go through convertBitFields
 * into A8R8G8B8; the common layouts use the colour converter directly.
 */
#include "engine/video/CImageLoaderBMP.h"

#include <memory>
#include <new>

#include "engine/core/ILogger.h"
#include "engine/video/CColorConverter.h"
#include "engine/video/CImage.h"
#include "engine/video/CImageLoaderUtil.h"

namespace orv::video
{
using namespace imageutil;

namespace
{
// These are the values of the header's compression field at offset 30.
constexpr u32 BI_RGB = 0;
constexpr u32 BI_RLE8 = 1;
constexpr u32 BI_RLE4 = 2;
constexpr u32 BI_BITFIELDS = 3;

//! One channel of a bit-field mask: where it sits and how wide it is.
struct SMaskChannel
{
	u32 mask = 0;
	u32 shift = 0;
	u32 max = 0; // mask >> shift

	explicit SMaskChannel(u32 m) : mask(m)
	{
		if (!m)
			return;
		// Shift counts up to the lowest set bit, so a 0x7C00 mask gives shift 10 and max 31.
		while (!((m >> shift) & 1))
			++shift;
		max = m >> shift;
	}
	u32 to8(u32 pixel, u32 missing) const
	{
		if (!max)
			return missing;
		// Scales the field to 0..255 with rounding. With max 31, a field of 16 becomes (4080 + 15)
		// / 31 = 132, and 31 becomes 255.
		return static_cast<u32>((static_cast<u64>((pixel & mask) >> shift) * 255 + max / 2) / max);
	}
};

//! Bit-field pixels of any layout to A8R8G8B8, rows written bottom-up unless topDown.
void convertBitFields(const u8* in, u8* out, s32 width, s32 height, u32 bytesPerPixel, s32 pad, bool flip,
                      const u32 masks[4])
{
	const SMaskChannel r(masks[0]), g(masks[1]), b(masks[2]), a(masks[3]);
	for (s32 y = 0; y < height; ++y)
	{
		// Bottom-up files are mirrored vertically, so input row y goes to output row height − 1 −
		// y.
		u8* row = out + static_cast<size_t>(flip ? height - 1 - y : y) * width * 4;
		for (s32 x = 0; x < width; ++x, in += bytesPerPixel)
		{
			const u32 p = bytesPerPixel == 2 ? readLE16(in) : readLE32(in);
			// A channel without a mask reads as 0, except alpha, which defaults to opaque 0xFF.
			writeLE32(row + x * 4, (a.to8(p, 0xFF) << 24) | (r.to8(p, 0) << 16) | (g.to8(p, 0) << 8) | b.to8(p, 0));
		}
		in += pad;
	}
}
} // namespace

bool CImageLoaderBMP::isALoadableFileExtension(const c8* fileName) const
{
	return nameContains(fileName, ".bmp");
}

bool CImageLoaderBMP::isALoadableFileFormat(io::IReadFile* file) const
{
	u8 magic[2];
	// Reads two bytes at the file's current position, so the result depends on where the caller
	// left it.
	return file && file->read(magic, 2) == 2 && magic[0] == 'B' && magic[1] == 'M';
}

void CImageLoaderBMP::decompressRLE(const u8* in, size_t inSize, u8* out, size_t rowStride, size_t height,
                                    bool nibbles)
{
	const u8* p = in;
	const u8* end = in + inSize;
	size_t x = 0, y = 0; // x in pixels
	// In RLE4 mode x counts nibbles, so a row holds twice as many pixels as it has bytes.
	const size_t rowPixels = nibbles ? rowStride * 2 : rowStride;

	auto put = [&](u8 v) {
		// Pixels outside the bitmap are dropped, but x still advances, so an overlong run cannot
		// write past a row.
		if (y < height && x < rowPixels)
		{
			u8* row = out + y * rowStride;
			if (nibbles)
			{
				if (x & 1)
					row[x / 2] = static_cast<u8>((row[x / 2] & 0xF0) | (v & 0x0F));
				else
					row[x / 2] = static_cast<u8>((row[x / 2] & 0x0F) | (v << 4));
			}
			else
				row[x] = v;
		}
		++x;
	};

	while (p < end && y < height)
	{
		const u8 count = *p++;
		// Every record is two bytes, so a lone trailing byte ends decoding.
		if (p >= end)
			break;
		if (count)
		{
			const u8 value = *p++;
			for (u32 i = 0; i < count; ++i)
				put(nibbles ? static_cast<u8>((i & 1) ? value & 0x0F : value >> 4) : value);
			continue;
		}
		const u8 code = *p++;
		if (code == 0) // end of line
		{
			x = 0;
			++y;
		}
		else if (code == 1) // end of bitmap
			break;
		else if (code == 2) // delta
		{
			if (end - p < 2)
				break;
			// A delta skips pixels without writing them, which leaves them at the zero they were
			// given.
			x += p[0];
			y += p[1];
			p += 2;
		}
		else // absolute run, padded to a whole number of 16-bit words
		{
			const size_t bytes = nibbles ? (code + 1u) / 2 : code;
			if (static_cast<size_t>(end - p) < bytes)
				break;
			for (u32 i = 0; i < code; ++i)
				put(nibbles ? static_cast<u8>((i & 1) ? p[i / 2] & 0x0F : p[i / 2] >> 4) : p[i]);
			// Absolute data is word-aligned. An RLE4 run of 5 pixels uses 3 bytes and then skips
			// one more byte of padding.
			p += bytes + (bytes & 1);
		}
	}
}

IImage* CImageLoaderBMP::loadImage(io::IReadFile* file) const
{
	if (!file)
		return nullptr;
	const c8* name = file->getFileName();
	const s64 fileStart = file->getPos();
	// Sizes and offsets are measured from where the file was positioned on entry, not from byte 0.
	const s64 fileSize = static_cast<s64>(file->getSize()) - fileStart;

	// 54 bytes is the 14-byte file header plus the smallest 40-byte info header.
	u8 h[54];
	if (!readExactly(file, h, sizeof(h)))
	{
		logError("LOAD BMP: file too short for a bitmap header", name);
		return nullptr;
	}
	// This is the same "BM" signature, read as a little-endian 16-bit value.
	if (readLE16(h) != 0x4D42)
	{
		os::Printer::log("LOAD BMP: not a bitmap file", name, ELL_WARNING);
		return nullptr;
	}
	const u32 dataOffset = readLE32(h + 10);
	const u32 infoSize = readLE32(h + 14);
	const s32 width = static_cast<s32>(readLE32(h + 18));
	const s32 rawHeight = static_cast<s32>(readLE32(h + 22));
	const u32 bits = readLE16(h + 28);
	const u32 compression = readLE32(h + 30);
	u32 dataSize = readLE32(h + 34);

	// Bit fields are accepted only at 16 or 32 bits, RLE8 only at 8 bits and RLE4 only at 4 bits.
	if (compression > BI_BITFIELDS || (compression == BI_BITFIELDS && bits != 16 && bits != 32) ||
	    (compression == BI_RLE8 && bits != 8) || (compression == BI_RLE4 && bits != 4))
	{
		logError("Compression mode not supported.", name);
		return nullptr;
	}
	if (infoSize < 40)
	{
		logError("LOAD BMP: unsupported bitmap header", name);
		return nullptr;
	}
	if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
	{
		logError("LOAD BMP: unsupported bits per pixel", name);
		return nullptr;
	}
	// Negative heights mark top-down bitmaps; RLE bitmaps are always bottom-up.
	const bool topDown = rawHeight < 0;
	const s64 height = topDown ? -static_cast<s64>(rawHeight) : rawHeight;
	if (topDown && (compression == BI_RLE8 || compression == BI_RLE4))
	{
		logError("LOAD BMP: top-down bitmaps cannot be run-length encoded", name);
		return nullptr;
	}
	if (width <= 0 || !checkImageSize(static_cast<u64>(width), static_cast<u64>(height), "LOAD BMP", name))
		return nullptr;
	// The pixel data cannot start inside the two headers or at or after the end of the file.
	if (dataOffset < 14 + 40 || dataOffset >= fileSize)
	{
		logError("LOAD BMP: pixel data offset outside the file", name);
		return nullptr;
	}

	// Bit-field masks follow a 40-byte header; longer headers hold them inside.
	u32 masks[4] = {0, 0, 0, 0};
	u32 paletteStart = 14 + infoSize;
	if (compression == BI_BITFIELDS)
	{
		u8 m[16] = {};
		// Only info headers of at least 56 bytes carry the alpha mask as a fourth entry.
		const u32 maskBytes = infoSize >= 56 ? 16 : 12;
		if (!file->seek(static_cast<s32>(fileStart + 54)) || !readExactly(file, m, maskBytes))
		{
			logError("LOAD BMP: file too short for its colour masks", name);
			return nullptr;
		}
		for (u32 i = 0; i < 4; ++i)
			masks[i] = readLE32(m + i * 4);
		// With a 40-byte header the three masks take 12 bytes before the palette.
		if (infoSize == 40)
			paletteStart += 12;
	}

	// The palette lies between the headers and the pixel data.
	u32 palette[256] = {};
	u32 paletteEntries = 0;
	if (bits <= 8 && dataOffset > paletteStart)
	{
		// The palette is bounded by the gap before the pixels and by the depth. A 1024-byte gap
		// gives 256 entries at 8 bits but 16 at 4 bits.
		paletteEntries = std::min<u32>((dataOffset - paletteStart) / 4, 1u << bits);
		u8 raw[256 * 4];
		if (!file->seek(static_cast<s32>(fileStart + paletteStart)) ||
		    !readExactly(file, raw, paletteEntries * 4))
		{
			logError("LOAD BMP: file too short for its palette", name);
			return nullptr;
		}
		for (u32 i = 0; i < paletteEntries; ++i)
			palette[i] = readLE32(raw + i * 4) & 0x00FFFFFF;
	}

	const size_t rowBytes = (static_cast<size_t>(width) * bits + 7) / 8;
	// Rows are padded to 4 bytes. A 5-pixel 4-bit row needs 3 bytes and 1 byte of padding, giving
	// a stride of 4.
	const size_t pad = (4 - rowBytes % 4) % 4;
	const size_t stride = rowBytes + pad;
	const size_t bitmapBytes = stride * static_cast<size_t>(height);
	const s64 available = fileSize - dataOffset;

	// A size of 0 means "the rest of the file", capped at 32 bits. It is then rounded up to a
	// multiple of 4.
	if (dataSize == 0)
		dataSize = static_cast<u32>(std::min<s64>(available, 0xFFFFFFFF));
	dataSize = (dataSize + 3) & ~3u;
	if (!file->seek(static_cast<s32>(fileStart + dataOffset)))
	{
		logError("LOAD BMP: cannot seek to the pixel data", name);
		return nullptr;
	}

	std::unique_ptr<u8[]> bitmap;
	if (compression == BI_RLE8 || compression == BI_RLE4)
	{
		const size_t inSize = static_cast<size_t>(std::min<s64>(dataSize, available));
		// At least one byte is allocated, so an empty input still yields a valid buffer.
		std::unique_ptr<u8[]> packed(new (std::nothrow) u8[inSize ? inSize : 1]);
		bitmap.reset(new (std::nothrow) u8[bitmapBytes]);
		if (!packed || !bitmap || !readExactly(file, packed.get(), static_cast<s64>(inSize)))
		{
			logError("LOAD BMP: cannot read the pixel data", name);
			return nullptr;
		}
		// Pixels the RLE stream never sets, for example those skipped by a delta, stay 0 and so
		// take palette entry 0.
		std::memset(bitmap.get(), 0, bitmapBytes);
		decompressRLE(packed.get(), inSize, bitmap.get(), stride, static_cast<size_t>(height),
		              compression == BI_RLE4);
	}
	else
	{
		// The last row's padding may be missing from the file.
		const size_t needed = bitmapBytes - pad;
		if (static_cast<u64>(available) < needed)
		{
			logError("LOAD BMP: pixel data truncated", name);
			return nullptr;
		}
		bitmap.reset(new (std::nothrow) u8[bitmapBytes]);
		if (!bitmap || !readExactly(file, bitmap.get(), static_cast<s64>(needed)))
		{
			logError("LOAD BMP: cannot read the pixel data", name);
			return nullptr;
		}
		// Only the missing last padding is zeroed, because every other byte came from the file.
		std::memset(bitmap.get() + needed, 0, pad);
	}

	const core::dimension2du size(static_cast<u32>(width), static_cast<u32>(height));
	const s32 w = width, hh = static_cast<s32>(height), linePad = static_cast<s32>(pad);
	const bool flip = !topDown;
	const u8* in = bitmap.get();
	CImage* image = nullptr;

	switch (bits)
	{
	case 1:
		image = new CImage(ECF_A1R5G5B5, size);
		CColorConverter::convert1BitTo16Bit(in, static_cast<u16*>(image->lock()), w, hh, linePad, flip,
		                                    paletteEntries >= 2 ? palette : nullptr);
		break;
	case 4:
		image = new CImage(ECF_A1R5G5B5, size);
		CColorConverter::convert4BitTo16Bit(in, static_cast<u16*>(image->lock()), w, hh, palette, linePad, flip);
		break;
	case 8:
		image = new CImage(ECF_A1R5G5B5, size);
		CColorConverter::convert8BitTo16Bit(in, static_cast<u16*>(image->lock()), w, hh, palette, linePad, flip);
		break;
	case 16:
		// The standard 5-6-5 masks map straight onto R5G6B5.
		if (compression == BI_BITFIELDS && masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F)
		{
			image = new CImage(ECF_R5G6B5, size);
			CColorConverter::convert16BitTo16Bit(in, static_cast<u16*>(image->lock()), w, hh, linePad, flip);
		}
		else if (compression == BI_BITFIELDS &&
		         !(masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F))
		{
			image = new CImage(ECF_A8R8G8B8, size);
			convertBitFields(in, static_cast<u8*>(image->lock()), w, hh, 2, linePad, flip, masks);
		}
		else
		{
			// X1R5G5B5: the top bit is unused unless a mask names it alpha, so
			// the pixels are made opaque.
			image = new CImage(ECF_A1R5G5B5, size);
			u16* out = static_cast<u16*>(image->lock());
			CColorConverter::convert16BitTo16Bit(in, out, w, hh, linePad, flip);
			// The top bit becomes opaque unless the alpha mask is exactly that bit.
			if (masks[3] != 0x8000)
				for (u32 i = 0, n = image->getImageDataSizeInPixels(); i < n; ++i)
					out[i] |= 0x8000;
		}
		break;
	case 24:
		image = new CImage(ECF_R8G8B8, size);
		CColorConverter::convert24BitTo24Bit(in, static_cast<u8*>(image->lock()), w, hh, linePad, flip, true);
		break;
	case 32:
		// Bit fields other than the standard 8-bit channel order, with or without alpha, are
		// converted through the masks.
		if (compression == BI_BITFIELDS &&
		    !(masks[0] == 0x00FF0000 && masks[1] == 0x0000FF00 && masks[2] == 0x000000FF &&
		      (masks[3] == 0xFF000000 || masks[3] == 0)))
		{
			image = new CImage(ECF_A8R8G8B8, size);
			convertBitFields(in, static_cast<u8*>(image->lock()), w, hh, 4, linePad, flip, masks);
		}
		else
		{
			image = new CImage(ECF_A8R8G8B8, size);
			u32* out = static_cast<u32*>(image->lock());
			CColorConverter::convert32BitTo32Bit(in, out, w, hh, linePad, flip);
			// The fourth byte is alpha only when the masks say so or when some
			// pixel uses it; an all-zero fourth byte means "unused", so opaque.
			const u32 n = image->getImageDataSizeInPixels();
			bool anyAlpha = false;
			// Bit fields with an alpha mask of 0 skip the scan, so their pixels are always made
			// opaque.
			if (compression != BI_BITFIELDS || masks[3])
				for (u32 i = 0; i < n && !anyAlpha; ++i)
					anyAlpha = (out[i] & 0xFF000000u) != 0;
			if (!anyAlpha)
				for (u32 i = 0; i < n; ++i)
					out[i] |= 0xFF000000u;
		}
		break;
	}
	// An image without pixel memory is released and the load fails with null.
	if (image && !image->lock())
	{
		image->drop();
		return nullptr;
	}
	return image;
}

// The caller owns the returned loader.
IImageLoader* createImageLoaderBMP()
{
	return new CImageLoaderBMP();
}
} // namespace orv::video
