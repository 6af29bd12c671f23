// Type codes of scene nodes and the automatic culling modes.
//
// A type code is four ASCII characters packed into a 32-bit value, the first
// character in the lowest byte, so that the code reads as text in a memory
// dump and in document files.
#pragma once

#include "engine/core/orvTypes.h"

namespace orv::scene
{
constexpr u32 makeTypeCode(c8 a, c8 b, c8 c, c8 d)
{
	return static_cast<u32>(static_cast<u8>(a)) | (static_cast<u32>(static_cast<u8>(b)) << 8) |
		(static_cast<u32>(static_cast<u8>(c)) << 16) | (static_cast<u32>(static_cast<u8>(d)) << 24);
}

enum ESCENE_NODE_TYPE : u32
{
	//! The base node and the scene manager's root.
	ESNT_UNKNOWN = makeTypeCode('u', 'n', 'k', 'n'),
	ESNT_EMPTY = makeTypeCode('e', 'm', 't', 'y'),
	ESNT_MESH = makeTypeCode('m', 'e', 's', 'h'),
	ESNT_CAMERA = makeTypeCode('c', 'a', 'm', '_'),
	// The other stock codes: the engine names them (scripts ask for a node's
	// type name), though it does not make nodes of every one of them.
	ESNT_CUBE = makeTypeCode('c', 'u', 'b', 'e'),
	ESNT_SPHERE = makeTypeCode('s', 'p', 'h', 'r'),
	ESNT_TEXT = makeTypeCode('t', 'e', 'x', 't'),
	ESNT_WATER_SURFACE = makeTypeCode('w', 'a', 't', 'r'),
	ESNT_TERRAIN = makeTypeCode('t', 'e', 'r', 'r'),
	ESNT_SKY_BOX = makeTypeCode('s', 'k', 'y', '_'),
	ESNT_SHADOW_VOLUME = makeTypeCode('s', 'h', 'd', 'w'),
	ESNT_OCT_TREE = makeTypeCode('o', 'c', 't', 't'),
	ESNT_LIGHT = makeTypeCode('l', 'g', 'h', 't'),
	ESNT_DUMMY_TRANSFORMATION = makeTypeCode('d', 'm', 'm', 'y'),
	ESNT_BILLBOARD = makeTypeCode('b', 'i', 'l', 'l'),
	ESNT_ANIMATED_MESH = makeTypeCode('a', 'm', 's', 'h'),
	ESNT_PARTICLE_SYSTEM = makeTypeCode('p', 't', 'c', 'l'),
	ESNT_CAMERA_MAYA = makeTypeCode('c', 'a', 'm', 'M'),
	ESNT_CAMERA_FPS = makeTypeCode('c', 'a', 'm', 'F'),
	//! Matches every node in the searches by type.
	ESNT_ANY = makeTypeCode('a', 'n', 'y', '_')
};

//! How a node is tested against the view before it is drawn.
enum E_CULLING_TYPE : u32
{
	//! Never culled.
	EAC_OFF = 0,
	//! Culled when its transformed box misses the box around the view frustum.
	EAC_BOX = 1,
	//! Culled when its box lies wholly outside one frustum plane.
	EAC_FRUSTUM_BOX = 2,
	//! Never culled (kept for files that name it).
	EAC_FRUSTUM_SPHERE = 3
};

//! The culling mode names as attributes store them; null-terminated.
inline const c8* const AutomaticCullingNames[] = {"false", "box", "frustum_box", "frustum_sphere", nullptr};

//! Render passes, drawn in ascending order of value.
enum E_SCENE_NODE_RENDER_PASS : u32
{
	ESNRP_CAMERA = 0,
	ESNRP_LIGHT = 1,
	ESNRP_SKY_BOX = 2,
	//! Only a choice at registration: solid or transparent by material.
	ESNRP_AUTOMATIC = 3,
	ESNRP_SOLID = 4,
	ESNRP_SHADOW = 5,
	ESNRP_TRANSPARENT = 6,
	ESNRP_TRANSPARENT_EFFECT = 7,
	//! No pass is being drawn.
	ESNRP_NONE = 8
};
} // namespace orv::scene
