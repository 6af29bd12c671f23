// Lets the application set shader constants each time a shader material is
// used.
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/video/SMaterial.h"

namespace orv::video
{
class IMaterialRendererServices;

class IShaderConstantSetCallBack : public virtual IReferenceCounted
{
public:
	//! Called when the shader material is set, before OnSetConstants.
	virtual void OnSetMaterial(const SMaterial& material) { (void)material; }
	//! Called before drawing with the shader material.
	virtual void OnSetConstants(IMaterialRendererServices* services, s32 userData) = 0;
};
} // namespace orv::video
