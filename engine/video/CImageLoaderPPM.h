// Portable any-maps: bitmaps (P1, P4), grey maps (P2, P5) and pix maps (P3,
// P6), text or binary, any maximum value up to 65535, decoded to R8G8B8.
#pragma once

#include "engine/video/IImageLoader.h"

namespace orv::video
{
class CImageLoaderPPM : public IImageLoader
{
public:
	//! Names containing ".ppm", ".pgm" or ".pbm".
	bool isALoadableFileExtension(const c8* fileName) const override;
	//! Files starting with "P" and a digit from 1 to 6.
	bool isALoadableFileFormat(io::IReadFile* file) const override;
	IImage* loadImage(io::IReadFile* file) const override;
};
} // namespace orv::video
