// What texture attributes need of the video driver and its textures, kept
// behind a small interface so that attribute bags do not depend on the video
// library. Textures and drivers are opaque here: the video library implements
// this interface once (it knows both types completely) and installs it with
// setTextureAttributeResolver() before it hands out a driver. Without an
// installed resolver, texture attributes cannot take references or resolve
// names and behave as if no driver were given.
#pragma once

#include "engine/core/orvString.h"
#include "engine/core/orvTypes.h"

namespace orv::video
{
class IVideoDriver;
class ITexture;
} // namespace orv::video

namespace orv::io
{
class ITextureAttributeResolver
{
public:
	virtual ~ITextureAttributeResolver() = default;

	//! The texture of that name, loaded through the driver when it is not
	//! loaded yet; null when it cannot be had. The caller gets no reference.
	virtual video::ITexture* getTexture(video::IVideoDriver* driver, const c8* name) = 0;

	//! The folder texture names are stored relative to; empty for none.
	virtual core::stringc getTextureBaseFolder(video::IVideoDriver* driver) = 0;

	//! The name (path) the texture was loaded under.
	virtual core::stringc getTextureName(video::ITexture* texture) = 0;

	virtual void grabTexture(video::ITexture* texture) = 0;
	virtual void dropTexture(video::ITexture* texture) = 0;
	virtual void grabDriver(video::IVideoDriver* driver) = 0;
	virtual void dropDriver(video::IVideoDriver* driver) = 0;
};

//! Installs the process-wide resolver (not owned; it must outlive every bag
//! and attribute that uses it). Null uninstalls it. Objects capture the
//! resolver when they take a reference and give it back through the same one.
void setTextureAttributeResolver(ITextureAttributeResolver* resolver);
ITextureAttributeResolver* getTextureAttributeResolver();
} // namespace orv::io
