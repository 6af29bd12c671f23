// The plain static mesh: buffers (one reference held on each) and a box.
#pragma once

#include "engine/core/orvArray.h"
#include "engine/scene/IMesh.h"

namespace orv::scene
{
struct SMesh : public IMesh
{
	SMesh() = default;
	~SMesh() override { clear(); }

	//! Drops every buffer and resets the box.
	void clear()
	{
		for (u32 i = 0; i < MeshBuffers.size(); ++i)
			MeshBuffers[i]->drop();
		MeshBuffers.clear();
		BoundingBox = core::aabbox3df();
	}

	u32 getMeshBufferCount() const override { return MeshBuffers.size(); }
	IMeshBuffer* getMeshBuffer(u32 index) const override { return MeshBuffers[index]; }

	IMeshBuffer* getMeshBuffer(const video::SMaterial& material) const override
	{
		for (u32 i = MeshBuffers.size(); i-- > 0;)
			if (MeshBuffers[i]->getMaterial() == material)
				return MeshBuffers[i];
		return nullptr;
	}

	//! The last buffer with this material and vertex type that holds fewer
	//! than vertexLimit vertices; builders use it to fill buffers up.
	IMeshBuffer* findMeshBuffer(const video::SMaterial& material, video::E_VERTEX_TYPE type, u32 vertexLimit) const
	{
		for (u32 i = MeshBuffers.size(); i-- > 0;)
		{
			IMeshBuffer* mb = MeshBuffers[i];
			if (mb->getMaterial() == material && mb->getVertexType() == type && mb->getVertexCount() < vertexLimit)
				return mb;
		}
		return nullptr;
	}

	const core::aabbox3df& getBoundingBox() const override { return BoundingBox; }
	void setBoundingBox(const core::aabbox3df& box) override { BoundingBox = box; }

	//! The box of all buffers' boxes; the single point (0,0,0) without buffers.
	void recalculateBoundingBox()
	{
		if (MeshBuffers.empty())
		{
			BoundingBox.reset(0.0f, 0.0f, 0.0f);
			return;
		}
		BoundingBox = MeshBuffers[0]->getBoundingBox();
		for (u32 i = 1; i < MeshBuffers.size(); ++i)
			BoundingBox.addInternalBox(MeshBuffers[i]->getBoundingBox());
	}

	//! Appends the buffer and takes a reference on it; null is ignored.
	void addMeshBuffer(IMeshBuffer* buffer)
	{
		if (!buffer)
			return;
		buffer->grab();
		MeshBuffers.push_back(buffer);
	}

	void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool newValue) override
	{
		for (u32 i = 0; i < MeshBuffers.size(); ++i)
			MeshBuffers[i]->getMaterial().setFlag(flag, newValue);
	}

	void setHardwareMappingHint(E_HARDWARE_MAPPING newMappingHint, E_BUFFER_TYPE buffer) override
	{
		for (u32 i = 0; i < MeshBuffers.size(); ++i)
			MeshBuffers[i]->setHardwareMappingHint(newMappingHint, buffer);
	}

	void setDirty(E_BUFFER_TYPE buffer) override
	{
		for (u32 i = 0; i < MeshBuffers.size(); ++i)
			MeshBuffers[i]->setDirty(buffer);
	}

	bool isStaticMesh() const override { return true; }

	core::array<IMeshBuffer*> MeshBuffers;
	core::aabbox3df BoundingBox;
};
} // namespace orv::scene
