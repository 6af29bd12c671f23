// An animated mesh made of one static mesh per frame (one reference held on
// each). The IMesh operations answer for frame 0 or apply to every frame.
#pragma once

#include "engine/core/orvArray.h"
#include "engine/scene/IAnimatedMesh.h"

namespace orv::scene
{
struct SAnimatedMesh : public IAnimatedMesh
{
	//! mesh becomes frame 0 when it is not null.
	explicit SAnimatedMesh(IMesh* mesh = nullptr, E_ANIMATED_MESH_TYPE type = EAMT_UNKNOWN) : Type(type)
	{
		addMesh(mesh);
		recalculateBoundingBox();
	}
	~SAnimatedMesh() override
	{
		for (u32 i = 0; i < Meshes.size(); ++i)
			Meshes[i]->drop();
	}

	//! Appends a frame and takes a reference on it; null is ignored.
	void addMesh(IMesh* mesh)
	{
		if (!mesh)
			return;
		mesh->grab();
		Meshes.push_back(mesh);
	}

	//! The box of frame 0, or the default box without frames.
	void recalculateBoundingBox()
	{
		Box = Meshes.empty() ? core::aabbox3df() : Meshes[0]->getBoundingBox();
	}

	u32 getFrameCount() const override { return Meshes.size(); }

	IMesh* getMesh(s32 frame, s32 detailLevel, s32 startFrameLoop, s32 endFrameLoop) override
	{
		(void)detailLevel;
		(void)startFrameLoop;
		(void)endFrameLoop;
		if (Meshes.empty())
			return nullptr;
		return Meshes[static_cast<u32>(frame)];
	}

	E_ANIMATED_MESH_TYPE getMeshType() const override { return Type; }

	u32 getMeshBufferCount() const override { return Meshes.empty() ? 0 : Meshes[0]->getMeshBufferCount(); }
	IMeshBuffer* getMeshBuffer(u32 index) const override
	{
		return Meshes.empty() ? nullptr : Meshes[0]->getMeshBuffer(index);
	}
	IMeshBuffer* getMeshBuffer(const video::SMaterial& material) const override
	{
		return Meshes.empty() ? nullptr : Meshes[0]->getMeshBuffer(material);
	}
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	void setBoundingBox(const core::aabbox3df& box) override { Box = box; }

	void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool newValue) override
	{
		for (u32 i = 0; i < Meshes.size(); ++i)
			Meshes[i]->setMaterialFlag(flag, newValue);
	}
	void setHardwareMappingHint(E_HARDWARE_MAPPING newMappingHint, E_BUFFER_TYPE buffer) override
	{
		for (u32 i = 0; i < Meshes.size(); ++i)
			Meshes[i]->setHardwareMappingHint(newMappingHint, buffer);
	}
	void setDirty(E_BUFFER_TYPE buffer) override
	{
		for (u32 i = 0; i < Meshes.size(); ++i)
			Meshes[i]->setDirty(buffer);
	}
	bool isStaticMesh() const override { return false; }

	core::aabbox3df Box;
	core::array<IMesh*> Meshes;
	//! Frames per second of the animation.
	f32 FramesPerSecond = 25.0f;
	E_ANIMATED_MESH_TYPE Type;
};
} // namespace orv::scene
