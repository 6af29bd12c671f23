/*
 * Decodes the first mip level of a WAL texture into an R8G8B8 image. The header gives the width,
 * the height and the level's offset, measured from the file position on entry. Each 8-bit index is
 * expanded through the loader's 768-byte palette. The palette starts as a grey ramp, and
 * setPalette replaces it for later loads.
 */
#include "engine/video/CImageLoaderWAL.h"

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
// Header: name[32], width, height, four mip offsets (little-endian u32),
// animation name[32], flags, contents, value.
constexpr u32 WAL_HEADER_SIZE = 32 + 4 + 4 + 16 + 32 + 12;
} // namespace

CImageLoaderWAL::CImageLoaderWAL()
{
	// Entry i is (i, i, i), so index 200 shows as grey 200 until a palette is set.
	for (u32 i = 0; i < 256; ++i)
		Palette[i * 3] = Palette[i * 3 + 1] = Palette[i * 3 + 2] = static_cast<u8>(i);
}

void CImageLoaderWAL::setPalette(const u8 palette[768])
{
	std::memcpy(Palette, palette, sizeof(Palette));
}

bool CImageLoaderWAL::isALoadableFileExtension(const c8* fileName) const
{
	return nameContains(fileName, ".wal");
}

IImage* CImageLoaderWAL::loadImage(io::IReadFile* file) const
{
	if (!file)
		return nullptr;
	const c8* name = file->getFileName();
	// Offsets in the header are relative to this start, and size counts only the bytes from here
	// to the end.
	const s64 start = file->getPos();
	const s64 size = bytesLeft(file);

	u8 h[WAL_HEADER_SIZE];
	if (!readExactly(file, h, sizeof(h)))
	{
		logError("LOAD WAL: file too short for a header", name);
		return nullptr;
	}
	const u32 width = readLE32(h + 32);
	const u32 height = readLE32(h + 36);
	const u32 offset = readLE32(h + 40);
	if (!checkImageSize(width, height, "LOAD WAL", name))
		return nullptr;
	const u64 pixels = static_cast<u64>(width) * height;
	// Example: a 64 x 64 level at offset 100 needs 4096 bytes, so at least 4196 bytes must follow
	// the start.
	if (offset < WAL_HEADER_SIZE || offset > size || pixels > static_cast<u64>(size - offset))
	{
		logError("LOAD WAL: pixel data outside the file", name);
		return nullptr;
	}
	std::unique_ptr<u8[]> indices(new (std::nothrow) u8[static_cast<size_t>(pixels)]);
	if (!indices || !file->seek(static_cast<s32>(start + offset)) ||
	    !readExactly(file, indices.get(), static_cast<s64>(pixels)))
	{
		logError("LOAD WAL: cannot read the pixel data", name);
		return nullptr;
	}

	CImage* image = new CImage(ECF_R8G8B8, core::dimension2du(width, height));
	u8* out = static_cast<u8*>(image->lock());
	if (!out)
	{
		image->drop();
		return nullptr;
	}
	// Each index selects three palette bytes, so index 5 copies Palette[15] to Palette[17].
	for (size_t i = 0; i < pixels; ++i)
		std::memcpy(out + i * 3, Palette + indices[i] * 3, 3);
	return image;
}

IImageLoader* createImageLoaderWAL()
{
	return new CImageLoaderWAL();
}
} // namespace orv::video
