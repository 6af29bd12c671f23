/*
 * Creates and manages the OpenGL driver's 2D textures. The image constructor picks the texture
 * size (rounded to powers of two when needed, clamped to the context's maximum) and a colour
 * format through getBestColorFormat, maps it to GL formats in setGLFormats, converts or scales a
 * copy of the image and uploads it in uploadTexture. For 8-bit channel formats the copy is dropped
 * after upload; lock rebuilds it with restoreImage and unlock uploads and drops it again, while
 * render targets read back as 32-bit BGRA with rows flipped. The FBO classes wrap a frame buffer
 * around a colour texture and attach a depth texture, checked by checkFBOStatus.
 */
#include "engine/video/COpenGLTexture.h"

#include <cstring>
#include <vector>

#include "engine/core/ILogger.h"
#include "engine/video/CImage.h"
#include "engine/video/COpenGLDriver.h"

namespace orv::video
{
namespace
{
//! Turns rows of pixels upside down in place.
void flipRows(u8* data, u32 pitch, u32 height)
{
	// One scratch row swaps row i with row height-1-i; for height 5 rows 0 and 4 and rows 1 and 3
	// swap while row 2 stays.
	std::vector<u8> row(pitch);
	for (u32 i = 0; i < height / 2; ++i)
	{
		u8* a = data + static_cast<size_t>(i) * pitch;
		u8* b = data + static_cast<size_t>(height - 1 - i) * pitch;
		std::memcpy(row.data(), a, pitch);
		std::memcpy(a, b, pitch);
		std::memcpy(b, row.data(), pitch);
	}
}
} // namespace

u32 COpenGLTexture::nextPowerOfTwo(u32 value)
{
	// Doubles from 1 until the value is reached, stopping at 0x80000000 so the shift never
	// overflows to 0: 300 gives 512, 256 gives 256, 0 gives 1.
	u32 p = 1;
	while (p < value && p < 0x80000000u)
		p <<= 1;
	return p;
}

COpenGLTexture::COpenGLTexture(IImage* image, const c8* name, COpenGLDriver* driver, bool shareImage)
	: ITexture(name), Driver(driver)
{
	setDebugName("COpenGLTexture");
	// Read from the driver's creation flags once, at construction.
	HasMipMaps = Driver->getTextureCreationFlag(ETCF_CREATE_MIP_MAPS);

	// Both early returns leave TextureName 0, so isValid reports false.
	if (!image)
	{
		os::Printer::log("No image for OpenGL texture.", ELL_ERROR);
		return;
	}
	ImageSize = image->getDimension();
	if (ImageSize.Width == 0 || ImageSize.Height == 0)
	{
		os::Printer::log("Invalid size of image for OpenGL Texture.", ELL_ERROR);
		return;
	}

	// Without non-power-of-two support each side is rounded up; a side the
	// context cannot hold is scaled down to its largest texture size.
	TextureSize = ImageSize;
	// A 300 × 200 image becomes 512 × 256 without NPOT support; with a maximum of 256 that clamps
	// to 256 × 256 and the image is scaled into it.
	if (!Driver->queryFeature(EVDF_TEXTURE_NPOT))
		TextureSize = core::dimension2du(nextPowerOfTwo(ImageSize.Width), nextPowerOfTwo(ImageSize.Height));
	const u32 maxSize = Driver->MaxTextureSize;
	if (TextureSize.Width > maxSize)
		TextureSize.Width = maxSize;
	if (TextureSize.Height > maxSize)
		TextureSize.Height = maxSize;

	ColorFormat = getBestColorFormat(image->getColorFormat());
	// An unsupported format returns before a texture name is made.
	if (!setGLFormats())
		return;

	// The caller's image is shared only when it needs neither conversion nor scaling; otherwise a
	// CImage in ColorFormat is made, scaled into TextureSize when the sizes differ.
	if (TextureSize == ImageSize && shareImage && image->getColorFormat() == ColorFormat)
	{
		Image = image;
		Image->grab();
	}
	else if (TextureSize == ImageSize)
		Image = new CImage(ColorFormat, image);
	else
	{
		Image = new CImage(ColorFormat, TextureSize);
		image->copyToScaling(Image);
	}

	// The name must exist first, since uploadTexture returns without one.
	glGenTextures(1, &TextureName);
	uploadTexture(true);

	// The context holds the pixels now. A second copy here would only double
	// the memory of every texture (with a software renderer both copies are
	// in this process), so it is dropped where the context gives the very
	// same pixels back: locking reads them back then.
	if (ColorFormat == ECF_A8R8G8B8 || ColorFormat == ECF_R8G8B8)
	{
		// KeepImage must be cleared first, because releaseImage does nothing while it is true.
		KeepImage = false;
		releaseImage();
	}
}

COpenGLTexture::COpenGLTexture(const c8* name, COpenGLDriver* driver) : ITexture(name), Driver(driver)
{
	setDebugName("COpenGLTexture");
}

COpenGLTexture::~COpenGLTexture()
{
	if (TextureName)
		glDeleteTextures(1, &TextureName);
	if (Image)
		Image->drop();
}

ECOLOR_FORMAT COpenGLTexture::getBestColorFormat(ECOLOR_FORMAT format) const
{
	// Any source format not listed below ends up as 32-bit ARGB.
	ECOLOR_FORMAT result = ECF_A8R8G8B8;
	switch (format)
	{
	case ECF_A1R5G5B5:
	case ECF_R5G6B5:
		// 16-bit sources stay 16-bit unless 32 bit is forced; R5G6B5 first becomes A1R5G5B5 and
		// only returns to R5G6B5 under the no-alpha flag.
		result = Driver->getTextureCreationFlag(ETCF_ALWAYS_32_BIT) ? ECF_A8R8G8B8 : ECF_A1R5G5B5;
		break;
	case ECF_R8G8B8:
	case ECF_A8R8G8B8:
		result = (Driver->getTextureCreationFlag(ETCF_ALWAYS_16_BIT) ||
					 Driver->getTextureCreationFlag(ETCF_OPTIMIZED_FOR_SPEED))
			? ECF_A1R5G5B5
			: ECF_A8R8G8B8;
		break;
	}
	// Alpha is removed after the depth is chosen: A1R5G5B5 becomes R5G6B5 and A8R8G8B8 becomes
	// R8G8B8.
	if (Driver->getTextureCreationFlag(ETCF_NO_ALPHA_CHANNEL))
	{
		if (result == ECF_A1R5G5B5)
			result = ECF_R5G6B5;
		else if (result == ECF_A8R8G8B8)
			result = ECF_R8G8B8;
	}
	return result;
}

bool COpenGLTexture::setGLFormats()
{
	switch (ColorFormat)
	{
	case ECF_A1R5G5B5:
		InternalFormat = GL_RGBA;
		PixelFormat = GL_BGRA;
		PixelType = GL_UNSIGNED_SHORT_1_5_5_5_REV;
		return true;
	case ECF_R5G6B5:
		InternalFormat = GL_RGB;
		PixelFormat = GL_BGR;
		PixelType = GL_UNSIGNED_SHORT_5_6_5_REV;
		return true;
	case ECF_R8G8B8:
		// Images keep these pixels as the bytes red, green, blue.
		InternalFormat = GL_RGB;
		PixelFormat = GL_RGB;
		PixelType = GL_UNSIGNED_BYTE;
		return true;
	case ECF_A8R8G8B8:
		InternalFormat = GL_RGBA;
		PixelFormat = GL_BGRA;
		PixelType = Driver->Version >= 102 ? GL_UNSIGNED_INT_8_8_8_8_REV : GL_UNSIGNED_BYTE;
		return true;
	}
	// Reached for any ColorFormat outside the four cases above.
	os::Printer::log("Unsupported texture format", ELL_ERROR);
	return false;
}

void COpenGLTexture::uploadTexture(bool newTexture)
{
	if (!Image || !TextureName)
		return;
	// Binds this texture to unit 0 so the glTex calls below act on it.
	Driver->setActiveTexture(0, this);
	// Image rows are tightly packed; an alignment of 1 reads a row of, say, 3 R8G8B8 pixels as 9
	// bytes rather than padding it to 12.
	glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

	if (newTexture)
	{
		// With automatic generation the context rebuilds the levels from every level-0 upload, so
		// the manual rebuild below is skipped from then on.
		if (HasMipMaps && Driver->queryFeature(EVDF_MIP_MAP_AUTO_UPDATE))
		{
			glHint(GL_GENERATE_MIPMAP_HINT, GL_NICEST);
			glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
			AutomaticMipmapUpdate = true;
		}
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, HasMipMaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
		// Allocates level 0 from the image; the glTexSubImage2D branch only replaces the pixels of
		// that existing level.
		glTexImage2D(GL_TEXTURE_2D, 0, InternalFormat, static_cast<GLsizei>(TextureSize.Width),
			static_cast<GLsizei>(TextureSize.Height), 0, PixelFormat, PixelType, Image->lock());
	}
	else
		glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(TextureSize.Width),
			static_cast<GLsizei>(TextureSize.Height), PixelFormat, PixelType, Image->lock());
	Image->unlock();

