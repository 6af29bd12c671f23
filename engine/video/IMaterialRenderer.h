// A material renderer sets up the driver for one material type. The driver
// keeps them in a registry whose index is the material type value.
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/video/S3DVertex.h"
#include "engine/video/SMaterial.h"

namespace orv::video
{
class IMaterialRendererServices;

class IMaterialRenderer : public virtual IReferenceCounted
{
public:
	//! Called when a material of this type becomes the current one.
	virtual void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
		bool resetAllRenderstates, IMaterialRendererServices* services)
	{
		(void)material;
		(void)lastMaterial;
		(void)resetAllRenderstates;
		(void)services;
	}
	//! Called before each draw; false stops the draw.
	virtual bool OnRender(IMaterialRendererServices* services, E_VERTEX_TYPE vertexType)
	{
		(void)services;
		(void)vertexType;
		return true;
	}
	//! Called when another material type takes over.
	virtual void OnUnsetMaterial() {}
	//! Transparent materials are drawn after the solid ones.
	virtual bool isTransparent() const { return false; }
	//! 0 when fully supported by the driver; otherwise a renderer-specific
	//! degree of fallback.
	virtual s32 getRenderCapability() const { return 0; }
};
} // namespace orv::video
