// A node that draws a static mesh.
#pragma once

#include "engine/scene/ISceneNode.h"

namespace orv::scene
{
class IMesh;

class IMeshSceneNode : public ISceneNode
{
public:
	using ISceneNode::ISceneNode;

	//! Takes a reference on the mesh and drops the old one; null is ignored.
	virtual void setMesh(IMesh* mesh) = 0;
	virtual IMesh* getMesh() = 0;
	//! When set, the node draws the mesh buffers' own materials instead of
	//! its copies.
	virtual void setReadOnlyMaterials(bool readonly) = 0;
	virtual bool isReadOnlyMaterials() const = 0;
};
} // namespace orv::scene
