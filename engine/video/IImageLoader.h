// Image file readers. The video driver keeps a list of them and picks one by
// the file's name first and by its content second. A loader keeps no state
// between calls: documents have their textures decoded by several threads at
// once, each with its own file.
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/io/IReadFile.h"
#include "engine/video/IImage.h"

namespace orv::video
{
class IImageLoader : public virtual IReferenceCounted
{
public:
	//! True when the file name looks like this loader's format.
	virtual bool isALoadableFileExtension(const c8* fileName) const = 0;
	//! True when the content looks like this loader's format. The file is
	//! positioned at 0; the check may move the position.
	virtual bool isALoadableFileFormat(io::IReadFile* file) const = 0;
	//! Decodes the file from its current position (0); a new image or null
	//! after logging why.
	virtual IImage* loadImage(io::IReadFile* file) const = 0;
};

IImageLoader* createImageLoaderBMP();
IImageLoader* createImageLoaderJPG();
IImageLoader* createImageLoaderTGA();
IImageLoader* createImageLoaderPSD();
IImageLoader* createImageLoaderPCX();
IImageLoader* createImageLoaderPNG();
IImageLoader* createImageLoaderWAL();
IImageLoader* createImageLoaderPPM();
} // namespace orv::video
