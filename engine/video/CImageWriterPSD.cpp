// PSD output is not supported; the writer exists so that ".psd" names get a
// clear message instead of silently falling through.
#include "engine/core/ILogger.h"
#include "engine/video/CImageLoaderUtil.h"
#include "engine/video/IImageWriter.h"

namespace orv::video
{
class CImageWriterPSD : public IImageWriter
{
public:
	bool isAWriteableFileExtension(const c8* fileName) const override
	{
		return imageutil::nameContains(fileName, ".psd");
	}

	bool writeImage(io::IWriteFile* file, IImage* image, u32 param) const override
	{
		os::Printer::log("PSD writer not yet implemented. Image not written.", ELL_WARNING);
		return false;
	}
};

IImageWriter* createImageWriterPSD()
{
	return new CImageWriterPSD();
}
} // namespace orv::video
