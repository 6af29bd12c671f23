// The kinds of values an attribute bag holds. The numbers are stable: they are
// what getAttributeType answers, and EAT_UNKNOWN is the answer for a name or an
// index the bag does not have.
#pragma once

#include "engine/core/orvTypes.h"

namespace orv::io
{
enum E_ATTRIBUTE_TYPE : s32
{
	EAT_INT = 0,
	EAT_FLOAT = 1,
	EAT_STRING = 2,
	EAT_BOOL = 3,
	EAT_ENUM = 4,
	EAT_COLOR = 5,
	EAT_COLORF = 6,
	EAT_VECTOR3D = 7,
	EAT_POSITION2D = 8,
	// 9 is not used.
	EAT_RECT = 10,
	EAT_MATRIX = 11,
	EAT_QUATERNION = 12,
	EAT_BBOX = 13,
	EAT_PLANE = 14,
	EAT_TRIANGLE3D = 15,
	EAT_LINE2D = 16,
	EAT_LINE3D = 17,
	EAT_STRINGWARRAY = 18,
	EAT_FLOATARRAY = 19,
	EAT_INTARRAY = 20,
	EAT_BINARY = 21,
	EAT_TEXTURE = 22,
	EAT_USER_POINTER = 23,
	EAT_REFCOUNTED_USER_POINTER = 24,
	EAT_UNKNOWN = 26
};
} // namespace orv::io
