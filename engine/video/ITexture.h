// A texture as the driver holds it: pixels of one colour format that can be
// locked for reading and writing, and the lower-cased name it is cached
// under. Drivers derive their own texture classes from this.
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/core/dimension2d.h"
#include "engine/core/orvString.h"
#include "engine/device/EDriverTypes.h"
#include "engine/video/EColorFormat.h"

namespace orv::video
{
//! How the driver creates textures; a bit set. The first four exclude each
//! other: enabling one of them clears the other three.
enum E_TEXTURE_CREATION_FLAG : u32
{
	ETCF_ALWAYS_16_BIT = 0x00000001,
	ETCF_ALWAYS_32_BIT = 0x00000002,
	ETCF_OPTIMIZED_FOR_QUALITY = 0x00000004,
	ETCF_OPTIMIZED_FOR_SPEED = 0x00000008,
	ETCF_CREATE_MIP_MAPS = 0x00000010,
	ETCF_NO_ALPHA_CHANNEL = 0x00000020
};

class ITexture : public virtual IReferenceCounted
{
public:
	//! The name is stored with A to Z lower-cased, so that lookups ignore the
	//! letter case of file names.
	explicit ITexture(const c8* name) : Name(core::toLowerAscii(name ? name : "")) {}

	//! The pixels, or null when the texture cannot be locked. A read-only lock
	//! promises not to change them.
	virtual void* lock(bool readOnly = false) = 0;
	virtual void unlock() = 0;

	//! Size of the image the texture was made from.
	virtual const core::dimension2du& getOriginalSize() const = 0;
	//! Size of the texture itself (may differ, e.g. rounded to powers of two).
	virtual const core::dimension2du& getSize() const = 0;
	virtual EDRIVER_TYPE getDriverType() const = 0;
	virtual ECOLOR_FORMAT getColorFormat() const = 0;
	//! Bytes per row of the locked pixels.
	virtual u32 getPitch() const = 0;
	virtual bool hasMipMaps() const { return false; }
	//! Rebuilds the mip map levels from level 0 after the pixels changed.
	virtual void regenerateMipMapLevels() {}
	virtual bool isRenderTarget() const { return false; }

	const core::stringc& getName() const { return Name; }

protected:
	friend class CNullDriver;

	//! Only the driver renames textures, because the cache is sorted by name.
	void setName(const core::stringc& name) { Name = name; }

	core::stringc Name;
};
} // namespace orv::video
