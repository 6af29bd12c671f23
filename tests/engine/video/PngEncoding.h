// PNG files made in memory with libpng's own encoder, for tests and
// benchmarks that need real PNG data without going through the engine.
#pragma once

#include <png.h>

#include <cstring>
#include <string>
#include <vector>

namespace orv::test
{
//! The RGBA pixels (rows top to bottom, 4 bytes a pixel) as a PNG file;
//! empty when libpng cannot encode them.
inline std::string encodePngRgba(const std::vector<unsigned char>& pixels, unsigned width, unsigned height)
{
	png_image image;
	std::memset(&image, 0, sizeof(image));
	image.version = PNG_IMAGE_VERSION;
	image.width = width;
	image.height = height;
	image.format = PNG_FORMAT_RGBA;
	png_alloc_size_t size = 0;
	png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
	std::string out(size, '\0');
	if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr))
		return std::string();
	out.resize(size);
	return out;
}
} // namespace orv::test
