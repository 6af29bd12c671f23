// Writes baseline JPEG files through libjpeg. The parameter is the quality
// from 1 to 100; 0 selects 75.
#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>

#include "engine/core/ILogger.h"
#include "engine/video/CColorConverter.h"
#include "engine/video/CImageLoaderUtil.h"
#include "engine/video/IImageWriter.h"

namespace orv::video
{
using namespace imageutil;

namespace
{
// Size of the staging buffer that libjpeg fills; each full buffer is written out in one call.
constexpr size_t OUTPUT_BUFFER_SIZE = 64 * 1024;

//! Everything the libjpeg callbacks need, kept on the heap across a longjmp.
struct SJpegEncode
{
	jpeg_compress_struct cinfo;
	jpeg_error_mgr err;
	jpeg_destination_mgr dest;
	std::jmp_buf jump;
	io::IWriteFile* file = nullptr;
	// Set only after jpeg_create_compress, so the destructor never destroys a structure that was
	// never created.
	bool created = false;
	// Records a short write seen by the destination callbacks; writeImage checks it after every
	// scan line and again at the end.
	bool writeFailed = false;
	u8 buffer[OUTPUT_BUFFER_SIZE];
	std::unique_ptr<u8[]> row;

	~SJpegEncode()
	{
		if (created)
			jpeg_destroy_compress(&cinfo);
	}
};

SJpegEncode* encoderOf(j_compress_ptr cinfo)
{
	return static_cast<SJpegEncode*>(cinfo->client_data);
}

// libjpeg's error_exit must not return. After logging, this jumps back to the setjmp in
// writeImage, which returns false and lets the encoder's destructor release libjpeg.
void jpegWriteErrorExit(j_common_ptr cinfo)
{
	char message[JMSG_LENGTH_MAX];
	(*cinfo->err->format_message)(cinfo, message);
	os::Printer::log("JPEG FATAL ERROR", message, ELL_ERROR);
	std::longjmp(static_cast<SJpegEncode*>(cinfo->client_data)->jump, 1);
}

void jpegWriteOutputMessage(j_common_ptr cinfo)
{
	char message[JMSG_LENGTH_MAX];
	(*cinfo->err->format_message)(cinfo, message);
	os::Printer::log("JPEG WARNING", message, ELL_WARNING);
}

void initDestination(j_compress_ptr cinfo)
{
	SJpegEncode* e = encoderOf(cinfo);
	e->dest.next_output_byte = e->buffer;
	e->dest.free_in_buffer = OUTPUT_BUFFER_SIZE;
}

boolean emptyOutputBuffer(j_compress_ptr cinfo)
{
	SJpegEncode* e = encoderOf(cinfo);
	// A failed write is only recorded. The buffer is reset and TRUE is returned, so compression
	// continues until writeImage sees the flag.
	if (!writeExactly(e->file, e->buffer, OUTPUT_BUFFER_SIZE))
		e->writeFailed = true;
	e->dest.next_output_byte = e->buffer;
	e->dest.free_in_buffer = OUTPUT_BUFFER_SIZE;
	return TRUE;
}

void termDestination(j_compress_ptr cinfo)
{
	SJpegEncode* e = encoderOf(cinfo);
	// Only the filled part is written: with 1000 bytes free, 65536 - 1000 = 64536 bytes go out.
	const size_t used = OUTPUT_BUFFER_SIZE - e->dest.free_in_buffer;
	if (!writeExactly(e->file, e->buffer, static_cast<s64>(used)))
		e->writeFailed = true;
}
} // namespace

class CImageWriterJPG : public IImageWriter
{
public:
	bool isAWriteableFileExtension(const c8* fileName) const override
	{
		return nameContains(fileName, ".jpg") || nameContains(fileName, ".jpeg");
	}

	bool writeImage(io::IWriteFile* file, IImage* image, u32 param) const override
	{
		if (!file || !image || !image->lock())
			return false;
		const u32 width = image->getDimension().Width, height = image->getDimension().Height;
		// libjpeg cannot encode a side above 65500, and an empty image is refused here.
		if (width == 0 || height == 0 || width > 65500 || height > 65500)
		{
			logError("JPEG writer: image size not representable", file->getFileName());
			return false;
		}

		const std::unique_ptr<SJpegEncode> encode(new (std::nothrow) SJpegEncode());
		if (!encode)
			return false;
		SJpegEncode& e = *encode;
		e.file = file;
		e.row.reset(new (std::nothrow) u8[static_cast<size_t>(width) * 3]);
		if (!e.row)
			return false;

		// The error manager is hooked in after the zeroing and before jpeg_create_compress, which
		// needs cinfo.err to be set.
		std::memset(&e.cinfo, 0, sizeof(e.cinfo));
		e.cinfo.err = jpeg_std_error(&e.err);
		e.err.error_exit = jpegWriteErrorExit;
		e.err.output_message = jpegWriteOutputMessage;
		e.cinfo.client_data = &e;
		// Control arrives here a second time through the longjmp from jpegWriteErrorExit.
		if (setjmp(e.jump))
		{
			logError("JPEG writer: could not write", file->getFileName());
			return false;
		}
		jpeg_create_compress(&e.cinfo);
		e.created = true;
		// The destination callbacks and the error handler find the encoder through client_data, so
		// it must point at e.
		e.cinfo.client_data = &e;
		e.dest.init_destination = initDestination;
		e.dest.empty_output_buffer = emptyOutputBuffer;
		e.dest.term_destination = termDestination;
		e.cinfo.dest = &e.dest;

		e.cinfo.image_width = width;
		e.cinfo.image_height = height;
		e.cinfo.input_components = 3;
		e.cinfo.in_color_space = JCS_RGB;
		jpeg_set_defaults(&e.cinfo);
		// 0 selects 75 and values above 100 are capped: 250 gives 100, and 60 stays 60.
		const int quality = param == 0 ? 75 : static_cast<int>(param > 100 ? 100 : param);
		jpeg_set_quality(&e.cinfo, quality, TRUE);
		jpeg_start_compress(&e.cinfo, TRUE);

		const u8* pixels = static_cast<const u8*>(image->lock());
		// next_scanline advances with each jpeg_write_scanlines call, and a recorded write failure
		// ends the loop early.
		while (e.cinfo.next_scanline < height && !e.writeFailed)
		{
			const u8* src = pixels + static_cast<size_t>(e.cinfo.next_scanline) * image->getPitch();
			CColorConverter::convert_viaFormat(src, image->getColorFormat(), static_cast<s32>(width), e.row.get(),
			                                   ECF_R8G8B8);
			JSAMPROW row = e.row.get();
			jpeg_write_scanlines(&e.cinfo, &row, 1);
		}
		if (e.writeFailed)
		{
			logError("JPEG writer: could not write", file->getFileName());
			return false;
		}
		// Finishing passes the remaining bytes to termDestination, which can still set
		// writeFailed.
		jpeg_finish_compress(&e.cinfo);
		return !e.writeFailed;
	}
};

IImageWriter* createImageWriterJPG()
{
	return new CImageWriterJPG();
}
} // namespace orv::video
