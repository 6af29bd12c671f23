// An in-memory pixel buffer: what image files decode into, what textures are
// built from and what screenshots are read into. Rows are stored top to bottom
// without padding (pitch = width × bytes per pixel).
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/core/SColor.h"
#include "engine/core/dimension2d.h"
#include "engine/core/position2d.h"
#include "engine/core/rect.h"
#include "engine/video/EColorFormat.h"

namespace orv::video
{
class IImage : public virtual IReferenceCounted
{
public:
	//! The pixel data; stays valid as long as the image lives.
	virtual void* lock() = 0;
	//! Does nothing; kept so that code written for textures reads the same.
	virtual void unlock() = 0;

	virtual const core::dimension2du& getDimension() const = 0;
	virtual u32 getBitsPerPixel() const = 0;
	virtual u32 getBytesPerPixel() const = 0;
	//! pitch × height.
	virtual u32 getImageDataSizeInBytes() const = 0;
	//! width × height.
	virtual u32 getImageDataSizeInPixels() const = 0;

	//! The pixel as 32-bit ARGB; 0 outside the image.
	virtual SColor getPixel(u32 x, u32 y) const = 0;
	//! Converts the colour to the image's format; does nothing outside the image.
	virtual void setPixel(u32 x, u32 y, const SColor& color) = 0;

	virtual ECOLOR_FORMAT getColorFormat() const = 0;
	virtual u32 getRedMask() const = 0;
	virtual u32 getGreenMask() const = 0;
	virtual u32 getBlueMask() const = 0;
	virtual u32 getAlphaMask() const = 0;
	//! Bytes per row.
	virtual u32 getPitch() const = 0;

	//! Copies the whole image into target, scaled to the target's size by
	//! nearest-neighbour sampling and converted to its format.
	virtual void copyToScaling(IImage* target) = 0;
	//! The same into raw memory of the given size, format and pitch (0 means
	//! width × bytes per pixel of the format).
	virtual void copyToScaling(void* target, u32 width, u32 height, ECOLOR_FORMAT format = ECF_A8R8G8B8,
	                           u32 pitch = 0) = 0;

	//! Copies sourceRect of this image to pos in target, converting the format;
	//! clipped against the target and, when given, clipRect.
	virtual void copyTo(IImage* target, const core::position2di& pos, const core::recti& sourceRect,
	                    const core::recti* clipRect = nullptr) = 0;
	//! Copies the whole image to pos in target.
	virtual void copyTo(IImage* target, const core::position2di& pos = core::position2di(0, 0)) = 0;
	//! Blends sourceRect of this image over target by its alpha, first multiplied
	//! by color unless that is opaque white.
	virtual void copyToWithAlpha(IImage* target, const core::position2di& pos, const core::recti& sourceRect,
	                             const SColor& color, const core::recti* clipRect = nullptr) = 0;

	//! Sets every pixel to the colour, converted to the image's format.
	virtual void fill(const SColor& color) = 0;
};
} // namespace orv::video
