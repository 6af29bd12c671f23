#include "engine/video/CImageLoaderJPG.h"

// jpeglib.h needs size_t and FILE declared first.
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>

#include "engine/core/ILogger.h"
#include "engine/video/CImage.h"
#include "engine/video/CImageLoaderUtil.h"

namespace orv::video
{
using namespace imageutil;

namespace
{
//! libjpeg's error manager extended by a jump target and an end-of-data flag.
struct SJpegError
{
	jpeg_error_mgr pub;
	std::jmp_buf jump;
	bool prematureEnd;
};

// The default handler calls exit(); ours logs and jumps back to the loader.
void jpegErrorExit(j_common_ptr cinfo)
{
	char message[JMSG_LENGTH_MAX];
	(*cinfo->err->format_message)(cinfo, message);
	os::Printer::log("JPEG FATAL ERROR", message, ELL_ERROR);
	std::longjmp(reinterpret_cast<SJpegError*>(cinfo->err)->jump, 1);
}

// Warnings go to the log instead of stderr; a premature end of data is noted
// so that a truncated file is refused rather than shown half grey.
void jpegEmitMessage(j_common_ptr cinfo, int level)
{
	if (level >= 0)
		return; // trace messages
	auto* err = reinterpret_cast<SJpegError*>(cinfo->err);
	if (err->pub.msg_code == JWRN_JPEG_EOF)
		err->prematureEnd = true;
	++err->pub.num_warnings;
	char message[JMSG_LENGTH_MAX];
	(*cinfo->err->format_message)(cinfo, message);
	os::Printer::log("JPEG WARNING", message, ELL_WARNING);
}

void jpegOutputMessage(j_common_ptr cinfo)
{
	char message[JMSG_LENGTH_MAX];
	(*cinfo->err->format_message)(cinfo, message);
	os::Printer::log("JPEG", message, ELL_INFORMATION);
}

//! State kept on the heap so that it is intact after a longjmp.
struct SJpegDecode
{
	jpeg_decompress_struct cinfo;
	SJpegError err;
	bool created = false;
	std::unique_ptr<u8[]> input;
	CImage* image = nullptr;

	~SJpegDecode()
	{
		if (created)
			jpeg_destroy_decompress(&cinfo);
		if (image)
			image->drop();
	}
};
} // namespace

bool CImageLoaderJPG::isALoadableFileExtension(const c8* fileName) const
{
	return nameContains(fileName, ".jpg");
}

bool CImageLoaderJPG::isALoadableFileFormat(io::IReadFile* file) const
{
	u8 head[10];
	return file && file->read(head, 10) == 10 && std::memcmp(head + 6, "JFIF", 4) == 0;
}

IImage* CImageLoaderJPG::loadImage(io::IReadFile* file) const
{
	if (!file)
		return nullptr;
	const c8* name = file->getFileName();

	const std::unique_ptr<SJpegDecode> decode(new SJpegDecode());
	SJpegDecode& d = *decode;

	const s64 size = bytesLeft(file);
	if (size < 4)
	{
		logError("LOAD JPEG: file too short", name);
		return nullptr;
	}
	d.input.reset(new (std::nothrow) u8[static_cast<size_t>(size)]);
	if (!d.input || !readExactly(file, d.input.get(), size))
	{
		logError("LOAD JPEG: cannot read file", name);
		return nullptr;
	}

	std::memset(&d.cinfo, 0, sizeof(d.cinfo));
	d.cinfo.err = jpeg_std_error(&d.err.pub);
	d.err.pub.error_exit = jpegErrorExit;
	d.err.pub.emit_message = jpegEmitMessage;
	d.err.pub.output_message = jpegOutputMessage;
	d.err.prematureEnd = false;

	if (setjmp(d.err.jump))
	{
		logError("LOAD JPEG: could not decode", name);
		return nullptr; // SJpegDecode releases libjpeg and any half-filled image
	}

	jpeg_create_decompress(&d.cinfo);
	d.created = true;
	jpeg_mem_src(&d.cinfo, d.input.get(), static_cast<unsigned long>(size));
	jpeg_read_header(&d.cinfo, TRUE);
	if (!checkImageSize(d.cinfo.image_width, d.cinfo.image_height, "LOAD JPEG", name))
		return nullptr;

	d.cinfo.out_color_space = JCS_RGB;
	d.cinfo.out_color_components = 3;
	d.cinfo.do_fancy_upsampling = FALSE;
	jpeg_start_decompress(&d.cinfo);
	if (d.cinfo.output_components != 3)
	{
		logError("LOAD JPEG: unexpected number of colour components", name);
		return nullptr;
	}

	const u32 width = d.cinfo.output_width, height = d.cinfo.output_height;
	d.image = new CImage(ECF_R8G8B8, core::dimension2du(width, height));
	u8* pixels = static_cast<u8*>(d.image->lock());
	if (!pixels)
		return nullptr;
	const u32 pitch = d.image->getPitch();

	// Decode straight into the image rows, several at a time when libjpeg offers them.
	JSAMPROW rows[16];
	while (d.cinfo.output_scanline < height && !d.err.prematureEnd)
	{
		const u32 first = d.cinfo.output_scanline;
		const u32 count = std::min<u32>(16, height - first);
		for (u32 i = 0; i < count; ++i)
			rows[i] = pixels + static_cast<size_t>(first + i) * pitch;
		if (jpeg_read_scanlines(&d.cinfo, rows, count) == 0)
			break;
	}
	if (d.err.prematureEnd || d.cinfo.output_scanline < height)
	{
		os::Printer::log("JPEG FATAL ERROR", "Premature end of JPEG file", ELL_ERROR);
		logError("LOAD JPEG: file truncated", name);
		return nullptr;
	}
	jpeg_finish_decompress(&d.cinfo);
	if (d.err.prematureEnd)
	{
		os::Printer::log("JPEG FATAL ERROR", "Premature end of JPEG file", ELL_ERROR);
		logError("LOAD JPEG: file truncated", name);
		return nullptr;
	}

	CImage* result = d.image;
	d.image = nullptr;
	return result;
}

IImageLoader* createImageLoaderJPG()
{
	return new CImageLoaderJPG();
}
} // namespace orv::video
