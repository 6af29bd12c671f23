// The stock mesh node: draws every buffer of its mesh with a copy of the
// buffer's material (or the buffer's own with read-only materials), solid
// buffers in the solid pass and transparent ones in the transparent pass.
#pragma once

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
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	video::SMaterial* getMaterial(u32 index) override;
	u32 getMaterialCount() const override;
	u32 getType() const override { return ESNT_MESH; }

	void setMesh(IMesh* mesh) override;
	IMesh* getMesh() override { return Mesh; }
	void setReadOnlyMaterials(bool readonly) override { ReadOnlyMaterials = readonly; }
	bool isReadOnlyMaterials() const override { return ReadOnlyMaterials; }

	//! A copy sharing the mesh, with the copied materials, children and
	//! animators.
	ISceneNode* clone(ISceneNode* newParent = nullptr, ISceneManager* newManager = nullptr,
		ISceneChangeObserver* observer = nullptr) override;

private:
	//! Copies the buffers' materials and takes the mesh's box.
	void copyMaterials();
	//! The material buffer i is drawn with.
	const video::SMaterial& materialOf(u32 i) const;
	//! Whether the driver's renderer for the material's type is transparent;
	//! known is false when the driver has no renderer for the type.
	bool isTransparent(const video::SMaterial& material, bool& known) const;
	//! isTransparent for buffer i, answered from the pass cache while the
	//! buffer's material type stays the same.
	bool isBufferTransparent(u32 i, const video::SMaterial& material);

	//! The transparency of the first buffers' material types as last looked
	//! up: a renderer's transparency does not change, so a still node asks
	//! the driver only once. Type -1 marks an empty entry.
	struct SPassCacheEntry
	{
		s32 MaterialType = -1;
		bool Transparent = false;
	};
	static constexpr u32 PassCacheSize = 4;

	IMesh* Mesh = nullptr;
	core::array<video::SMaterial> Materials;
	core::aabbox3df Box;
	bool ReadOnlyMaterials = false;
	//! The manager (and so the driver) the pass cache was filled with.
	ISceneManager* PassCacheManager = nullptr;
	SPassCacheEntry PassCache[PassCacheSize];
};

//! A node that draws nothing; used to group other nodes.
class CEmptySceneNode : public ISceneNode
{
public:
	CEmptySceneNode(ISceneNode* parent, ISceneManager* manager, s32 id = -1) : ISceneNode(parent, manager, id) {}

	void render() override {}
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	u32 getType() const override { return ESNT_EMPTY; }
	ISceneNode* clone(ISceneNode* newParent = nullptr, ISceneManager* newManager = nullptr,
		ISceneChangeObserver* observer = nullptr) override;

private:
	core::aabbox3df Box;
};
} // namespace orv::scene
