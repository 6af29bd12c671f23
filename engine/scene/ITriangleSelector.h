// Triangle selectors hand out world-space triangles of a scene node for
// collision queries; a meta selector combines many into one collision world.
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/core/aabbox3d.h"
#include "engine/core/line3d.h"
#include "engine/core/matrix4.h"
#include "engine/core/triangle3d.h"

namespace orv::scene
{
class ISceneNode;

class ITriangleSelector : public virtual IReferenceCounted
{
public:
	//! 0 once the owner node was marked removed.
	virtual s32 getTriangleCount() const = 0;

	//! Triangles near the line, at most arraySize, transformed by transform
	//! (identity when null) × the owner's absolute transformation.
	virtual void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
		const core::line3df& line, const core::matrix4* transform = nullptr) const = 0;
	//! Triangles near the box.
	virtual void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
		const core::aabbox3df& box, const core::matrix4* transform = nullptr) const = 0;
	//! All triangles.
	virtual void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
		const core::matrix4* transform = nullptr) const = 0;

	//! The node the selector was built for; null after removal.
	virtual ISceneNode* getOwnerNode() const = 0;
	//! Only meta selectors use it: members owned by node are skipped.
	virtual void setExcludedNode(ISceneNode* node) = 0;
	//! Setting the flag also forgets the owner node.
	virtual void setNodeRemoved(bool removed) = 0;
	//! A selector of the same kind owned by node (one reference for the caller).
	virtual ITriangleSelector* clone(ISceneNode* node) const = 0;
};

class IMetaTriangleSelector : public ITriangleSelector
{
public:
	virtual void addSelector(ITriangleSelector* selector) = 0;
	//! True when the selector was a member.
	virtual bool removeSelector(ITriangleSelector* selector) = 0;
	virtual void removeAllSelectors() = 0;
};
} // namespace orv::scene
