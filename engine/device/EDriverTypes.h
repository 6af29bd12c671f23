// The renderers a device can be asked to create.
#pragma once

#include "engine/core/orvTypes.h"

namespace orv
{
namespace video
{
enum EDRIVER_TYPE : s32
{
	//! No window and no drawing.
	EDT_NULL = 0,
	EDT_SOFTWARE = 1,
	EDT_SOFTWARE2 = 2,
	EDT_DIRECT3D8 = 3,
	EDT_DIRECT3D9 = 4,
	EDT_OPENGL = 5
};
} // namespace video
} // namespace orv
