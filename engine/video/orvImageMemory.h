// Pixel memory of images. Large images (several megabytes, such as decoded
// textures) get pages of their own from the system and give them back the
// moment they are freed: a texture that drops its pixels after upload then
// lowers the process's resident memory at once instead of leaving the block
// in a heap arena of the thread that decoded it. Small images use the
// ordinary heap.
#pragma once

#include <cstddef>

#include "engine/core/orvTypes.h"

namespace orv::video
{
//! Memory for `bytes` bytes of pixels (at least one byte), or null when there
//! is not enough. `mappedBytes` is set to what freeImageMemory must be given
//! back (0 for the ordinary heap).
u8* allocateImageMemory(size_t bytes, size_t& mappedBytes);
void freeImageMemory(u8* data, size_t mappedBytes);
} // namespace orv::video
