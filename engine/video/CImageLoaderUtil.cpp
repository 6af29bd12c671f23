/*
 * Implements the shared loader and writer helpers. A size gate logs and rejects images that are
 * empty, too wide or too large. Exact-length read and write wrappers sit over the s32 file calls.
 * There is also a plain substring name test and an error logger that accepts a null file name.
 */
#include "engine/video/CImageLoaderUtil.h"

#include <string>

#include "engine/core/ILogger.h"

namespace orv::video::imageutil
{
bool checkImageSize(u64 width, u64 height, const c8* loaderName, const c8* fileName)
{
	// Example: 8192 x 8192 equals MAX_IMAGE_PIXELS and passes, while 16384 x 8192 is rejected.
	if (width == 0 || height == 0 || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE ||
	    width * height > MAX_IMAGE_PIXELS)
	{
		const std::string text = std::string(loaderName) + ": image size out of range (" + std::to_string(width) +
		                         " x " + std::to_string(height) + ")";
		logError(text.c_str(), fileName);
		return false;
	}
	return true;
}

s64 bytesLeft(io::IReadFile* file)
{
	// A position past the end would give a negative count, so it is clamped to zero.
	const s64 left = static_cast<s64>(file->getSize()) - file->getPos();
	return left > 0 ? left : 0;
}

bool readExactly(io::IReadFile* file, void* buffer, s64 size)
{
	// The file calls take s32 counts, so a larger size fails instead of being truncated, and zero
	// succeeds without any call.
	if (size < 0 || size > 0x7FFFFFFF)
		return false;
	if (size == 0)
		return true;
	return file->read(buffer, static_cast<s32>(size)) == static_cast<s32>(size);
}

bool writeExactly(io::IWriteFile* file, const void* buffer, s64 size)
{
	if (size < 0 || size > 0x7FFFFFFF)
		return false;
	if (size == 0)
		return true;
	return file->write(buffer, static_cast<s32>(size)) == static_cast<s32>(size);
}

bool nameContains(const c8* fileName, const c8* part)
{
	return fileName && std::strstr(fileName, part) != nullptr;
}

void logError(const c8* text, const c8* fileName)
{
	os::Printer::log(text, fileName ? fileName : "", ELL_ERROR);
}
} // namespace orv::video::imageutil
