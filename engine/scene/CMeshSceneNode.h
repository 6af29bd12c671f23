// The stock mesh node: draws every buffer of its mesh with a copy of the
// buffer's material (or the buffer's own with read-only materials), solid
// buffers in the solid pass and transparent ones in the transparent pass.
#pragma once

#include "engine/scene/IMesh.h"
#include "engine/scene/IMeshSceneNode.h"
#include "engine/video/SMaterial.h"

namespace orv::scene
{
class CMeshSceneNode : public IMeshSceneNode
{
public:
	CMeshSceneNode(IMesh* mesh, ISceneNode* parent, ISceneManager* manager, s32 id = -1,
		const core::vector3df& position = core::vector3df(0, 0, 0),
		const core::vector3df& rotation = core::vector3df(0, 0, 0),
		const core::vector3df& scale = core::vector3df(1, 1, 1));
	~CMeshSceneNode() override;

	void registerForRendering() override;
	void render() override;
	//! Final, so that registration reads the flag without a call.
	bool isVisible() const final { return ISceneNode::isVisible(); }
	//! Final: the transformed box cache tracks Box.
	const core::aabbox3df& getBoundingBox() const final { return Box; }
	video::SMaterial* getMaterial(u32 index) override;
	u32 getMaterialCount() const override;
	u32 getType() const override { return ESNT_MESH; }

	void setMesh(IMesh* mesh) override;
	IMesh* getMesh() override { return Mesh; }
	void setReadOnlyMaterials(bool readonly) override { ReadOnlyMaterials = readonly; }
	bool isReadOnlyMaterials() const override { return ReadOnlyMaterials; }
	//! Takes the mesh's box again, after the mesh's geometry and box were
	//! changed in place (the node keeps a copy of the box for culling).
	void updateBoundingBoxFromMesh()
	{
		if (Mesh)
		{
			Box = Mesh->getBoundingBox();
			boundingBoxChanged();
		}
	}

	//! A copy sharing the mesh, with the copied materials, children and
	//! animators.
	ISceneNode* clone(ISceneNode* newParent = nullptr, ISceneManager* newManager = nullptr,
		ISceneChangeObserver* observer = nullptr) override;

private:
	//! Copies the buffers' materials and takes the mesh's box.
	void copyMaterials();
	//! The material buffer i is drawn with.
	const video::SMaterial& materialOf(u32 i) const
	{
		if (ReadOnlyMaterials || i >= Materials.size())
			return Mesh->getMeshBuffer(i)->getMaterial();
		return Materials[i];
	}
	//! Whether the driver's renderer for the material's type is transparent;
	//! known is false when the driver has no renderer for the type.
	bool isTransparent(const video::SMaterial& material, bool& known) const;
	//! isTransparent for buffer i, answered from the pass cache while the
	//! buffer's material type stays the same (inline: a still node's
	//! answers all come from there).
	bool isBufferTransparent(u32 i, const video::SMaterial& material)
	{
		if (getSceneManager() == PassCacheManager && i < PassCacheSize && material.MaterialType >= 0 &&
			PassCache[i].MaterialType == material.MaterialType)
			return PassCache[i].Transparent;
		return lookUpBufferTransparency(i, material);
	}
	//! isBufferTransparent when the cache cannot answer; fills it.
	bool lookUpBufferTransparency(u32 i, const video::SMaterial& material);
	//! Whether some of the count buffers is drawn in the solid pass and
	//! whether some is in the transparent pass, from the passes cached for
	//! the same buffer count and material types; false when there are none.
	bool cachedPasses(ISceneManager* manager, u32 count, bool& solid, bool& transparent) const
	{
		if (count != PassesCount || manager != PassCacheManager || ReadOnlyMaterials)
			return false;
		for (u32 i = 0; i < count; ++i)
			if (Materials[i].MaterialType != PassCache[i].MaterialType)
				return false;
		solid = PassesSolid;
		transparent = PassesTransparent;
		return true;
	}
	//! The same, asking the driver where the per-buffer cache cannot answer,
	//! and caching the passes when it could answer for every buffer.
	void findPasses(u32 count, bool& solid, bool& transparent);

	//! The transparency of the first buffers' material types as last looked
	//! up: a renderer's transparency does not change, so a still node asks
	//! the driver only once. Type -1 marks an empty entry.
	struct SPassCacheEntry
	{
		s32 MaterialType = -1;
		bool Transparent = false;
	};
	static constexpr u32 PassCacheSize = 4;
	//! PassesCount of no cached passes.
	static constexpr u32 NoPasses = ~0u;

	// What registration reads every frame comes first, on the line right
	// after the base, which traversals load ahead with the node.
	alignas(64) IMesh* Mesh = nullptr;
	//! The manager (and so the driver) the pass cache was filled with.
	ISceneManager* PassCacheManager = nullptr;
	//! The buffer count the cached passes belong to: the own materials of
	//! the first PassesCount buffers have the types of the PassCache entries,
	//! which are all filled. NoPasses when there are none.
	u32 PassesCount = NoPasses;
	bool PassesSolid = false;
	bool PassesTransparent = false;
	bool ReadOnlyMaterials = false;
	core::array<video::SMaterial> Materials;
	SPassCacheEntry PassCache[PassCacheSize];
	//! The mesh's box, tracked by the transformed box cache.
	core::aabbox3df Box;
};

//! A node that draws nothing; used to group other nodes.
class CEmptySceneNode : public ISceneNode
{
public:
	CEmptySceneNode(ISceneNode* parent, ISceneManager* manager, s32 id = -1) : ISceneNode(parent, manager, id)
	{
		trackBoundingBox();
		animatesLikeBase<CEmptySceneNode>();
	}

	void render() override {}
	//! Final: the transformed box cache tracks Box.
	const core::aabbox3df& getBoundingBox() const final { return Box; }
	u32 getType() const override { return ESNT_EMPTY; }
	ISceneNode* clone(ISceneNode* newParent = nullptr, ISceneManager* newManager = nullptr,
		ISceneChangeObserver* observer = nullptr) override;

private:
	core::aabbox3df Box;
};
} // namespace orv::scene
