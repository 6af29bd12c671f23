// Pixel memory of images. Large images (several megabytes, such as decoded
// textures) are placed so that the system can back them with huge pages
// where it offers them: filling a fresh 4 MB image then costs two page
// faults instead of a thousand, which is most of the cost of decoding a
// texture into new memory on some systems. Small images use the ordinary
// heap.
#pragma once

#include <cstddef>

#include "engine/core/orvTypes.h"

namespace orv::video
{
//! Memory for `bytes` bytes of pixels (at least one byte), or null when there
//! is not enough. `large` tells how it must be released.
u8* allocateImageMemory(size_t bytes, bool& large);
void freeImageMemory(u8* data, bool large);
} // namespace orv::video
