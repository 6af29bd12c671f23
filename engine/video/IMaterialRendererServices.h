// What a driver offers the material renderers while they set up a material:
// the basic render states and shader constants.
#pragma once

#include "engine/core/orvTypes.h"
#include "engine/video/SMaterial.h"

namespace orv::video
{
class IVideoDriver;

class IMaterialRendererServices
{
public:
	virtual ~IMaterialRendererServices() = default;

	//! Applies the states every material type shares (colours, flags, filters).
	virtual void setBasicRenderStates(const SMaterial& material, const SMaterial& lastMaterial,
		bool resetAllRenderstates) = 0;
	//! Loads count four-float vectors into registers startRegister onwards.
	virtual void setVertexShaderConstant(const f32* data, s32 startRegister, s32 constantAmount = 1) = 0;
	virtual void setPixelShaderConstant(const f32* data, s32 startRegister, s32 constantAmount = 1) = 0;
	//! High-level shaders: sets a uniform by name; false when it fails.
	virtual bool setVertexShaderConstant(const c8* name, const f32* floats, int count) = 0;
	virtual bool setPixelShaderConstant(const c8* name, const f32* floats, int count) = 0;
	virtual IVideoDriver* getVideoDriver() = 0;
};
} // namespace orv::video
