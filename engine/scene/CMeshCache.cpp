/*
 * Keeps named references to animated meshes. addMesh grabs each mesh, stores its name in lowercase
 * and marks the array unsorted; name lookups then binary-search by name, while pointer lookups
 * scan in order. Each entry holds exactly one reference, which removeMesh, clear,
 * clearUnusedMeshes and the destructor drop. A lookup by a static mesh also matches an entry whose
 * frame-zero mesh it is.
 */
#include "engine/scene/CMeshCache.h"

namespace orv::scene
{
CMeshCache::~CMeshCache()
{
	clear();
}

IMesh* CMeshCache::frameZero(const MeshEntry& entry)
{
	// Both a missing mesh and a mesh with zero frames give null, so callers can compare without
	// checking first.
	if (!entry.Mesh || entry.Mesh->getFrameCount() == 0)
		return nullptr;
	return entry.Mesh->getMesh(0);
}

void CMeshCache::addMesh(const c8* name, IAnimatedMesh* mesh)
{
	if (!mesh)
		return;
	// A null mesh is ignored. Duplicate names are not rejected, so the same name can be stored
	// twice, and a name search then finds only one of them.
	mesh->grab();
	MeshEntry entry;
	// Names are stored lowercased so that name lookups ignore ASCII case. A null name becomes the
	// empty string.
	entry.Name = core::toLowerAscii(name ? name : "");
	entry.Mesh = mesh;
	Meshes.push_back(entry);
	Meshes.set_sorted(false);
}

void CMeshCache::removeMesh(const IMesh* mesh)
{
	const s32 index = getMeshIndex(mesh);
	if (index < 0)
		return;
	// The cache's own reference is dropped before the entry is erased. Erasing keeps the order of
	// the remaining entries, so the array stays sorted.
	Meshes[static_cast<u32>(index)].Mesh->drop();
	Meshes.erase(static_cast<u32>(index));
}

void CMeshCache::removeMesh(const IAnimatedMesh* mesh)
{
	const s32 index = getMeshIndex(mesh);
	if (index < 0)
		return;
	Meshes[static_cast<u32>(index)].Mesh->drop();
	Meshes.erase(static_cast<u32>(index));
}

s32 CMeshCache::getMeshIndex(const IMesh* mesh) const
{
	if (!mesh)
		return -1;
	for (u32 i = 0; i < Meshes.size(); ++i)
		if (frameZero(Meshes[i]) == mesh || static_cast<const IMesh*>(Meshes[i].Mesh) == mesh)
			return static_cast<s32>(i);
	return -1;
}

s32 CMeshCache::getMeshIndex(const IAnimatedMesh* mesh) const
{
	if (!mesh)
		return -1;
	for (u32 i = 0; i < Meshes.size(); ++i)
		if (Meshes[i].Mesh == mesh)
			return static_cast<s32>(i);
	return -1;
}

IAnimatedMesh* CMeshCache::getMeshByIndex(u32 index)
{
	return index < Meshes.size() ? Meshes[index].Mesh : nullptr;
}

IAnimatedMesh* CMeshCache::getMeshByName(const c8* name)
{
	MeshEntry key;
	// Lowercased the same way as at insertion, so "Tree.OBJ" finds an entry added as "tree.obj".
	key.Name = core::toLowerAscii(name ? name : "");
	const s32 index = Meshes.binary_search(key);
	return index >= 0 ? Meshes[static_cast<u32>(index)].Mesh : nullptr;
}

const c8* CMeshCache::getMeshName(const IMesh* mesh) const
{
	const s32 index = getMeshIndex(mesh);
	return index >= 0 ? Meshes[static_cast<u32>(index)].Name.c_str() : nullptr;
}

const c8* CMeshCache::getMeshName(const IAnimatedMesh* mesh) const
{
	const s32 index = getMeshIndex(mesh);
	return index >= 0 ? Meshes[static_cast<u32>(index)].Name.c_str() : nullptr;
}

const c8* CMeshCache::getMeshName(u32 index) const
{
	return index < Meshes.size() ? Meshes[index].Name.c_str() : nullptr;
}

bool CMeshCache::renameMesh(const IMesh* mesh, const c8* name)
{
	const s32 index = getMeshIndex(mesh);
	return index >= 0 && renameMesh(static_cast<u32>(index), name);
}

bool CMeshCache::renameMesh(const IAnimatedMesh* mesh, const c8* name)
{
	const s32 index = getMeshIndex(mesh);
	return index >= 0 && renameMesh(static_cast<u32>(index), name);
}

bool CMeshCache::renameMesh(u32 index, const c8* name)
{
	if (index >= Meshes.size())
		return false;
	// Renaming can move the entry, so the array is re-sorted right away; indices taken before the
	// call may then point at other meshes.
	Meshes[index].Name = core::toLowerAscii(name ? name : "");
	Meshes.set_sorted(false);
	Meshes.sort();
	return true;
}

void CMeshCache::clear()
{
	for (u32 i = 0; i < Meshes.size(); ++i)
		Meshes[i].Mesh->drop();
	Meshes.clear();
}

void CMeshCache::clearUnusedMeshes()
{
	for (u32 i = 0; i < Meshes.size();)
	{
		// A count of 1 means the cache holds the only reference. i advances only when the entry is
		// kept, because erasing shifts the next entry into slot i.
		if (Meshes[i].Mesh->getReferenceCount() == 1)
		{
			Meshes[i].Mesh->drop();
			Meshes.erase(i);
		}
		else
			++i;
	}
}
} // namespace orv::scene
