// Image file writers. The video driver keeps a list of them and uses the
// first one that accepts the target file's name and succeeds.
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/io/IWriteFile.h"
#include "engine/video/IImage.h"

namespace orv::video
{
class IImageWriter : public virtual IReferenceCounted
{
public:
	//! True when the file name asks for this writer's format.
	virtual bool isAWriteableFileExtension(const c8* fileName) const = 0;
	//! Writes the image; param is format-specific (JPEG: quality 1 to 100,
	//! 0 for the default). True on success.
	virtual bool writeImage(io::IWriteFile* file, IImage* image, u32 param = 0) const = 0;
};

IImageWriter* createImageWriterBMP();
IImageWriter* createImageWriterJPG();
IImageWriter* createImageWriterTGA();
IImageWriter* createImageWriterPSD();
IImageWriter* createImageWriterPCX();
IImageWriter* createImageWriterPNG();
IImageWriter* createImageWriterPPM();
} // namespace orv::video
