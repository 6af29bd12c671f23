// Chunk tags of the records inside the document chunk, and the type codes of
// the node records. Shared by the record readers, the in-memory document, the
// document writer's record helpers and the inspector.
#pragma once

#include "engine/core/orvTypes.h"

namespace orv::kelv
{
//! Sub-chunks of the document chunk.
enum E_KELV_DOCUMENT_TAG : u16
{
	EKDT_START_SCENE = 1004,
	EKDT_SETTINGS = 20,
	EKDT_SCENE = 2,
	EKDT_SCRIPT = 28
};

//! Sub-chunks of the settings record.
enum E_KELV_SETTINGS_TAG : u16
{
	EKST_LOADING = 37,
	EKST_WINDOWS_PLAYER = 21,
	EKST_TARGET_22 = 22,
	EKST_TARGET_35 = 35,
	EKST_TARGET_36 = 36,
	EKST_TARGET_38 = 38,
	EKST_HEAD_MOUNTED_DISPLAY = 39
};

//! Sub-chunks of a scene record.
enum E_KELV_SCENE_TAG : u16
{
	EKSCT_NAME = 26,
	EKSCT_DEFAULT_CAMERA = 1007,
	EKSCT_OPTIONS = 24,
	EKSCT_NODE_TREE = 8,
	EKSCT_PANORAMA_1002 = 1002,
	EKSCT_PANORAMA_1005 = 1005,
	EKSCT_PANORAMA_TEXTURE = 1006
};

//! Scene types of the scene record.
enum E_KELV_SCENE_TYPE : u32
{
	EKSCENE_3D = 0,
	EKSCENE_PANORAMA = 1
};

//! Node chunks and their sub-chunks.
enum E_KELV_NODE_TAG : u16
{
	EKNT_NODE = 9,
	EKNT_DATA = 10,
	EKNT_MATERIAL = 11,
	EKNT_BEHAVIOR = 25,
	EKNT_METADATA = 31,
	EKNT_METADATA_ENTRY = 32,
	//! Inside the data of mesh and sky box nodes.
	EKNT_MESH_SOURCE_NAME = 27,
	EKNT_STATIC_MESH = 14,
	//! Inside the data of hotspots.
	EKNT_HOTSPOT_CONTENT = 3,
	EKNT_HOTSPOT_SCENE = 4,
	EKNT_HOTSPOT_WEBSITE = 5,
	EKNT_HOTSPOT_SCRIPT = 6
};

//! Mesh records.
enum E_KELV_MESH_TAG : u16
{
	EKMT_MESH_BUFFER = 15,
	EKMT_INDICES = 16,
	EKMT_VERTICES = 17,
	EKMT_VERTICES_2TCOORDS = 18,
	EKMT_VERTICES_TANGENTS = 19,
	EKMT_JOINT = 33,
	EKMT_NAMED_ANIMATION = 34
};

//! Four ASCII letters, the first in the lowest byte.
constexpr u32 kelvTypeCode(c8 a, c8 b, c8 c, c8 d)
{
	return static_cast<u32>(static_cast<u8>(a)) | (static_cast<u32>(static_cast<u8>(b)) << 8) |
	       (static_cast<u32>(static_cast<u8>(c)) << 16) | (static_cast<u32>(static_cast<u8>(d)) << 24);
}

//! Type codes of the node records.
enum E_KELV_NODE_TYPE : u32
{
	EKNODE_ROOT = kelvTypeCode('u', 'n', 'k', 'n'),
	EKNODE_MESH = kelvTypeCode('k', 'm', 's', 'h'),
	EKNODE_ANIMATED_MESH = kelvTypeCode('k', 'a', 'n', 'm'),
	EKNODE_CAMERA = kelvTypeCode('k', 'c', 'a', 'm'),
	EKNODE_LIGHT = kelvTypeCode('k', 'l', 'g', 'h'),
	EKNODE_BILLBOARD = kelvTypeCode('k', 'b', 'l', 'l'),
	EKNODE_SKY_BOX = kelvTypeCode('k', 's', 'k', 'y'),
	EKNODE_PATH = kelvTypeCode('k', 'p', 't', 'h'),
	EKNODE_PARTICLE_SYSTEM = kelvTypeCode('k', 'p', 't', 'c'),
	EKNODE_DUMMY_TRANSFORMATION = kelvTypeCode('k', 'd', 'y', 't'),
	EKNODE_SOUND = kelvTypeCode('k', '3', 'd', 's'),
	EKNODE_OVERLAY = kelvTypeCode('k', '2', 'd', 'o'),
	EKNODE_MOBILE_INPUT = kelvTypeCode('k', '2', 'd', 'm'),
	EKNODE_HOTSPOT = kelvTypeCode('h', 's', 'p', 't')
};

//! True for the codes that create a node (every known code but the root's).
bool isKelvNodeTypeKnown(u32 code);
//! The four letters of a code, for messages ("????" for unprintable bytes).
void kelvTypeCodeText(u32 code, c8 out5[5]);
} // namespace orv::kelv
