// A triangle selector that keeps a mesh's triangles in an oct-tree, so that
// box and line queries hand out only the triangles of the tree nodes the
// query touches. Each tree node's box is the box of its triangles; a node
// with more triangles than the minimal count is split at its centre into
// eight children, and a triangle moves into the first child that holds it
// whole (the others stay in the node).
#pragma once

#include "engine/scene/CTriangleSelector.h"

namespace orv::scene
{
class COctTreeTriangleSelector : public CTriangleSelector
{
public:
	COctTreeTriangleSelector(const IMesh* mesh, ISceneNode* node, s32 minimalPolysPerNode);

	//! The line form asks for the box spanned by the line's end points.
	void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount, const core::line3df& line,
		const core::matrix4* transform = nullptr) const override;
	void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
		const core::aabbox3df& box, const core::matrix4* transform = nullptr) const override;
	using CTriangleSelector::getTriangles;
	ITriangleSelector* clone(ISceneNode* node) const override;

	s32 getNodeCount() const { return static_cast<s32>(Nodes.size()); }
	s32 getMinimalPolysPerNode() const { return MinimalPolysPerNode; }

	//! Deeper nodes are not split further (a guard against triangles that
	//! keep fitting one child, such as points at float precision's end).
	static constexpr u32 MaxDepth = 24;

private:
	//! A tree node: its box, its own triangles (a range of Triangles) and
	//! its children (a range of Nodes, in corner order).
	struct SNode
	{
		core::aabbox3df Box;
		u32 FirstTriangle = 0;
		u32 TriangleCount = 0;
		u32 FirstChild = 0;
		u32 ChildCount = 0;
	};

	COctTreeTriangleSelector(ISceneNode* node, s32 minimalPolysPerNode);
	void build(u32 nodeIndex, core::array<core::triangle3df>& triangles, u32 depth);

	s32 MinimalPolysPerNode;
	core::array<SNode> Nodes;
};
} // namespace orv::scene