	// Levels are built by hand only when the context does not build them itself.
	if (HasMipMaps && !AutomaticMipmapUpdate)
		regenerateMipMapLevels();
}

void COpenGLTexture::releaseImage()
{
	// Kept images (the converted or shared 16-bit ones) stay for the texture's whole life.
	if (KeepImage || !Image)
		return;
	Image->drop();
	Image = nullptr;
}

void COpenGLTexture::restoreImage()
{
	// Nothing to read when an image is held, when the image is kept and so never dropped, or when
	// no texture exists.
	if (Image || KeepImage || !TextureName)
		return;
	// Read level 0 back in the format it was uploaded in: the same bytes,
	// top row first as they went up.
	Image = new CImage(ColorFormat, TextureSize);
	Driver->setActiveTexture(0, this);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glGetTexImage(GL_TEXTURE_2D, 0, PixelFormat, PixelType, Image->lock());
}

void COpenGLTexture::regenerateMipMapLevels()
{
	if (!HasMipMaps || !TextureName)
		return;
	if (AutomaticMipmapUpdate)
		return; // the context rebuilds them on every upload
	// Remembers whether the image had been dropped, so it is dropped again once the levels are
	// built.
	const bool restored = !Image;
	restoreImage();
	if (!Image)
		return;

	// Each level halves the one before (no side below 1), scaled from the
	// kept image.
	Driver->setActiveTexture(0, this);
	core::dimension2du size = TextureSize;
	GLint level = 0;
	// Each pass halves both sides with 1 as the floor: 256 × 64 gives levels 1 to 8, from 128 × 32
	// down through 4 × 1 and 2 × 1 to 1 × 1.
	while (size.Width > 1 || size.Height > 1)
	{
		size.Width = size.Width > 1 ? size.Width / 2 : 1;
		size.Height = size.Height > 1 ? size.Height / 2 : 1;
		++level;
		IImage* mip = new CImage(ColorFormat, size);
		Image->copyToScaling(mip);
		glTexImage2D(GL_TEXTURE_2D, level, InternalFormat, static_cast<GLsizei>(size.Width),
			static_cast<GLsizei>(size.Height), 0, PixelFormat, PixelType, mip->lock());
		mip->drop();
	}
	if (restored)
		releaseImage();
}

