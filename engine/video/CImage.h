// The engine's image: a block of pixels in one of the colour formats, rows top
// to bottom without padding.
#pragma once

#include "engine/video/IImage.h"

namespace orv::video
{
class CImage : public IImage
{
public:
	//! An image of the format and size; the pixel contents are undefined.
	CImage(ECOLOR_FORMAT format, const core::dimension2du& size);

	//! An image over raw pixel data. With useForeignMemory the image keeps the
	//! pointer and frees it (delete[] of u8) only when deleteMemory is set;
	//! otherwise the data is copied and the caller keeps its block.
	CImage(ECOLOR_FORMAT format, const core::dimension2du& size, void* data, bool useForeignMemory = true,
	       bool deleteMemory = true);

	//! A copy of another image converted into the format (same size).
	CImage(ECOLOR_FORMAT format, IImage* imageToCopy);

	//! A copy of the rectangle at pos of the given size from another image, in
	//! that image's format. Parts outside the other image are left black.
	CImage(IImage* imageToCopy, const core::position2di& pos, const core::dimension2du& size);

	~CImage() override;

	void* lock() override { return Data; }
	void unlock() override {}

	const core::dimension2du& getDimension() const override { return Size; }
	u32 getBitsPerPixel() const override { return BitsPerPixel; }
	u32 getBytesPerPixel() const override { return BytesPerPixel; }
	u32 getImageDataSizeInBytes() const override { return Pitch * Size.Height; }
	u32 getImageDataSizeInPixels() const override { return Size.Width * Size.Height; }

	SColor getPixel(u32 x, u32 y) const override;
	void setPixel(u32 x, u32 y, const SColor& color) override;

	ECOLOR_FORMAT getColorFormat() const override { return Format; }
	u32 getRedMask() const override { return RedMask; }
	u32 getGreenMask() const override { return GreenMask; }
	u32 getBlueMask() const override { return BlueMask; }
	u32 getAlphaMask() const override { return AlphaMask; }
	u32 getPitch() const override { return Pitch; }

	void copyToScaling(IImage* target) override;
	void copyToScaling(void* target, u32 width, u32 height, ECOLOR_FORMAT format = ECF_A8R8G8B8,
	                   u32 pitch = 0) override;
	void copyTo(IImage* target, const core::position2di& pos, const core::recti& sourceRect,
	            const core::recti* clipRect = nullptr) override;
	void copyTo(IImage* target, const core::position2di& pos = core::position2di(0, 0)) override;
	void copyToWithAlpha(IImage* target, const core::position2di& pos, const core::recti& sourceRect,
	                     const SColor& color, const core::recti* clipRect = nullptr) override;

	void fill(const SColor& color) override;

private:
	//! Sets the format, the size and the derived values, and allocates the
	//! pixels (an image that cannot be allocated becomes 0 × 0).
	void initData(ECOLOR_FORMAT format, const core::dimension2du& size, bool allocate);

	u8* Data = nullptr;
	core::dimension2du Size;
	u32 BitsPerPixel = 0;
	u32 BytesPerPixel = 0;
	u32 Pitch = 0;
	ECOLOR_FORMAT Format = ECF_A8R8G8B8;
	bool DeleteMemory = true;
	//! Bytes mapped for the pixels by allocateImageMemory (0: ordinary heap).
	size_t MappedBytes = 0;

	u32 RedMask = 0;
	u32 GreenMask = 0;
	u32 BlueMask = 0;
	u32 AlphaMask = 0;
};
} // namespace orv::video
