// The plain triangle selector: the triangles of a mesh in the node's local
// space, handed out in world space (every query returns all of them). The
// oct-tree and bounding-box selectors build on it.
#pragma once

#include "engine/core/orvArray.h"
#include "engine/scene/ITriangleSelector.h"

namespace orv::scene
{
class IMesh;

class CTriangleSelector : public ITriangleSelector
{
public:
	//! One triangle per three indices of every buffer of the mesh, in buffer
	//! and index order; triangles naming a vertex the buffer lacks or with a
	//! corner that is not a finite number are left out. The owner node is
	//! not held.
	CTriangleSelector(const IMesh* mesh, ISceneNode* node);

	s32 getTriangleCount() const override;
	void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount, const core::line3df& line,
		const core::matrix4* transform = nullptr) const override;
	void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
		const core::aabbox3df& box, const core::matrix4* transform = nullptr) const override;
	void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
		const core::matrix4* transform = nullptr) const override;

	ISceneNode* getOwnerNode() const override { return Owner; }
	void setExcludedNode(ISceneNode* node) override { (void)node; }
	void setNodeRemoved(bool removed) override;
	bool isNodeRemoved() const { return Removed; }
	ITriangleSelector* clone(ISceneNode* node) const override;

	//! The triangles in the owner's local space.
	const core::array<core::triangle3df>& getLocalTriangles() const { return Triangles; }

protected:
	//! An empty selector for subclasses that fill Triangles themselves.
	explicit CTriangleSelector(ISceneNode* node);

	//! transform (identity when null) × the owner's absolute transformation,
	//! in `m`; returns &m, or null when that is the identity (so that the
	//! triangles are copied as they are).
	const core::matrix4* outputTransform(const core::matrix4* transform, core::matrix4& m) const;
	//! Writes triangles [0, count) of `from` transformed by m (null: as they
	//! are) after the `written` triangles already in `out`, while there is
	//! room.
	static void appendTransformed(const core::triangle3df* from, u32 count, const core::matrix4* m,
		core::triangle3df* out, s32 arraySize, s32& written);

	ISceneNode* Owner;
	core::array<core::triangle3df> Triangles;
	bool Removed = false;
};
} // namespace orv::scene