u32 COpenGLTexture::getPitch() const
{
	if (Image)
		return Image->getPitch();
	// Without an image the pitch comes from width and format, for instance 100 pixels at 32 bits
	// give 400 bytes.
	return TextureSize.Width * (getBitsPerPixelFromFormat(ColorFormat) / 8);
}

void* COpenGLTexture::lock(bool readOnly)
{
	if (!TextureName)
		return nullptr;
	// Kept for unlock, which uploads only after a writable lock.
	ReadOnlyLock = readOnly;

	// A dropped image of an ordinary texture is read back in its own format; render targets, and a
	// kept-image texture holding none, take the 32-bit BGRA read-back below.
	if (!Image && !KeepImage && !IsRenderTarget)
		restoreImage();
	else if (!Image || IsRenderTarget)
	{
		// Read the pixels back from the texture, as 32-bit BGRA, bottom row
		// first unless the context can turn them itself.
		if (!Image)
			Image = new CImage(ECF_A8R8G8B8, TextureSize);
		// An image of another format or size is replaced so the read-back fills it exactly.
		if (Image->getColorFormat() != ECF_A8R8G8B8 || Image->getDimension() != TextureSize)
		{
			Image->drop();
			Image = new CImage(ECF_A8R8G8B8, TextureSize);
		}
		Driver->setActiveTexture(0, this);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		// MESA_pack_invert lets the context return rows bottom to top; otherwise flipRows turns
		// them afterwards.
		const bool invert = Driver->queryOpenGLFeature(COpenGLExtensionHandler::MESA_pack_invert);
		if (invert)
			glPixelStorei(GL_PACK_INVERT_MESA, GL_TRUE);
		glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, Image->lock());
		if (invert)
			glPixelStorei(GL_PACK_INVERT_MESA, GL_FALSE);
		else
			flipRows(static_cast<u8*>(Image->lock()), Image->getPitch(), TextureSize.Height);
	}
	// A held image of an ordinary texture is handed out as it is, without reading anything back.
	return Image->lock();
}

