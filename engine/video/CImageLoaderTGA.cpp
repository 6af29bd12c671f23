/*
 * Loads true-colour TGA images. isALoadableFileFormat only checks the footer signature. loadImage
 * reads the 18-byte little-endian header and accepts raw (type 2) or run-length (type 10) data at
 * 16, 24 or 32 bits. It skips the identification field and colour map, reads the pixels or expands
 * them with decompressRLE, and passes them to CColorConverter with a flip flag taken from the
 * descriptor.
 */
#include "engine/video/CImageLoaderTGA.h"

#include <memory>
#include <new>

#include "engine/core/ILogger.h"
#include "engine/video/CColorConverter.h"
#include "engine/video/CImage.h"
#include "engine/video/CImageLoaderUtil.h"

namespace orv::video
{
using namespace imageutil;

bool CImageLoaderTGA::isALoadableFileExtension(const c8* fileName) const
{
	return nameContains(fileName, ".tga") || nameContains(fileName, ".TGA");
}

bool CImageLoaderTGA::isALoadableFileFormat(io::IReadFile* file) const
{
	if (!file || file->getSize() < 26)
		return false;
	// The array holds seventeen characters plus the terminating zero, so the zero byte is compared
	// too.
	static const c8 signature[18] = "TRUEVISION-XFILE.";
	u8 footer[26];
	return file->seek(file->getSize() - 26) && readExactly(file, footer, 26) &&
	       std::memcmp(footer + 8, signature, 18) == 0;
}

s64 CImageLoaderTGA::decompressRLE(const u8* in, size_t inSize, u8* out, size_t outSize, u32 bytesPerPixel)
{
	size_t ip = 0, op = 0;
	while (op < outSize)
	{
		if (ip >= inSize)
			return -1;
		const u8 packet = in[ip++];
		// The low seven bits plus one give 1 to 128 pixels: a clear top bit means that many raw
		// pixels follow, a set one means a single pixel is repeated. At 3 bytes per pixel, 0x82
		// writes three copies of the next 3 bytes, which is 9 output bytes for 4 input bytes.
		const size_t count = (packet & 0x7F) + 1u;
		// Output is clipped to what remains, so a packet crossing the end fills the buffer
		// exactly.
		const size_t outBytes = std::min(count * bytesPerPixel, outSize - op);
		if (packet < 0x80) // raw pixels
		{
			if (inSize - ip < outBytes)
				return -1;
			std::memcpy(out + op, in + ip, outBytes);
			// Input advances by the whole packet but never past inSize.
			ip += count * bytesPerPixel < inSize - ip ? count * bytesPerPixel : inSize - ip;
			op += outBytes;
		}
		else // one pixel repeated
		{
			if (inSize - ip < bytesPerPixel)
				return -1;
			// The last copy is partial when outBytes was clipped mid-pixel.
			for (size_t done = 0; done < outBytes; done += bytesPerPixel)
				std::memcpy(out + op + done, in + ip, std::min<size_t>(bytesPerPixel, outBytes - done));
			ip += bytesPerPixel;
			op += outBytes;
		}
	}
	return static_cast<s64>(ip);
}

IImage* CImageLoaderTGA::loadImage(io::IReadFile* file) const
{
	if (!file)
		return nullptr;
	const c8* name = file->getFileName();

	u8 h[18];
	if (!readExactly(file, h, sizeof(h)))
	{
		logError("LOAD TGA: file too short for a header", name);
		return nullptr;
	}
	const u32 idLength = h[0];
	const u32 colorMapType = h[1];
	const u32 imageType = h[2];
	const u32 colorMapLength = readLE16(h + 5);
	const u32 colorMapEntryBits = h[7];
	const u32 width = readLE16(h + 12);
	const u32 height = readLE16(h + 14);
	const u32 depth = h[16];
	const u32 descriptor = h[17];

	// Only uncompressed and run-length true colour pass; every other image type is refused.
	if (imageType != 2 && imageType != 10)
	{
		logError("Unsupported TGA file type", name);
		return nullptr;
	}
	if (depth != 16 && depth != 24 && depth != 32)
	{
		logError("Unsupported TGA format", name);
		return nullptr;
	}
	if (!checkImageSize(width, height, "LOAD TGA", name))
		return nullptr;

	// Skip the identification field and any colour map (true colour needs none).
	const s64 skip = idLength + (colorMapType ? (colorMapLength * colorMapEntryBits + 7) / 8 : 0);
	// The colour map takes length × entry bits rounded up to bytes, so 256 entries of 24 bits take
	// 768.
	if (bytesLeft(file) < skip || !file->seek(static_cast<s32>(skip), true))
	{
		logError("LOAD TGA: file too short for its colour map", name);
		return nullptr;
	}

	const u32 bytesPerPixel = depth / 8;
	const size_t dataSize = static_cast<size_t>(width) * height * bytesPerPixel;
	const s64 available = bytesLeft(file);
	std::unique_ptr<u8[]> data;

	if (imageType == 2)
	{
		if (static_cast<u64>(available) < dataSize)
		{
			logError("LOAD TGA: pixel data truncated", name);
			return nullptr;
		}
		data.reset(new (std::nothrow) u8[dataSize]);
		if (!data || !readExactly(file, data.get(), static_cast<s64>(dataSize)))
		{
			logError("LOAD TGA: cannot read the pixel data", name);
			return nullptr;
		}
	}
	else
	{
		// A packet of one byte plus one pixel yields at most 128 pixels; a
		// header asking for more than the input can hold is refused up front.
		const u64 maxPixels = (static_cast<u64>(available) / (1 + bytesPerPixel) + 1) * 128;
		// With 3 bytes per pixel, 40 input bytes allow at most (10 + 1) × 128 = 1408 pixels.
		if (static_cast<u64>(width) * height > maxPixels)
		{
			logError("LOAD TGA: pixel data truncated", name);
			return nullptr;
		}
		const size_t inSize = static_cast<size_t>(available);
		std::unique_ptr<u8[]> packed(new (std::nothrow) u8[inSize ? inSize : 1]);
		data.reset(new (std::nothrow) u8[dataSize]);
		if (!packed || !data || !readExactly(file, packed.get(), available) ||
		    decompressRLE(packed.get(), inSize, data.get(), dataSize, bytesPerPixel) < 0)
		{
			logError("LOAD TGA: run-length data truncated", name);
			return nullptr;
		}
	}

	// Rows run bottom-up unless the descriptor says the origin is top left.
	const bool flip = (descriptor & 0x20) == 0;
	const core::dimension2du size(width, height);
	const s32 w = static_cast<s32>(width), hh = static_cast<s32>(height);
	CImage* image = nullptr;
	switch (depth)
	{
	case 16:
	{
		image = new CImage(ECF_A1R5G5B5, size);
		u16* out = static_cast<u16*>(image->lock());
		// The descriptor's low four bits count attribute bits; when there are none, the top bit of
		// every converted pixel is set so A1R5G5B5 reads as opaque.
		CColorConverter::convert16BitTo16Bit(data.get(), out, w, hh, 0, flip);
		// Without attribute bits the top bit carries no alpha: keep pixels opaque.
		if (out && (descriptor & 0x0F) == 0)
			for (u32 i = 0, n = image->getImageDataSizeInPixels(); i < n; ++i)
				out[i] |= 0x8000;
		break;
	}
	case 24:
		image = new CImage(ECF_R8G8B8, size);
		CColorConverter::convert24BitTo24Bit(data.get(), static_cast<u8*>(image->lock()), w, hh, 0, flip, true);
		break;
	case 32:
		image = new CImage(ECF_A8R8G8B8, size);
		CColorConverter::convert32BitTo32Bit(data.get(), static_cast<u32*>(image->lock()), w, hh, 0, flip);
		break;
	}
	// Every accepted depth creates an image, and a failed lock drops it and yields null.
	if (image && !image->lock())
	{
		image->drop();
		return nullptr;
	}
	return image;
}

IImageLoader* createImageLoaderTGA()
{
	return new CImageLoaderTGA();
}
} // namespace orv::video
