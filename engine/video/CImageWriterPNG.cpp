// Writes 8-bit PNG files through libpng: RGB for formats without alpha,
// RGBA for A1R5G5B5 and A8R8G8B8.
#include <png.h>

#include <memory>
#include <new>

#include "engine/core/ILogger.h"
#include "engine/video/CColorConverter.h"
#include "engine/video/CImageLoaderUtil.h"
#include "engine/video/IImageWriter.h"

namespace orv::video
{
using namespace imageutil;

namespace
{
void pngWriteError(png_structp png, png_const_charp message)
{
	os::Printer::log("PNG FATAL ERROR", message ? message : "", ELL_ERROR);
	// The libpng error handler must not return; png_longjmp resumes at the setjmp in writeImage.
	png_longjmp(png, 1);
}

void pngWriteWarning(png_structp, png_const_charp message)
{
	os::Printer::log("PNG WARNING", message ? message : "", ELL_WARNING);
}

void pngWrite(png_structp png, png_bytep data, png_size_t length)
{
	auto* file = static_cast<io::IWriteFile*>(png_get_io_ptr(png));
	if (!writeExactly(file, data, static_cast<s64>(length)))
		png_error(png, "Write Error");
}

// Flush requests are ignored.
void pngFlush(png_structp) {}

//! State kept on the heap so that it is intact after a longjmp.
struct SPngEncode
{
	png_structp png = nullptr;
	png_infop info = nullptr;
	std::unique_ptr<u8[]> row;

	~SPngEncode()
	{
		// Frees the write and info structures together; info is passed only once it has been
		// created.
		if (png)
			png_destroy_write_struct(&png, info ? &info : nullptr);
	}
};
} // namespace

class CImageWriterPNG : public IImageWriter
{
public:
	bool isAWriteableFileExtension(const c8* fileName) const override { return nameContains(fileName, ".png"); }

	bool writeImage(io::IWriteFile* file, IImage* image, u32 param) const override
	{
		if (!file || !image || !image->lock())
			return false;
		const u32 width = image->getDimension().Width, height = image->getDimension().Height;
		if (width == 0 || height == 0)
			return false;
		const ECOLOR_FORMAT format = image->getColorFormat();
		// Only these two formats keep alpha; every other format is written as 8-bit RGB.
		const bool alpha = format == ECF_A1R5G5B5 || format == ECF_A8R8G8B8;
		const ECOLOR_FORMAT rowFormat = alpha ? ECF_A8R8G8B8 : ECF_R8G8B8;

		const std::unique_ptr<SPngEncode> encode(new SPngEncode());
		SPngEncode& e = *encode;
		// Four bytes per pixel is enough for both the RGB and the RGBA row layouts.
		e.row.reset(new (std::nothrow) u8[static_cast<size_t>(width) * 4]);
		e.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngWriteError, pngWriteWarning);
		if (!e.row || !e.png || !(e.info = png_create_info_struct(e.png)))
		{
			logError("PNG writer: cannot create the encoder", file->getFileName());
			return false;
		}
		// Control returns here through longjmp on any libpng error in the writes below, and the
		// unique_ptr then releases the libpng structures.
		if (setjmp(png_jmpbuf(e.png)))
		{
			logError("PNG writer: could not write", file->getFileName());
			return false;
		}
		png_set_write_fn(e.png, file, pngWrite, pngFlush);
		// The header records 8 bits per channel with no interlacing.
		png_set_IHDR(e.png, e.info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
		             PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
		png_write_info(e.png, e.info);
		if (alpha) // rows are little-endian A8R8G8B8 words: bytes B, G, R, A
			png_set_bgr(e.png);

		const u8* pixels = static_cast<const u8*>(image->lock());
		for (u32 y = 0; y < height; ++y)
		{
			const u8* src = pixels + static_cast<size_t>(y) * image->getPitch();
			// An image already in the row format goes to libpng without conversion.
			if (format == rowFormat)
				png_write_row(e.png, const_cast<u8*>(src));
			else
			{
				CColorConverter::convert_viaFormat(src, format, static_cast<s32>(width), e.row.get(), rowFormat);
				png_write_row(e.png, e.row.get());
			}
		}
		// Writes the closing chunk, with no extra info structure.
		png_write_end(e.png, nullptr);
		return true;
	}
};

IImageWriter* createImageWriterPNG()
{
	return new CImageWriterPNG();
}
} // namespace orv::video
