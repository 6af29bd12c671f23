// Truevision TGA: uncompressed (type 2) and run-length encoded (type 10) true
// colour at 16, 24 and 32 bits, bottom-up or top-down.
#pragma once

#include "engine/video/IImageLoader.h"

namespace orv::video
{
class CImageLoaderTGA : public IImageLoader
{
public:
	//! Names containing ".tga" or ".TGA".
	bool isALoadableFileExtension(const c8* fileName) const override;
	//! Files ending in the 26-byte footer whose signature is "TRUEVISION-XFILE.".
	bool isALoadableFileFormat(io::IReadFile* file) const override;
	IImage* loadImage(io::IReadFile* file) const override;

	//! Expands run-length packets from in into exactly outSize bytes of
	//! bytesPerPixel-byte pixels. Returns the number of input bytes used, or -1
	//! when the input ends first.
	static s64 decompressRLE(const u8* in, size_t inSize, u8* out, size_t outSize, u32 bytesPerPixel);
};
} // namespace orv::video
