// libFuzzer target for the image loaders: every input goes through the
// content-based selection (all loaders that recognise it) and, by a name
// chosen from the first byte, through one loader's name path as well.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/io/IReadFile.h"
#include "engine/video/ImageLoaderSelection.h"

using namespace orv;

namespace
{
const c8* const NAMES[] = {"f.bmp", "f.jpg", "f.tga", "f.psd", "f.pcx", "f.png", "f.wal", "f.ppm", "f.bin"};

void touch(video::IImage* image)
{
	if (!image)
		return;
	volatile u32 sum = 0;
	const core::dimension2du size = image->getDimension();
	for (u32 y = 0; y < size.Height; y += 7)
		for (u32 x = 0; x < size.Width; x += 7)
			sum = sum + image->getPixel(x, y).color;
	image->drop();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size > (1u << 22))
		return 0;
	const c8* name = NAMES[size ? data[0] % (sizeof(NAMES) / sizeof(NAMES[0])) : 0];
	u8* copy = new u8[size ? size : 1];
	if (size)
		std::memcpy(copy, data, size);
	io::IReadFile* file = io::createMemoryReadFile(copy, static_cast<s32>(size), name, true);
	if (!file)
		return 0;
	touch(video::createImageFromFile(file));
	file->drop();
	return 0;
}
