// Lets attribute bags resolve texture names through a video driver and hold
// references on textures and drivers without knowing the video types.
#pragma once

#include "engine/io/ITextureAttributeResolver.h"

namespace orv::video
{
class CTextureAttributeResolver : public io::ITextureAttributeResolver
{
public:
	ITexture* getTexture(IVideoDriver* driver, const c8* name) override;
	core::stringc getTextureBaseFolder(IVideoDriver* driver) override;
	core::stringc getTextureName(ITexture* texture) override;
	void grabTexture(ITexture* texture) override;
	void dropTexture(ITexture* texture) override;
	void grabDriver(IVideoDriver* driver) override;
	void dropDriver(IVideoDriver* driver) override;
};

//! Installs the video library's resolver for the process (done by every
//! driver's constructor; repeating it is harmless).
void installTextureAttributeResolver();
} // namespace orv::video
