// A static mesh: a list of mesh buffers with a bounding box. Animated and
// skinned meshes implement the same interface for their current frame.
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/core/aabbox3d.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/video/SMaterial.h"

namespace orv::scene
{
class IMesh : public virtual IReferenceCounted
{
public:
	virtual u32 getMeshBufferCount() const = 0;
	//! The last buffer, searching from the end, whose material equals material.
	virtual IMeshBuffer* getMeshBuffer(const video::SMaterial& material) const = 0;
	//! No bounds check: keep index below getMeshBufferCount.
	virtual IMeshBuffer* getMeshBuffer(u32 index) const = 0;
	virtual const core::aabbox3df& getBoundingBox() const = 0;
	virtual void setBoundingBox(const core::aabbox3df& box) = 0;
	//! Sets the flag on every buffer's material.
	virtual void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool newValue) = 0;
	virtual void setHardwareMappingHint(E_HARDWARE_MAPPING newMappingHint,
		E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) = 0;
	virtual void setDirty(E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) = 0;
	virtual bool isStaticMesh() const = 0;
};
} // namespace orv::scene
