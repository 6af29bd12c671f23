// A mesh with frames: one static mesh per frame (or computed per frame, for
// skinned meshes).
#pragma once

#include "engine/scene/IMesh.h"

namespace orv::scene
{
enum E_ANIMATED_MESH_TYPE : s32
{
	EAMT_UNKNOWN = 0,
	//! A keyframe format whose frames are whole meshes.
	EAMT_MD2 = 1,
	//! A skinned mesh (ISkinnedMesh).
	EAMT_SKINNED = 10
};

class IAnimatedMesh : public IMesh
{
public:
	virtual u32 getFrameCount() const = 0;
	//! The mesh of a frame; detail level and loop range are hints for
	//! meshes that compute their frames.
	virtual IMesh* getMesh(s32 frame, s32 detailLevel = 255, s32 startFrameLoop = -1, s32 endFrameLoop = -1) = 0;
	virtual E_ANIMATED_MESH_TYPE getMeshType() const = 0;
};
} // namespace orv::scene
