// The meshes a scene manager knows by name (lower-cased), one reference held
// on each.
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/scene/IAnimatedMesh.h"

namespace orv::scene
{
class IMeshCache : public virtual IReferenceCounted
{
public:
	virtual void addMesh(const c8* name, IAnimatedMesh* mesh) = 0;
	//! Removes the first entry whose frame-0 mesh is mesh.
	virtual void removeMesh(const IMesh* mesh) = 0;
	virtual void removeMesh(const IAnimatedMesh* mesh) = 0;
	virtual u32 getMeshCount() const = 0;
	//! -1 when the mesh is not in the cache.
	virtual s32 getMeshIndex(const IMesh* mesh) const = 0;
	virtual s32 getMeshIndex(const IAnimatedMesh* mesh) const = 0;
	//! Null when the index is out of range.
	virtual IAnimatedMesh* getMeshByIndex(u32 index) = 0;
	//! Letter case is ignored; null when not found.
	virtual IAnimatedMesh* getMeshByName(const c8* name) = 0;
	//! Null when the mesh is not in the cache.
	virtual const c8* getMeshName(const IMesh* mesh) const = 0;
	virtual const c8* getMeshName(const IAnimatedMesh* mesh) const = 0;
	virtual const c8* getMeshName(u32 index) const = 0;
	//! False when the mesh or index is not in the cache.
	virtual bool renameMesh(const IMesh* mesh, const c8* name) = 0;
	virtual bool renameMesh(const IAnimatedMesh* mesh, const c8* name) = 0;
	virtual bool renameMesh(u32 index, const c8* name) = 0;
	virtual bool isMeshLoaded(const c8* name) = 0;
	virtual void clear() = 0;
	//! Drops the meshes nobody but the cache holds.
	virtual void clearUnusedMeshes() = 0;
};
} // namespace orv::scene
