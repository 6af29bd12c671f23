// Writes run-length encoded PCX files with 8 bits in three planes (red,
// green and blue scan lines one after the other for every row).
#include <memory>
#include <new>
#include <vector>

#include "engine/video/CImageLoaderUtil.h"
#include "engine/video/IImageWriter.h"

namespace orv::video
{
using namespace imageutil;

class CImageWriterPCX : public IImageWriter
{
public:
	bool isAWriteableFileExtension(const c8* fileName) const override { return nameContains(fileName, ".pcx"); }

	bool writeImage(io::IWriteFile* file, IImage* image, u32 param) const override
	{
		if (!file || !image)
			return false;
		const u32 width = image->getDimension().Width, height = image->getDimension().Height;
		if (width == 0 || height == 0 || width > 0xFFFE || height > 0xFFFF)
		{
			logError("PCX writer: image size not representable", file->getFileName());
			return false;
		}
		const u32 bytesPerLine = (width + 1) & ~1u; // scan lines have an even length

		u8 h[128] = {};
		h[0] = 0x0A;
		h[1] = 5; // version 3.0 with palette information
		h[2] = 1; // run-length encoding
		h[3] = 8;
		writeLE16(h + 8, static_cast<u16>(width - 1));
		writeLE16(h + 10, static_cast<u16>(height - 1));
		writeLE16(h + 12, 72);
		writeLE16(h + 14, 72);
		h[65] = 3;
		writeLE16(h + 66, static_cast<u16>(bytesPerLine));
		writeLE16(h + 68, 1);
		if (!writeExactly(file, h, sizeof(h)))
			return false;

		std::vector<u8> plane(bytesPerLine);
		std::vector<u8> encoded;
		encoded.reserve(bytesPerLine * 6);
		for (u32 y = 0; y < height; ++y)
		{
			encoded.clear();
			for (u32 shift = 16;; shift -= 8)
			{
				for (u32 x = 0; x < width; ++x)
					plane[x] = static_cast<u8>(image->getPixel(x, y).color >> shift);
				encodeLine(plane, encoded);
				if (shift == 0)
					break;
			}
			if (!writeExactly(file, encoded.data(), static_cast<s64>(encoded.size())))
				return false;
		}
		return true;
	}

private:
	//! Runs of up to 63 equal bytes; single bytes below 0xC0 go as they are.
	static void encodeLine(const std::vector<u8>& in, std::vector<u8>& out)
	{
		for (size_t i = 0; i < in.size();)
		{
			size_t run = 1;
			while (i + run < in.size() && run < 63 && in[i + run] == in[i])
				++run;
			if (run > 1 || in[i] >= 0xC0)
				out.push_back(static_cast<u8>(0xC0 | run));
			out.push_back(in[i]);
			i += run;
		}
	}
};

IImageWriter* createImageWriterPCX()
{
	return new CImageWriterPCX();
}
} // namespace orv::video
