// Photoshop PSD: the merged image of 8-bit RGB (with optional alpha) and
// greyscale documents, raw or PackBits-compressed, to A8R8G8B8.
#pragma once

#include "engine/video/IImageLoader.h"

namespace orv::video
{
class CImageLoaderPSD : public IImageLoader
{
public:
	//! Names containing ".psd".
	bool isALoadableFileExtension(const c8* fileName) const override;
	//! Files starting with the "8BPS" signature.
	bool isALoadableFileFormat(io::IReadFile* file) const override;
	IImage* loadImage(io::IReadFile* file) const override;
};
} // namespace orv::video
