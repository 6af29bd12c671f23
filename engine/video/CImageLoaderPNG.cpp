#include "engine/video/CImageLoaderPNG.h"

#include <png.h>

#include <cstring>
#include <memory>
#include <new>

#include "engine/core/ILogger.h"
#include "engine/video/CImage.h"
#include "engine/video/CImageLoaderUtil.h"

namespace orv::video
{
using namespace imageutil;

namespace
{
// libpng reports failures by calling these; the error handler must not return.
void pngError(png_structp png, png_const_charp message)
{
	os::Printer::log("PNG FATAL ERROR", message ? message : "", ELL_ERROR);
	png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp message)
{
	os::Printer::log("PNG WARNING", message ? message : "", ELL_WARNING);
}

void pngRead(png_structp png, png_bytep data, png_size_t length)
{
	auto* file = static_cast<io::IReadFile*>(png_get_io_ptr(png));
	if (length > 0x7FFFFFFF || file->read(data, static_cast<s32>(length)) != static_cast<s32>(length))
		png_error(png, "Read Error");
}

//! What survives a longjmp: set before setjmp, only read afterwards.
struct SPngDecode
{
	png_structp png = nullptr;
	png_infop info = nullptr;
	CImage* image = nullptr;
	std::unique_ptr<png_bytep[]> rows;

	~SPngDecode()
	{
		if (png)
			png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
		if (image)
			image->drop();
	}
};
} // namespace

bool CImageLoaderPNG::isALoadableFileExtension(const c8* fileName) const
{
	if (!fileName)
		return false;
	const c8* dot = std::strrchr(fileName, '.');
	return dot && (std::strcmp(dot, ".png") == 0 || std::strcmp(dot, ".PNG") == 0);
}

bool CImageLoaderPNG::isALoadableFileFormat(io::IReadFile* file) const
{
	png_byte signature[8];
	return file && file->read(signature, 8) == 8 && png_sig_cmp(signature, 0, 8) == 0;
}

IImage* CImageLoaderPNG::loadImage(io::IReadFile* file) const
{
	if (!file)
		return nullptr;
	const c8* name = file->getFileName();
	const s64 fileSize = bytesLeft(file);

	png_byte signature[8];
	if (file->read(signature, 8) != 8)
	{
		os::Printer::log("LOAD PNG: can't read file\n", name, ELL_ERROR);
		return nullptr;
	}
	if (png_sig_cmp(signature, 0, 8) != 0)
	{
		os::Printer::log("LOAD PNG: not really a png\n", name, ELL_ERROR);
		return nullptr;
	}

	// Heap-held so that its members keep their values across a longjmp.
	const std::unique_ptr<SPngDecode> decode(new SPngDecode());
	SPngDecode& d = *decode;
	d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
	if (!d.png)
	{
		logError("LOAD PNG: internal PNG create read struct failure", name);
		return nullptr;
	}
	d.info = png_create_info_struct(d.png);
	if (!d.info)
	{
		logError("LOAD PNG: internal PNG create info struct failure", name);
		return nullptr;
	}

	if (setjmp(png_jmpbuf(d.png)))
	{
		logError("LOAD PNG: could not decode", name);
		return nullptr; // SPngDecode frees the structs and any half-filled image
	}

	png_set_read_fn(d.png, file, pngRead);
	png_set_sig_bytes(d.png, 8);
	png_set_user_limits(d.png, MAX_IMAGE_SIDE, MAX_IMAGE_SIDE);
	png_read_info(d.png, d.info);

	png_uint_32 width = 0, height = 0;
	int bitDepth = 0, colorType = 0, interlace = 0;
	png_get_IHDR(d.png, d.info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
	if (!checkImageSize(width, height, "LOAD PNG", name))
		return nullptr;

	// Deflate cannot shrink data by more than about 1:1032, so a header whose
	// raw rows could not fit in the file is lying; refuse it before allocating.
	const u64 channels = png_get_channels(d.png, d.info);
	const u64 rawRowBytes = (static_cast<u64>(width) * channels * bitDepth + 7) / 8 + 1;
	if (rawRowBytes * height / 1100 > static_cast<u64>(fileSize))
	{
		logError("LOAD PNG: image data too short for the image size", name);
		return nullptr;
	}

	if (colorType == PNG_COLOR_TYPE_PALETTE)
		png_set_palette_to_rgb(d.png);
	if (bitDepth < 8 && (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA))
		png_set_expand_gray_1_2_4_to_8(d.png);
	const bool transparency = png_get_valid(d.png, d.info, PNG_INFO_tRNS) != 0;
	if (transparency)
		png_set_tRNS_to_alpha(d.png);
	// 16-bit channels are reduced to 8 with rounding (v × 255 / 65535), so
	// that values which are not multiples of 257 land on the nearest level.
	if (bitDepth == 16)
		png_set_scale_16(d.png);
	if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
		png_set_gray_to_rgb(d.png);
	const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || transparency;
	if (alpha) // RGBA bytes become B, G, R, A: a little-endian A8R8G8B8 word
		png_set_bgr(d.png);
	png_set_interlace_handling(d.png);
	png_read_update_info(d.png, d.info);

	const ECOLOR_FORMAT format = alpha ? ECF_A8R8G8B8 : ECF_R8G8B8;

	d.image = new CImage(format, core::dimension2du(width, height));
	u8* pixels = static_cast<u8*>(d.image->lock());
	if (!pixels || png_get_rowbytes(d.png, d.info) != d.image->getPitch())
	{
		logError("LOAD PNG: unexpected row layout", name);
		return nullptr;
	}
	d.rows.reset(new (std::nothrow) png_bytep[height]);
	if (!d.rows)
	{
		logError("LOAD PNG: out of memory", name);
		return nullptr;
	}
	for (png_uint_32 y = 0; y < height; ++y)
		d.rows[y] = pixels + static_cast<size_t>(y) * d.image->getPitch();

	png_read_image(d.png, d.rows.get());

	CImage* result = d.image;
	d.image = nullptr;
	return result;
}

IImageLoader* createImageLoaderPNG()
{
	return new CImageLoaderPNG();
}
} // namespace orv::video
