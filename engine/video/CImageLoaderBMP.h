// Windows bitmaps: 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed, RLE8,
// RLE4 and 16/32-bit bit-field masks; bottom-up and top-down rows.
#pragma once

#include "engine/video/IImageLoader.h"

namespace orv::video
{
class CImageLoaderBMP : public IImageLoader
{
public:
	//! Names containing ".bmp".
	bool isALoadableFileExtension(const c8* fileName) const override;
	//! Files starting with "BM".
	bool isALoadableFileFormat(io::IReadFile* file) const override;
	IImage* loadImage(io::IReadFile* file) const override;

	//! Expands RLE8 (nibbles = false) or RLE4 data into a bitmap of height rows
	//! of rowStride bytes each, already zeroed. Stops at the end of either
	//! buffer or at the end-of-bitmap code.
	static void decompressRLE(const u8* in, size_t inSize, u8* out, size_t rowStride, size_t height,
	                          bool nibbles);
};
} // namespace orv::video
