// Textures of the OpenGL driver. COpenGLTexture uploads a copy of its image
// in the texture's own format and size; locking hands out that copy. Where
// the context gives the same pixels back (8-bit channels), the copy is not
// kept after the upload: a lock reads it back and unlocking drops it again. COpenGLFBOTexture is a render target drawn through a frame buffer
// object; COpenGLFBODepthTexture is the depth buffer such targets share.
#pragma once

#include <GL/gl.h>

#include "engine/video/COpenGLExtensionHandler.h"
#include "engine/video/IImage.h"
#include "engine/video/ITexture.h"

namespace orv::video
{
class COpenGLDriver;

class COpenGLTexture : public ITexture
{
public:
	//! A texture made from a copy of the image, with mip maps when the
	//! driver's creation flags ask for them.
	//! With shareImage the texture keeps the image itself as its kept copy
	//! when it already has the texture's format and size (for an image
	//! nobody else will change).
	COpenGLTexture(IImage* surface, const c8* name, COpenGLDriver* driver, bool shareImage = false);
	~COpenGLTexture() override;

	void* lock(bool readOnly = false) override;
	void unlock() override;
	const core::dimension2du& getOriginalSize() const override { return ImageSize; }
	const core::dimension2du& getSize() const override { return TextureSize; }
	EDRIVER_TYPE getDriverType() const override { return EDT_OPENGL; }
	ECOLOR_FORMAT getColorFormat() const override { return ColorFormat; }
	u32 getPitch() const override;
	bool hasMipMaps() const override { return HasMipMaps; }
	void regenerateMipMapLevels() override;
	bool isRenderTarget() const override { return IsRenderTarget; }

	GLuint getOpenGLTextureName() const { return TextureName; }
	//! Whether a copy of the pixels is held in memory right now.
	bool holdsImage() const { return Image != nullptr; }
	//! False when the texture could not be created; it then draws as none.
	bool isValid() const { return TextureName != 0; }
	void setIsRenderTarget(bool isTarget) { IsRenderTarget = isTarget; }

	virtual bool isFrameBufferObject() const { return false; }
	//! Makes drawing go into this texture.
	virtual void bindRTT() {}
	//! Ends drawing into this texture: a plain render target copies the lower
	//! left part of the frame buffer of its size into itself.
	virtual void unbindRTT();

	//! The smallest power of two not below the value.
	static u32 nextPowerOfTwo(u32 value);

protected:
	//! For the render-target classes: no image, nothing uploaded yet.
	COpenGLTexture(const c8* name, COpenGLDriver* driver);

	//! The format a texture made from an image of this format gets.
	ECOLOR_FORMAT getBestColorFormat(ECOLOR_FORMAT format) const;
	//! Sets the OpenGL formats for ColorFormat; false when unsupported.
	bool setGLFormats();
	//! Uploads the kept image (and builds the mip map levels when asked).
	void uploadTexture(bool newTexture);
	//! Drops the image unless the texture keeps it.
	void releaseImage();
	//! Reads a dropped image back from the context.
	void restoreImage();

	core::dimension2du ImageSize;
	core::dimension2du TextureSize;
	ECOLOR_FORMAT ColorFormat = ECF_A8R8G8B8;
	COpenGLDriver* Driver;
	IImage* Image = nullptr;
	GLuint TextureName = 0;
	GLint InternalFormat = GL_RGBA;
	GLenum PixelFormat = GL_BGRA;
	GLenum PixelType = GL_UNSIGNED_BYTE;
	bool HasMipMaps = false;
	bool AutomaticMipmapUpdate = false;
	bool IsRenderTarget = false;
	bool ReadOnlyLock = false;
	//! False when the image is only held while the texture is locked.
	bool KeepImage = true;
};

class COpenGLFBODepthTexture;

class COpenGLFBOTexture : public COpenGLTexture
{
public:
	//! An empty RGBA texture of the size with a frame buffer around it.
	COpenGLFBOTexture(const core::dimension2du& size, const c8* name, COpenGLDriver* driver);
	~COpenGLFBOTexture() override;

	bool isFrameBufferObject() const override { return true; }
	void bindRTT() override;
	void unbindRTT() override;

	//! Attaches the depth buffer (one reference taken); false, with the
	//! reason in the log, when the frame buffer is not complete then.
	bool attach(COpenGLFBODepthTexture* depth);

protected:
	//! For the depth texture, which has no colour frame buffer of its own.
	COpenGLFBOTexture(const c8* name, COpenGLDriver* driver);

	GLuint ColorFrameBuffer = 0;
	COpenGLFBODepthTexture* DepthTexture = nullptr;
	COpenGLExtensionHandler::SFramebufferFunctions Functions;
};

class COpenGLFBODepthTexture : public COpenGLFBOTexture
{
public:
	//! A depth renderbuffer of the size, or with stencil a depth texture
	//! (packed depth and stencil when the context offers that).
	COpenGLFBODepthTexture(const core::dimension2du& size, const c8* name, COpenGLDriver* driver,
		bool useStencil = false);
	~COpenGLFBODepthTexture() override;

	void bindRTT() override {}
	void unbindRTT() override {}

	GLuint getDepthRenderBuffer() const { return DepthRenderBuffer; }
	GLuint getStencilRenderBuffer() const { return StencilRenderBuffer; }
	bool usesStencil() const { return UseStencil; }

private:
	GLuint DepthRenderBuffer = 0;
	GLuint StencilRenderBuffer = 0;
	bool UseStencil;
};

//! Logs why the bound frame buffer is incomplete; true when it is complete.
bool checkFBOStatus(COpenGLDriver* driver);
} // namespace orv::video
