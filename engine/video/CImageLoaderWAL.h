// Quake 2 style WAL textures: 8-bit indexed pixels of the first mip level.
// The file holds no palette (the game supplies it), so the indices are shown
// as grey levels; an external palette can be set on the loader.
#pragma once

#include "engine/video/IImageLoader.h"

namespace orv::video
{
class CImageLoaderWAL : public IImageLoader
{
public:
	CImageLoaderWAL();

	//! Names containing ".wal".
	bool isALoadableFileExtension(const c8* fileName) const override;
	//! WAL files carry no signature, so content never identifies them.
	bool isALoadableFileFormat(io::IReadFile* file) const override { return false; }
	IImage* loadImage(io::IReadFile* file) const override;

	//! 256 entries of red, green, blue bytes used for the indices.
	void setPalette(const u8 palette[768]);

private:
	u8 Palette[768];
};
} // namespace orv::video
