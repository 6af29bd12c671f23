/*
 * Holds a pixel image in one of four colour formats, in either its own memory or memory supplied
 * by the caller. Every constructor goes through initData, which fixes the format, size, masks and
 * pitch and allocates when asked. Pixel access and fill work on Data directly, copies between
 * images go through blitImage, and scaled copies go through CColorConverter. An image whose byte
 * counts do not fit 32 bits, or whose memory could not be allocated, ends up 0 × 0 with null Data,
 * and the pixel methods return early on that.
 */
#include "engine/video/CImage.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/ILogger.h"
#include "engine/video/CColorConverter.h"
#include "engine/video/CImageBlit.h"
#include "engine/video/orvImageMemory.h"

namespace orv::video
{
CImage::CImage(ECOLOR_FORMAT format, const core::dimension2du& size)
{
	initData(format, size, true);
}

CImage::CImage(ECOLOR_FORMAT format, const core::dimension2du& size, void* data, bool useForeignMemory,
               bool deleteMemory)
{
	// For foreign memory, initData sets format and size without allocating, then Data adopts the
	// caller's pointer and DeleteMemory decides whether the destructor frees it; a null pointer
	// gives a 0 × 0 image.
	if (useForeignMemory)
	{
		initData(format, size, false);
		Data = static_cast<u8*>(data);
		DeleteMemory = deleteMemory;
		if (!Data)
			initData(format, core::dimension2du(0, 0), false);
	}
	else
	{
		initData(format, size, true);
		// Otherwise the image allocates its own memory and copies getImageDataSizeInBytes() bytes
		// from data, but only when both pointers exist.
		if (Data && data)
			std::memcpy(Data, data, getImageDataSizeInBytes());
	}
}

CImage::CImage(ECOLOR_FORMAT format, IImage* imageToCopy)
{
	if (!imageToCopy)
	{
		initData(format, core::dimension2du(0, 0), false);
		return;
	}
	initData(format, imageToCopy->getDimension(), true);
	// The image takes the source's size, and the blit converts the source's pixels into this
	// image's format.
	blitImage(EBO_TEXTURE, this, nullptr, nullptr, imageToCopy, nullptr, 0);
}

CImage::CImage(IImage* imageToCopy, const core::position2di& pos, const core::dimension2du& size)
{
	if (!imageToCopy)
	{
		initData(ECF_A8R8G8B8, core::dimension2du(0, 0), false);
		return;
	}
	initData(imageToCopy->getColorFormat(), size, true);
	if (!Data)
		return;
	// The image is zeroed first, so any part of it the blit does not write stays zero.
	std::memset(Data, 0, getImageDataSizeInBytes());
	const core::position2di origin(0, 0);
	// The source rectangle runs from pos to pos plus size; the sums are taken in 64 bits before
	// being narrowed to s32.
	const core::recti sourceRect(pos.X, pos.Y, static_cast<s32>(pos.X + static_cast<s64>(size.Width)),
	                             static_cast<s32>(pos.Y + static_cast<s64>(size.Height)));
	blitImage(EBO_TEXTURE, this, nullptr, &origin, imageToCopy, &sourceRect, 0);
}

CImage::~CImage()
{
	if (DeleteMemory)
		freeImageMemory(Data, MappedBytes);
}

void CImage::initData(ECOLOR_FORMAT format, const core::dimension2du& size, bool allocate)
{
	// An unknown format falls back to A8R8G8B8 before the masks and sizes are derived from it.
	Format = isValidColorFormat(format) ? format : ECF_A8R8G8B8;
	Size = size;
	BitsPerPixel = getBitsPerPixelFromFormat(Format);
	BytesPerPixel = BitsPerPixel / 8;
	DeleteMemory = true;
	MappedBytes = 0;
	Data = nullptr;

	switch (Format)
	{
	case ECF_A1R5G5B5:
		RedMask = 0x1F << 10;
		GreenMask = 0x1F << 5;
		BlueMask = 0x1F;
		AlphaMask = 0x1 << 15;
		break;
	case ECF_R5G6B5:
		RedMask = 0x1F << 11;
		GreenMask = 0x3F << 5;
		BlueMask = 0x1F;
		AlphaMask = 0;
		break;
	case ECF_R8G8B8:
		RedMask = 0x00FF0000;
		GreenMask = 0x0000FF00;
		BlueMask = 0x000000FF;
		AlphaMask = 0;
		break;
	case ECF_A8R8G8B8:
		RedMask = 0x00FF0000;
		GreenMask = 0x0000FF00;
		BlueMask = 0x000000FF;
		AlphaMask = 0xFF000000;
		break;
	}

	// Sizes whose byte count does not fit 32 bits cannot be described by the
	// interface (data size and pitch are u32), so they become empty images.
	const u64 bytes = static_cast<u64>(Size.Width) * Size.Height * BytesPerPixel;
	// The row check matters for a 0-height image: width 2^31 at 4 bytes per pixel gives 0 total
	// bytes but a pitch past 32 bits. A 70000 × 70000 image at 4 bytes, about 19.6e9 bytes, fails
	// the first test.
	if (bytes > 0xFFFFFFFFu || static_cast<u64>(Size.Width) * BytesPerPixel > 0xFFFFFFFFu)
	{
		os::Printer::log("Image too large to be created.", ELL_ERROR);
		Size = core::dimension2du(0, 0);
	}
	Pitch = BytesPerPixel * Size.Width;

	if (allocate)
	{
		const size_t n = static_cast<size_t>(Pitch) * Size.Height;
		Data = allocateImageMemory(n, MappedBytes);
		// A failed allocation leaves a 0 × 0 image with null Data, never a size without memory
		// behind it.
		if (!Data)
		{
			os::Printer::log("Out of memory creating an image.", ELL_ERROR);
			Size = core::dimension2du(0, 0);
			Pitch = 0;
		}
	}
}

SColor CImage::getPixel(u32 x, u32 y) const
{
	if (x >= Size.Width || y >= Size.Height || !Data)
		return SColor(0);
	// Offsets are computed in size_t, so y × Pitch cannot wrap at 32 bits.
	const u8* p = Data + static_cast<size_t>(y) * Pitch + static_cast<size_t>(x) * BytesPerPixel;
	switch (Format)
	{
	case ECF_A1R5G5B5:
	{
		u16 c;
		std::memcpy(&c, p, 2);
		return SColor(A1R5G5B5toA8R8G8B8(c));
	}
	case ECF_R5G6B5:
	{
		u16 c;
		std::memcpy(&c, p, 2);
		return SColor(R5G6B5toA8R8G8B8(c));
	}
	case ECF_R8G8B8:
		return SColor(0xFF, p[0], p[1], p[2]);
	case ECF_A8R8G8B8:
	{
		u32 c;
		std::memcpy(&c, p, 4);
		return SColor(c);
	}
	}
	return SColor(0);
}

void CImage::setPixel(u32 x, u32 y, const SColor& color)
{
	if (x >= Size.Width || y >= Size.Height || !Data)
		return;
	u8* p = Data + static_cast<size_t>(y) * Pitch + static_cast<size_t>(x) * BytesPerPixel;
	switch (Format)
	{
	case ECF_A1R5G5B5:
	{
		const u16 c = A8R8G8B8toA1R5G5B5(color.color);
		std::memcpy(p, &c, 2);
		break;
	}
	case ECF_R5G6B5:
	{
		const u16 c = A8R8G8B8toR5G6B5(color.color);
		std::memcpy(p, &c, 2);
		break;
	}
	case ECF_R8G8B8:
		p[0] = static_cast<u8>(color.getRed());
		p[1] = static_cast<u8>(color.getGreen());
		p[2] = static_cast<u8>(color.getBlue());
		break;
	case ECF_A8R8G8B8:
		std::memcpy(p, &color.color, 4);
		break;
	}
}

void CImage::copyToScaling(void* target, u32 width, u32 height, ECOLOR_FORMAT format, u32 pitch)
{
	if (!target || !width || !height || !Data || !isValidColorFormat(format))
		return;
	const u32 bpp = getBitsPerPixelFromFormat(format) / 8;
	// A pitch of 0 means rows are packed at width × bytes per pixel.
	if (pitch == 0)
		pitch = width * bpp;

	u8* dst = static_cast<u8*>(target);
	// Same format and size need no conversion: one memcpy when the pitches match, otherwise one
	// memcpy per row of width × bpp bytes, so the target's row padding is left alone.
	if (Format == format && Size.Width == width && Size.Height == height)
	{
		if (pitch == Pitch)
		{
			std::memcpy(dst, Data, static_cast<size_t>(Pitch) * height);
			return;
		}
		for (u32 y = 0; y < height; ++y)
			std::memcpy(dst + static_cast<size_t>(y) * pitch, Data + static_cast<size_t>(y) * Pitch,
			            static_cast<size_t>(width) * bpp);
		return;
	}

	if (Size.Width == 0 || Size.Height == 0)
		return;
	// Nearest neighbour: the source position advances by the size ratio and is
	// truncated to a whole pixel.
	const f32 sourceXStep = static_cast<f32>(Size.Width) / static_cast<f32>(width);
	// Example: scaling 4 source columns to 3 gives a step of 1.333, so target columns 0, 1 and 2
	// read source columns 0, 1 (from 1.333) and 2 (from 2.667).
	const f32 sourceYStep = static_cast<f32>(Size.Height) / static_cast<f32>(height);
	f32 sy = 0.0f;
	for (u32 y = 0; y < height; ++y, sy += sourceYStep)
	{
		// min stops float rounding of the running sum from reaching Size and reading past the last
		// row or column.
		const u32 syi = std::min(static_cast<u32>(sy), Size.Height - 1);
		const u8* srow = Data + static_cast<size_t>(syi) * Pitch;
		u8* drow = dst + static_cast<size_t>(y) * pitch;
		f32 sx = 0.0f;
		for (u32 x = 0; x < width; ++x, sx += sourceXStep)
		{
			const u32 sxi = std::min(static_cast<u32>(sx), Size.Width - 1);
			// Each pixel is converted on its own with a count of 1, which also covers a target in
			// a different format.
			CColorConverter::convert_viaFormat(srow + static_cast<size_t>(sxi) * BytesPerPixel, Format, 1,
			                                   drow + static_cast<size_t>(x) * bpp, format);
		}
	}
}

void CImage::copyToScaling(IImage* target)
{
	if (!target || target == this)
		return;
	const core::dimension2du& targetSize = target->getDimension();
	if (targetSize == Size)
	{
		copyTo(target);
		return;
	}
	// If lock() returns null, the null check in the pointer overload stops the copy.
	copyToScaling(target->lock(), targetSize.Width, targetSize.Height, target->getColorFormat(),
	              target->getPitch());
}

void CImage::copyTo(IImage* target, const core::position2di& pos)
{
	blitImage(EBO_TEXTURE, target, nullptr, &pos, this, nullptr, 0);
}

void CImage::copyTo(IImage* target, const core::position2di& pos, const core::recti& sourceRect,
                    const core::recti* clipRect)
{
	blitImage(EBO_TEXTURE, target, clipRect, &pos, this, &sourceRect, 0);
}

void CImage::copyToWithAlpha(IImage* target, const core::position2di& pos, const core::recti& sourceRect,
                             const SColor& color, const core::recti* clipRect)
{
	// A colour of 0xFFFFFFFF picks EBO_TEXTURE_ALPHA_BLEND; any other colour picks
	// EBO_TEXTURE_ALPHA_COLOR_BLEND and is passed on to the blit.
	blitImage(color.color == 0xFFFFFFFFu ? EBO_TEXTURE_ALPHA_BLEND : EBO_TEXTURE_ALPHA_COLOR_BLEND, target,
	          clipRect, &pos, this, &sourceRect, color.color);
}

void CImage::fill(const SColor& color)
{
	if (!Data)
		return;
	const size_t bytes = static_cast<size_t>(Pitch) * Size.Height;
	switch (Format)
	{
	case ECF_A1R5G5B5:
	case ECF_R5G6B5:
	{
		// Two pixels per 32-bit word; an odd last pixel gets its own store.
		const u32 c16 = Format == ECF_A1R5G5B5 ? A8R8G8B8toA1R5G5B5(color.color) : A8R8G8B8toR5G6B5(color.color);
		// Both halves of pair hold the same pixel, so its first two bytes are one pixel whatever
		// the byte order. A 3 × 1 image of 6 bytes gets one 4-byte store and one 2-byte store.
		const u32 pair = c16 | (c16 << 16);
		size_t i = 0;
		for (; i + 4 <= bytes; i += 4)
			std::memcpy(Data + i, &pair, 4);
		if (i < bytes)
			std::memcpy(Data + i, &pair, 2);
		break;
	}
	case ECF_R8G8B8:
	{
		const u8 rgb[3] = {static_cast<u8>(color.getRed()), static_cast<u8>(color.getGreen()),
		                   static_cast<u8>(color.getBlue())};
		// bytes is Pitch × Height and Pitch is 3 × Width, so every 3-byte step stays inside the
		// buffer.
		for (size_t i = 0; i < bytes; i += 3)
			std::memcpy(Data + i, rgb, 3);
		break;
	}
	case ECF_A8R8G8B8:
		for (size_t i = 0; i < bytes; i += 4)
			std::memcpy(Data + i, &color.color, 4);
		break;
	}
}
} // namespace orv::video
