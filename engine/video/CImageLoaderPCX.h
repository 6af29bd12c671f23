// ZSoft PCX: 1-bit (one or four planes), 4-bit, 8-bit paletted, 24-bit and
// 32-bit (8 bits in three or four planes), run-length encoded or raw.
#pragma once

#include "engine/video/IImageLoader.h"

namespace orv::video
{
class CImageLoaderPCX : public IImageLoader
{
public:
	//! Names containing ".pcx" or ".PCX".
	bool isALoadableFileExtension(const c8* fileName) const override;
	//! Files whose first byte is 0x0A.
	bool isALoadableFileFormat(io::IReadFile* file) const override;
	IImage* loadImage(io::IReadFile* file) const override;
};
} // namespace orv::video
