// A dynamic light as the driver receives it.
#pragma once

#include "engine/core/SColor.h"
#include "engine/core/vector3d.h"

namespace orv::video
{
enum E_LIGHT_TYPE : s32
{
	ELT_POINT = 0,
	ELT_SPOT = 1,
	ELT_DIRECTIONAL = 2
};

struct SLight
{
	SColorf AmbientColor = SColorf(0.0f, 0.0f, 0.0f, 1.0f);
	SColorf DiffuseColor = SColorf(1.0f, 1.0f, 1.0f, 1.0f);
	SColorf SpecularColor = SColorf(1.0f, 1.0f, 1.0f, 1.0f);
	//! Constant, linear and quadratic attenuation.
	core::vector3df Attenuation = core::vector3df(1.0f, 0.0f, 0.0f);
	//! Cone angles of a spot light, in degrees.
	f32 OuterCone = 45.0f;
	f32 InnerCone = 0.0f;
	f32 Falloff = 2.0f;
	core::vector3df Position = core::vector3df(0.0f, 0.0f, 0.0f);
	core::vector3df Direction = core::vector3df(0.0f, 0.0f, 1.0f);
	f32 Radius = 100.0f;
	//! A value of E_LIGHT_TYPE.
	s32 Type = ELT_POINT;
	bool CastShadows = true;
};
} // namespace orv::video
