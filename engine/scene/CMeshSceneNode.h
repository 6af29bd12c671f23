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
	bool isTransparent(const video::SMaterial& material) const;

	IMesh* Mesh = nullptr;
	core::array<video::SMaterial> Materials;
	core::aabbox3df Box;
	bool ReadOnlyMaterials = false;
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
