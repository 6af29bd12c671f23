// PNG through libpng: every colour type and bit depth, interlaced or not,
// decoded to R8G8B8 (no alpha) or A8R8G8B8 (alpha channel or transparency chunk).
#pragma once

#include "engine/video/IImageLoader.h"

namespace orv::video
{
class CImageLoaderPNG : public IImageLoader
{
public:
	//! Names whose text from the last "." is ".png" or ".PNG".
	bool isALoadableFileExtension(const c8* fileName) const override;
	//! Files starting with the 8-byte PNG signature.
	bool isALoadableFileFormat(io::IReadFile* file) const override;
	IImage* loadImage(io::IReadFile* file) const override;
};
} // namespace orv::video
