/*
 * Implements the io-layer texture resolver by forwarding each call to the video driver or to the
 * texture's reference count, with null arguments turned into no-ops, empty strings or null.
 * installTextureAttributeResolver registers one shared instance.
 */
#include "engine/video/CTextureAttributeResolver.h"

#include "engine/video/IVideoDriver.h"

namespace orv::video
{
ITexture* CTextureAttributeResolver::getTexture(IVideoDriver* driver, const c8* name)
{
	// A null driver, null name or empty name gives null without querying the driver.
	if (!driver || !name || !*name)
		return nullptr;
	return driver->getTexture(name);
}

core::stringc CTextureAttributeResolver::getTextureBaseFolder(IVideoDriver* driver)
{
	return driver ? driver->getTextureBaseFolder() : core::stringc();
}

core::stringc CTextureAttributeResolver::getTextureName(ITexture* texture)
{
	return texture ? texture->getName() : core::stringc();
}

void CTextureAttributeResolver::grabTexture(ITexture* texture)
{
	if (texture)
		texture->grab();
}

void CTextureAttributeResolver::dropTexture(ITexture* texture)
{
	if (texture)
		texture->drop();
}

void CTextureAttributeResolver::grabDriver(IVideoDriver* driver)
{
	if (driver)
		driver->grab();
}

void CTextureAttributeResolver::dropDriver(IVideoDriver* driver)
{
	if (driver)
		driver->drop();
}

void installTextureAttributeResolver()
{
	// Stateless and never destroyed, so bags that outlive static destruction
	// order still find it.
	static CTextureAttributeResolver* resolver = new CTextureAttributeResolver();
	// The static is created on the first call only, so repeated installs pass the same instance
	// again.
	io::setTextureAttributeResolver(resolver);
}
} // namespace orv::video