void COpenGLTexture::unlock()
{
	if (!Image)
		return;
	// Read-only locks skip the upload.
	if (!ReadOnlyLock)
	{
		if (IsRenderTarget)
		{
			// The read-back image is upside down relative to the texture.
			IImage* copy = new CImage(ECF_A8R8G8B8, Image);
			flipRows(static_cast<u8*>(copy->lock()), copy->getPitch(), TextureSize.Height);
			Driver->setActiveTexture(0, this);
			glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
			glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(TextureSize.Width),
				static_cast<GLsizei>(TextureSize.Height), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, copy->lock());
			copy->drop();
		}
		else
			uploadTexture(false);
	}
	// Textures with KeepImage false lose the copy here, and the next lock reads it back again.
	ReadOnlyLock = false;
	releaseImage();
}

void COpenGLTexture::unbindRTT()
{
	// Copy what was drawn (the lower left area of the frame buffer) into the
	// texture.
	Driver->setActiveTexture(0, this);
	// Copies from frame buffer origin (0, 0) into texel (0, 0), over the texture's full size.
	glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, static_cast<GLsizei>(TextureSize.Width),
		static_cast<GLsizei>(TextureSize.Height));
}

// Frame buffer object render targets.

COpenGLFBOTexture::COpenGLFBOTexture(const core::dimension2du& size, const c8* name, COpenGLDriver* driver)
	: COpenGLTexture(name, driver)
{
	setDebugName("COpenGLFBOTexture");
	ImageSize = size;
	TextureSize = size;
	ColorFormat = ECF_A8R8G8B8;
	// The same BGRA 8_8_8_8_REV layout the render-target paths of lock and unlock use.
	InternalFormat = GL_RGBA8;
	PixelFormat = GL_BGRA;
	PixelType = GL_UNSIGNED_INT_8_8_8_8_REV;
	HasMipMaps = false;
	IsRenderTarget = true;
	// Kept so the destructor can delete the frame buffer through these functions.
	Functions = Driver->getFramebufferFunctions();

	// The frame buffer stays bound only while the colour texture is attached, and drawing returns
	// to the default buffer at the end.
	Driver->extGlGenFramebuffers(1, &ColorFrameBuffer);
	Driver->extGlBindFramebuffer(GL_FRAMEBUFFER_EXT, ColorFrameBuffer);

	glGenTextures(1, &TextureName);
	Driver->setActiveTexture(0, this);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	// Null data allocates storage with undefined contents until something is drawn.
	glTexImage2D(GL_TEXTURE_2D, 0, InternalFormat, static_cast<GLsizei>(size.Width),
		static_cast<GLsizei>(size.Height), 0, PixelFormat, PixelType, nullptr);
	Driver->extGlFramebufferTexture2D(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, TextureName, 0);
	Driver->extGlBindFramebuffer(GL_FRAMEBUFFER_EXT, 0);
}

