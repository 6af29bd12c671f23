// Whole-mesh operations: polygon counts and deep copies.
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/scene/IAnimatedMesh.h"

namespace orv::scene
{
struct SMesh;

class IMeshManipulator : public virtual IReferenceCounted
{
public:
	//! Sum over the buffers of index count / 3; 0 for null.
	virtual s32 getPolyCount(const IMesh* mesh) const = 0;
	//! The polygon count of frame 0.
	virtual s32 getPolyCount(IAnimatedMesh* mesh) const = 0;
	//! A new mesh with copies of every buffer of a known vertex type (one
	//! reference for the caller); null for a null mesh.
	virtual SMesh* createMeshCopy(const IMesh* mesh) const = 0;
	//! A copy of one buffer (one reference for the caller); null for an
	//! unknown vertex type.
	virtual IMeshBuffer* createMeshBufferCopy(const IMeshBuffer* buffer) const = 0;
	//! Wraps a static mesh into a one-frame animated mesh (one reference for
	//! the caller); null for a null mesh.
	virtual IAnimatedMesh* createAnimatedMesh(IMesh* mesh, E_ANIMATED_MESH_TYPE type = EAMT_UNKNOWN) const = 0;
};
} // namespace orv::scene
