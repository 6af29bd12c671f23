/*
 * Holds the null driver's texture as one image: a converted copy of the source or the source
 * itself when shared, and every size, format, pitch and lock call reads that image.
 */
#include "engine/video/CSoftwareTexture.h"

#include "engine/video/CImage.h"

namespace orv::video
{
CSoftwareTexture::CSoftwareTexture(IImage* image, const c8* name, bool shareImage) : ITexture(name)
{
	if (image)
	{
		OriginalSize = image->getDimension();
		if (shareImage)
		{
			Image = image;
			Image->grab();
		}
		else
			Image = new CImage(image->getColorFormat(), image);
	}
	else
	{
		// A null source still gets a 0 × 0 ARGB image, so every method can use Image.
		Image = new CImage(ECF_A8R8G8B8, core::dimension2du(0, 0));
	}
}

CSoftwareTexture::~CSoftwareTexture()
{
	Image->drop();
}

void* CSoftwareTexture::lock(bool readOnly)
{
	(void)readOnly;
	// A zero-pixel image locks to null.
	if (Image->getImageDataSizeInPixels() == 0)
		return nullptr;
	return Image->lock();
}

const core::dimension2du& CSoftwareTexture::getSize() const
{
	return Image->getDimension();
}

ECOLOR_FORMAT CSoftwareTexture::getColorFormat() const
{
	return Image->getColorFormat();
}

u32 CSoftwareTexture::getPitch() const
{
	return Image->getPitch();
}
} // namespace orv::video
