// The null driver's texture: a copy of the image it was made from, in the
// same format and size, locked by handing out the copy's pixels.
#pragma once

#include "engine/video/IImage.h"
#include "engine/video/ITexture.h"

namespace orv::video
{
class CSoftwareTexture : public ITexture
{
public:
	//! Keeps a copy of the image, or with shareImage the image itself (for an
	//! image nobody else will change). A null image gives an empty 0 × 0
	//! texture.
	CSoftwareTexture(IImage* image, const c8* name, bool shareImage = false);
	~CSoftwareTexture() override;

	void* lock(bool readOnly = false) override;
	void unlock() override {}
	const core::dimension2du& getOriginalSize() const override { return OriginalSize; }
	const core::dimension2du& getSize() const override;
	EDRIVER_TYPE getDriverType() const override { return EDT_NULL; }
	ECOLOR_FORMAT getColorFormat() const override;
	u32 getPitch() const override;

	//! The kept copy (no reference for the caller).
	IImage* getImage() const { return Image; }

private:
	IImage* Image = nullptr;
	core::dimension2du OriginalSize;
};
} // namespace orv::video
