// A skinned (animated) mesh as an embedded mesh file stores it: skin buffers,
// joints with their key frames and vertex weights, and named animations.
// The reader fills it from the file and builds the engine's skinned mesh
// from it (buildKelvSkinnedMesh), which goes into the mesh cache under the
// entry's name; the document writer writes files from it.
#pragma once

#include "engine/core/matrix4.h"
#include "engine/core/orvArray.h"
#include "engine/core/orvString.h"
#include "engine/core/quaternion.h"
#include "engine/scene/SMesh.h"

namespace orv::video
{
class IVideoDriver;
}

namespace orv::scene
{
class CSkinnedMesh;
}

namespace orv::kelv
{
class CKelvDeserializer;

struct SKelvVectorKey
{
	f32 Frame = 0.0f;
	core::vector3df Value;
};

struct SKelvRotationKey
{
	f32 Frame = 0.0f;
	core::quaternion Rotation;
};

struct SKelvSkinWeight
{
	u16 Buffer = 0;
	u32 Vertex = 0;
	f32 Strength = 0.0f;
};

struct SKelvJoint
{
	core::stringc Name;
	core::matrix4 LocalMatrix;
	core::matrix4 GlobalInverseMatrix;
	//! Index of an earlier joint, or -1 for a root joint (also when the file
	//! names no valid earlier joint).
	s32 Parent = -1;
	core::array<u32> Children;
	core::array<u32> AttachedBuffers;
	core::array<SKelvVectorKey> PositionKeys;
	core::array<SKelvVectorKey> ScaleKeys;
	core::array<SKelvRotationKey> RotationKeys;
	core::array<SKelvSkinWeight> Weights;
};

struct SKelvNamedAnimation
{
	core::stringc Name;
	f32 StartFrame = 0.0f;
	f32 EndFrame = 0.0f;
	//! Frames per millisecond.
	f32 Speed = 0.0f;
};

class CKelvSkinnedMeshData : public virtual IReferenceCounted
{
public:
	CKelvSkinnedMeshData();

	//! The skin buffers, in file order (joints and weights count them).
	scene::SMesh* getSkinMesh() const { return Skin; }

	//! Frames per millisecond.
	f32 DefaultAnimationSpeed = 0.0f;
	core::array<SKelvJoint> Joints;
	core::array<SKelvNamedAnimation> Animations;

	~CKelvSkinnedMeshData() override;

private:
	scene::SMesh* Skin;
};

//! Reads a skinned mesh record that starts at the current position and ends
//! at `end` (the archive entry's end). A new mesh, one reference for the
//! caller; never null.
CKelvSkinnedMeshData* readKelvSkinnedMesh(CKelvDeserializer& in, video::IVideoDriver* driver, s32 end,
	const c8* meshName = "");

//! The deepest joint chain kept: a joint further down (only a damaged file
//! nests joints that deep) becomes a root joint, so that walks down the
//! joints and their bone nodes stay shallow.
constexpr u32 KELV_MAX_JOINT_DEPTH = 256;

//! The engine's skinned mesh of the data, finalized; one reference for the
//! caller, never null.
scene::CSkinnedMesh* buildKelvSkinnedMesh(const CKelvSkinnedMeshData& data, const c8* meshName = "");

//! readKelvSkinnedMesh, then buildKelvSkinnedMesh.
scene::CSkinnedMesh* readKelvSkinnedMeshFile(CKelvDeserializer& in, video::IVideoDriver* driver, s32 end,
	const c8* meshName = "");
} // namespace orv::kelv
