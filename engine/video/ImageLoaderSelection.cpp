/*
 * Builds the built-in loader and writer lists and, for a given file, hands it to the first loader
 * or writer that accepts it and succeeds. Reading runs the name test over the whole list before
 * any content test, so a file with a misleading name can still be decoded in the second pass, and
 * list order decides between loaders that both accept. The one-argument reader uses a default list
 * built on first call and kept until static destruction, which drops each reference.
 */
#include "engine/video/ImageLoaderSelection.h"

namespace orv::video
{
void createDefaultImageLoaders(core::array<IImageLoader*>& loaders)
{
	loaders.push_back(createImageLoaderBMP());
	loaders.push_back(createImageLoaderJPG());
	loaders.push_back(createImageLoaderTGA());
	loaders.push_back(createImageLoaderPSD());
	loaders.push_back(createImageLoaderPCX());
	loaders.push_back(createImageLoaderPNG());
	loaders.push_back(createImageLoaderWAL());
	loaders.push_back(createImageLoaderPPM());
}

void createDefaultImageWriters(core::array<IImageWriter*>& writers)
{
	writers.push_back(createImageWriterBMP());
	writers.push_back(createImageWriterJPG());
	writers.push_back(createImageWriterTGA());
	writers.push_back(createImageWriterPSD());
	writers.push_back(createImageWriterPCX());
	writers.push_back(createImageWriterPNG());
	writers.push_back(createImageWriterPPM());
}

IImage* createImageFromFile(io::IReadFile* file, const core::array<IImageLoader*>& loaders)
{
	if (!file)
		return nullptr;
	for (IImageLoader* loader : loaders)
	{
		if (!loader->isALoadableFileExtension(file->getFileName()))
			continue;
		// Rewound before each attempt, because a loader that failed may have moved the read
		// position.
		file->seek(0);
		if (IImage* image = loader->loadImage(file))
			return image;
	}
	// A loader already tried by name in the first pass is tried again here if its content test
	// accepts.
	for (IImageLoader* loader : loaders)
	{
		file->seek(0);
		if (!loader->isALoadableFileFormat(file))
			continue;
		file->seek(0);
		if (IImage* image = loader->loadImage(file))
			return image;
	}
	return nullptr;
}

namespace
{
//! The built-in loaders, created on first use and kept for the process.
struct SDefaultLoaders
{
	core::array<IImageLoader*> loaders;
	SDefaultLoaders() { createDefaultImageLoaders(loaders); }
	~SDefaultLoaders()
	{
		for (IImageLoader* loader : loaders)
			loader->drop();
	}
};
} // namespace

IImage* createImageFromFile(io::IReadFile* file)
{
	static const SDefaultLoaders defaults;
	return createImageFromFile(file, defaults.loaders);
}

bool writeImageToFile(IImage* image, io::IWriteFile* file, const core::array<IImageWriter*>& writers, u32 param)
{
	if (!image || !file)
		return false;
	for (IImageWriter* writer : writers)
	{
		// Writers are chosen by name alone; there is no content pass as there is for reading.
		if (!writer->isAWriteableFileExtension(file->getFileName()))
			continue;
		file->seek(0);
		if (writer->writeImage(file, image, param))
			return true;
	}
	return false;
}
} // namespace orv::video
