// What the draw calls are told about their vertices and indices, and the
// transformation slots of the driver.
#pragma once

#include "engine/core/orvTypes.h"

namespace orv::video
{
//! How a list of vertices and indices is turned into primitives.
enum E_PRIMITIVE_TYPE : s32
{
	EPT_POINTS = 0,
	EPT_LINE_STRIP = 1,
	EPT_LINE_LOOP = 2,
	EPT_LINES = 3,
	EPT_TRIANGLE_STRIP = 4,
	EPT_TRIANGLE_FAN = 5,
	EPT_TRIANGLES = 6,
	EPT_QUAD_STRIP = 7,
	EPT_QUADS = 8,
	EPT_POLYGON = 9,
	EPT_POINT_SPRITES = 10
};

enum E_INDEX_TYPE : s32
{
	EIT_16BIT = 0,
	EIT_32BIT = 1
};

enum E_TRANSFORMATION_STATE : s32
{
	ETS_VIEW = 0,
	ETS_WORLD = 1,
	ETS_PROJECTION = 2,
	ETS_TEXTURE_0 = 3,
	ETS_TEXTURE_1 = 4,
	ETS_TEXTURE_2 = 5,
	ETS_TEXTURE_3 = 6,
	ETS_COUNT
};
} // namespace orv::video
