// Writes uncompressed true-colour TGA files with the origin at the top left:
// 16 bits for A1R5G5B5, 32 for A8R8G8B8, 24 otherwise, followed by the
// "TRUEVISION-XFILE." footer.
#include <memory>
#include <new>

#include "engine/video/CColorConverter.h"
#include "engine/video/CImageLoaderUtil.h"
#include "engine/video/IImageWriter.h"

namespace orv::video
{
using namespace imageutil;

class CImageWriterTGA : public IImageWriter
{
public:
	bool isAWriteableFileExtension(const c8* fileName) const override { return nameContains(fileName, ".tga"); }

	bool writeImage(io::IWriteFile* file, IImage* image, u32 param) const override
	{
		if (!file || !image || !image->lock())
			return false;
		const u32 width = image->getDimension().Width, height = image->getDimension().Height;
		// The TGA header stores width and height in 16-bit fields.
		if (width > 0xFFFF || height > 0xFFFF)
		{
			logError("TGA writer: image too large", file->getFileName());
			return false;
		}
		const ECOLOR_FORMAT format = image->getColorFormat();
		// A1R5G5B5 and A8R8G8B8 rows are copied as they lie in memory; every other format is
		// converted to 24 bits.
		const u32 depth = format == ECF_A1R5G5B5 ? 16 : (format == ECF_A8R8G8B8 ? 32 : 24);
		const u32 alphaBits = depth == 16 ? 1 : (depth == 32 ? 8 : 0);

		u8 h[18] = {};
		h[2] = 2; // uncompressed true colour
		writeLE16(h + 12, static_cast<u16>(width));
		writeLE16(h + 14, static_cast<u16>(height));
		h[16] = static_cast<u8>(depth);
		// Bit 5 puts the origin at the top left, and the low bits give the alpha depth, so
		// A8R8G8B8 yields 0x28.
		h[17] = static_cast<u8>(0x20 | alphaBits); // top-left origin
		if (!writeExactly(file, h, sizeof(h)))
			return false;

		// Example: width 10 at 24 bits gives 30 bytes per row, with no padding after it.
		const size_t rowBytes = static_cast<size_t>(width) * depth / 8;
		std::unique_ptr<u8[]> row(new (std::nothrow) u8[rowBytes ? rowBytes : 1]);
		if (!row)
			return false;
		const u8* pixels = static_cast<const u8*>(image->lock());
		for (u32 y = 0; y < height; ++y)
		{
			const u8* src = pixels + static_cast<size_t>(y) * image->getPitch();
			if (depth == 24)
			{
				CColorConverter::convert_viaFormat(src, format, static_cast<s32>(width), row.get(), ECF_R8G8B8);
				// Swapping the first and third byte of each triple writes blue before red, the
				// order TGA uses for 24-bit pixels.
				for (size_t x = 0; x < rowBytes; x += 3)
					std::swap(row[x], row[x + 2]);
			}
			else
				std::memcpy(row.get(), src, rowBytes);
			if (!writeExactly(file, row.get(), static_cast<s64>(rowBytes)))
				return false;
		}

		// Eight zero bytes leave the extension and developer area offsets empty. The 17-character
		// signature and its terminating zero then fill the remaining 18 bytes.
		u8 footer[26] = {};
		std::memcpy(footer + 8, "TRUEVISION-XFILE.", 18);
		return writeExactly(file, footer, sizeof(footer));
	}
};

IImageWriter* createImageWriterTGA()
{
	return new CImageWriterTGA();
}
} // namespace orv::video
