// Writes text pix maps (P3): the size, the maximum 255 and three
// zero-padded numbers per pixel, one image row per line.
#include <cstdio>
#include <string>

#include "engine/video/CImageLoaderUtil.h"
#include "engine/video/IImageWriter.h"

namespace orv::video
{
using namespace imageutil;

class CImageWriterPPM : public IImageWriter
{
public:
	bool isAWriteableFileExtension(const c8* fileName) const override { return nameContains(fileName, ".ppm"); }

	bool writeImage(io::IWriteFile* file, IImage* image, u32 param) const override
	{
		if (!file || !image)
			return false;
		const u32 width = image->getDimension().Width, height = image->getDimension().Height;
		// 64 bytes hold the header size line and the widest pixel entry, "255 255 255 ", which is
		// twelve characters.
		c8 line[64];
		// Example header for a 640 x 480 image: "P3", then "640 480", then "255", each on its own
		// line.
		std::string text = "P3\n";
		std::snprintf(line, sizeof(line), "%d %d\n", static_cast<int>(width), static_cast<int>(height));
		text += line;
		text += "255\n";
		if (!writeExactly(file, text.data(), static_cast<s64>(text.size())))
			return false;

		for (u32 y = 0; y < height; ++y)
		{
			text.clear();
			for (u32 x = 0; x < width; ++x)
			{
				const SColor c = image->getPixel(x, y);
				// %.3u pads to three digits, so red 7 prints as "007". Pixels are separated by
				// spaces, and the last one ends the line.
				std::snprintf(line, sizeof(line), "%.3u %.3u %.3u%s", c.getRed(), c.getGreen(), c.getBlue(),
				              x + 1 < width ? " " : "\n");
				text += line;
			}
			// Each row is built in memory and written with one call, and a short write stops the
			// output.
			if (!writeExactly(file, text.data(), static_cast<s64>(text.size())))
				return false;
		}
		return true;
	}
};

IImageWriter* createImageWriterPPM()
{
	return new CImageWriterPPM();
}
} // namespace orv::video