COpenGLFBOTexture::COpenGLFBOTexture(const c8* name, COpenGLDriver* driver) : COpenGLTexture(name, driver)
{
	setDebugName("COpenGLFBOTexture");
	Functions = Driver->getFramebufferFunctions();
}

COpenGLFBOTexture::~COpenGLFBOTexture()
{
	if (DepthTexture)
		DepthTexture->drop();
	// Deletion happens only when the delete function is available.
	if (ColorFrameBuffer && Functions.DeleteFramebuffers)
		Functions.DeleteFramebuffers(1, &ColorFrameBuffer);
}

bool COpenGLFBOTexture::attach(COpenGLFBODepthTexture* depth)
{
	if (!depth || !ColorFrameBuffer)
		return false;
	// Attachment and status calls act on the bound frame buffer, so it is bound first.
	Driver->extGlBindFramebuffer(GL_FRAMEBUFFER_EXT, ColorFrameBuffer);
	// A stencil depth texture attaches its texture as depth and, as stencil, either its separate
	// stencil renderbuffer or the same packed texture.
	if (depth->usesStencil())
	{
		Driver->extGlFramebufferTexture2D(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D,
			depth->getOpenGLTextureName(), 0);
		if (depth->getStencilRenderBuffer())
			Driver->extGlFramebufferRenderbuffer(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT,
				GL_RENDERBUFFER_EXT, depth->getStencilRenderBuffer());
		else
			Driver->extGlFramebufferTexture2D(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_TEXTURE_2D,
				depth->getOpenGLTextureName(), 0);
	}
	else
		Driver->extGlFramebufferRenderbuffer(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
			depth->getDepthRenderBuffer());

	// On failure no reference is taken and DepthTexture keeps its previous value.
	const bool complete = checkFBOStatus(Driver);
	if (!complete)
	{
		os::Printer::log("FBO incomplete", ELL_INFORMATION);
		Driver->extGlBindFramebuffer(GL_FRAMEBUFFER_EXT, 0);
		return false;
	}
	// Taking the new reference before dropping the old one keeps a reattached same depth texture
	// from being freed.
	depth->grab();
	if (DepthTexture)
		DepthTexture->drop();
	DepthTexture = depth;
	Driver->extGlBindFramebuffer(GL_FRAMEBUFFER_EXT, 0);
	return true;
}

void COpenGLFBOTexture::bindRTT()
{
	// A texture without a frame buffer does nothing here.
	if (ColorFrameBuffer)
		Driver->extGlBindFramebuffer(GL_FRAMEBUFFER_EXT, ColorFrameBuffer);
}

void COpenGLFBOTexture::unbindRTT()
{
	if (ColorFrameBuffer)
		Driver->extGlBindFramebuffer(GL_FRAMEBUFFER_EXT, 0);
}

