// Small helpers shared by the image loaders and writers: bounded reads,
// little- and big-endian fields, name tests and the size ceiling that keeps a
// lying header from driving a huge allocation.
#pragma once

#include <cstring>

#include "engine/io/IReadFile.h"
#include "engine/io/IWriteFile.h"
#include "engine/video/EColorFormat.h"

namespace orv::video::imageutil
{
//! Largest accepted side and pixel count of a decoded image (64 megapixels,
//! 256 MB at 32 bits per pixel).
constexpr u32 MAX_IMAGE_SIDE = 32768;
constexpr u64 MAX_IMAGE_PIXELS = 64ull * 1024 * 1024;

//! True when width and height are both non-zero and within the ceiling;
//! otherwise logs "<loader>: image size out of range" with the file name.
bool checkImageSize(u64 width, u64 height, const c8* loaderName, const c8* fileName);

//! Bytes from the current position to the end of the file (0 when unknown).
s64 bytesLeft(io::IReadFile* file);

//! Reads exactly size bytes; false on a short read.
bool readExactly(io::IReadFile* file, void* buffer, s64 size);

//! Writes exactly size bytes; false on a short write.
bool writeExactly(io::IWriteFile* file, const void* buffer, s64 size);

//! Case-sensitive substring test on a file name (null names match nothing).
bool nameContains(const c8* fileName, const c8* part);

//! Logs text with the file name as hint at error level.
void logError(const c8* text, const c8* fileName);

inline u16 readLE16(const u8* p)
{
	return static_cast<u16>(p[0] | (p[1] << 8));
}
inline u32 readLE32(const u8* p)
{
	return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
	       (static_cast<u32>(p[3]) << 24);
}
inline u16 readBE16(const u8* p)
{
	return static_cast<u16>((p[0] << 8) | p[1]);
}
inline u32 readBE32(const u8* p)
{
	return (static_cast<u32>(p[0]) << 24) | (static_cast<u32>(p[1]) << 16) | (static_cast<u32>(p[2]) << 8) |
	       static_cast<u32>(p[3]);
}
inline void writeLE16(u8* p, u16 v)
{
	p[0] = static_cast<u8>(v);
	p[1] = static_cast<u8>(v >> 8);
}
inline void writeLE32(u8* p, u32 v)
{
	p[0] = static_cast<u8>(v);
	p[1] = static_cast<u8>(v >> 8);
	p[2] = static_cast<u8>(v >> 16);
	p[3] = static_cast<u8>(v >> 24);
}
} // namespace orv::video::imageutil
