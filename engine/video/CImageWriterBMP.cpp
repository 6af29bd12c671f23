// Writes 24-bit uncompressed Windows bitmaps, last row first, each row as
// blue-green-red bytes padded to a multiple of 4.
#include <memory>
#include <new>

#include "engine/core/ILogger.h"
#include "engine/video/CColorConverter.h"
#include "engine/video/CImageLoaderUtil.h"
#include "engine/video/IImageWriter.h"

namespace orv::video
{
using namespace imageutil;

// Emits a 54-byte header, a 14-byte file header plus a 40-byte info header. The height is
// positive, which means the rows run bottom-up, so the last image row is written first.
class CImageWriterBMP : public IImageWriter
{
public:
	bool isAWriteableFileExtension(const c8* fileName) const override { return nameContains(fileName, ".bmp"); }

	bool writeImage(io::IWriteFile* file, IImage* image, u32 param) const override
	{
		if (!file || !image || !image->lock())
			return false;
		const u32 width = image->getDimension().Width, height = image->getDimension().Height;
		const u64 rowBytes = static_cast<u64>(width) * 3;
		// Rows are padded to a multiple of 4: width 5 gives 15 pixel bytes and a stride of 16.
		const u64 stride = (rowBytes + 3) & ~3ull;
		const u64 dataSize = stride * height;
		// The file size field is 32 bits wide, and width and height are stored as signed 32-bit
		// values.
		if (54 + dataSize > 0xFFFFFFFFu || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
		{
			logError("BMP writer: image too large", file->getFileName());
			return false;
		}

		u8 h[54] = {};
		h[0] = 'B';
		h[1] = 'M';
		writeLE32(h + 2, static_cast<u32>(54 + dataSize));
		writeLE32(h + 10, 54);
		writeLE32(h + 14, 40);
		writeLE32(h + 18, width);
		writeLE32(h + 22, height);
		writeLE16(h + 26, 1);
		writeLE16(h + 28, 24);
		writeLE32(h + 34, static_cast<u32>(dataSize));
		if (!writeExactly(file, h, sizeof(h)))
			return false;

		std::unique_ptr<u8[]> row(new (std::nothrow) u8[stride ? stride : 1]);
		if (!row)
			return false;
		// Cleared only once, because the converter writes just rowBytes and the padding bytes stay
		// zero for every row.
		std::memset(row.get(), 0, stride);
		const u8* pixels = static_cast<const u8*>(image->lock());
		// Counts from height - 1 down to 0 without wrapping, and a height of 0 writes no rows.
		for (u32 y = height; y-- > 0;)
		{
			CColorConverter::convert_viaFormat(pixels + static_cast<size_t>(y) * image->getPitch(),
			                                   image->getColorFormat(), static_cast<s32>(width), row.get(),
			                                   ECF_R8G8B8);
			// Swapping the first and third byte of each converted triple turns the R8G8B8 bytes
			// into the blue-green-red order the file expects.
			for (u64 x = 0; x < rowBytes; x += 3)
				std::swap(row[x], row[x + 2]);
			if (!writeExactly(file, row.get(), static_cast<s64>(stride)))
				return false;
		}
		return true;
	}
};

IImageWriter* createImageWriterBMP()
{
	return new CImageWriterBMP();
}
} // namespace orv::video