COpenGLFBODepthTexture::COpenGLFBODepthTexture(const core::dimension2du& size, const c8* name,
	COpenGLDriver* driver, bool useStencil)
	: COpenGLFBOTexture(name, driver), UseStencil(useStencil)
{
	setDebugName("COpenGLFBODepthTexture");
	ImageSize = size;
	TextureSize = size;
	// This object has no ColorFrameBuffer, so bindRTT, attach and lock's render-target path never
	// involve one.
	InternalFormat = GL_RGBA;
	PixelFormat = GL_RGBA;
	PixelType = GL_UNSIGNED_BYTE;
	HasMipMaps = false;
	IsRenderTarget = true;

	// Stencil gives a packed 24/8 depth-stencil texture with EXT_packed_depth_stencil, else a
	// 24-bit depth texture plus a separate 8-bit stencil renderbuffer.
	if (UseStencil)
	{
		glGenTextures(1, &TextureName);
		Driver->setActiveTexture(0, this);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
		if (Driver->queryOpenGLFeature(COpenGLExtensionHandler::EXT_packed_depth_stencil))
			glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8_EXT, static_cast<GLsizei>(size.Width),
				static_cast<GLsizei>(size.Height), 0, GL_DEPTH_STENCIL_EXT, GL_UNSIGNED_INT_24_8_EXT, nullptr);
		else
		{
			glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, static_cast<GLsizei>(size.Width),
				static_cast<GLsizei>(size.Height), 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE, nullptr);
			Driver->extGlGenRenderbuffers(1, &StencilRenderBuffer);
			Driver->extGlBindRenderbuffer(GL_RENDERBUFFER_EXT, StencilRenderBuffer);
			Driver->extGlRenderbufferStorage(GL_RENDERBUFFER_EXT, GL_STENCIL_INDEX8_EXT,
				static_cast<GLsizei>(size.Width), static_cast<GLsizei>(size.Height));
		}
	}
	else
	{
		// Without stencil only a depth renderbuffer is made and TextureName stays 0.
		Driver->extGlGenRenderbuffers(1, &DepthRenderBuffer);
		Driver->extGlBindRenderbuffer(GL_RENDERBUFFER_EXT, DepthRenderBuffer);
		Driver->extGlRenderbufferStorage(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24,
			static_cast<GLsizei>(size.Width), static_cast<GLsizei>(size.Height));
	}
	// Unbinds so later renderbuffer calls elsewhere do not act on this storage.
	Driver->extGlBindRenderbuffer(GL_RENDERBUFFER_EXT, 0);
}

COpenGLFBODepthTexture::~COpenGLFBODepthTexture()
{
	// The texture name is deleted by the base destructor; only renderbuffers are freed here.
	if (Functions.DeleteRenderbuffers)
	{
		if (DepthRenderBuffer)
			Functions.DeleteRenderbuffers(1, &DepthRenderBuffer);
		if (StencilRenderBuffer)
			Functions.DeleteRenderbuffers(1, &StencilRenderBuffer);
	}
}

bool checkFBOStatus(COpenGLDriver* driver)
{
	const GLenum status = driver->extGlCheckFramebufferStatus(GL_FRAMEBUFFER_EXT);
	const c8* text = nullptr;
	// Status values not listed log only the generic message below.
	switch (status)
	{
	case GL_FRAMEBUFFER_COMPLETE_EXT:
		return true;
	case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT:
		text = "FBO has one or several incomplete image attachments";
		break;
	case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT:
		text = "FBO missing an image attachment";
		break;
	case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT:
		text = "FBO has one or several image attachments with different dimensions";
		break;
	case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT:
		text = "FBO has one or several image attachments with different internal formats";
		break;
	case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT:
		text = "FBO has invalid draw buffer";
		break;
	case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT:
		text = "FBO has invalid read buffer";
		break;
	case GL_FRAMEBUFFER_UNSUPPORTED_EXT:
		text = "FBO format unsupported";
		break;
	default:
		break;
	}
	if (text)
		os::Printer::log(text, ELL_ERROR);
	// Logged after any specific reason as well.
	os::Printer::log("FBO error", ELL_ERROR);
	return false;
}
} // namespace orv::video
