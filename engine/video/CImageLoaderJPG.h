// JPEG through libjpeg: baseline, progressive and greyscale files, decoded to
// R8G8B8 straight into the image rows.
#pragma once

#include "engine/video/IImageLoader.h"

namespace orv::video
{
class CImageLoaderJPG : public IImageLoader
{
public:
	//! Names containing ".jpg".
	bool isALoadableFileExtension(const c8* fileName) const override;
	//! Files whose bytes 6 to 9 are "JFIF".
	bool isALoadableFileFormat(io::IReadFile* file) const override;
	IImage* loadImage(io::IReadFile* file) const override;
};
} // namespace orv::video
