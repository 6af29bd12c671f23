// The mesh cache: entries sorted by name lazily, so that a run of additions
// costs one sort at the next lookup.
#pragma once

#include "engine/core/orvArray.h"
#include "engine/core/orvString.h"
#include "engine/scene/IMeshCache.h"

namespace orv::scene
{
class CMeshCache : public IMeshCache
{
public:
	~CMeshCache() override;

	void addMesh(const c8* name, IAnimatedMesh* mesh) override;
	void removeMesh(const IMesh* mesh) override;
	void removeMesh(const IAnimatedMesh* mesh) override;
	u32 getMeshCount() const override { return Meshes.size(); }
	s32 getMeshIndex(const IMesh* mesh) const override;
	s32 getMeshIndex(const IAnimatedMesh* mesh) const override;
	IAnimatedMesh* getMeshByIndex(u32 index) override;
	IAnimatedMesh* getMeshByName(const c8* name) override;
	const c8* getMeshName(const IMesh* mesh) const override;
	const c8* getMeshName(const IAnimatedMesh* mesh) const override;
	const c8* getMeshName(u32 index) const override;
	bool renameMesh(const IMesh* mesh, const c8* name) override;
	bool renameMesh(const IAnimatedMesh* mesh, const c8* name) override;
	bool renameMesh(u32 index, const c8* name) override;
	bool isMeshLoaded(const c8* name) override { return getMeshByName(name) != nullptr; }
	void clear() override;
	void clearUnusedMeshes() override;

private:
	struct MeshEntry
	{
		core::stringc Name;
		IAnimatedMesh* Mesh = nullptr;

		//! Byte-wise, a prefix first.
		bool operator<(const MeshEntry& other) const { return Name < other.Name; }
	};

	//! The entry's frame-0 mesh, or null.
	static IMesh* frameZero(const MeshEntry& entry);

	core::array<MeshEntry> Meshes;
};
} // namespace orv::scene
