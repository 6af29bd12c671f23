/*
 * Builds an oct-tree over the triangles the base selector took from the mesh, and answers box and
 * line queries by walking only the tree nodes whose boxes meet the query. The constructor moves
 * the flat triangle list aside, and build refills Triangles node by node. That way each node owns
 * one contiguous range of Triangles and one contiguous range of child nodes in Nodes. Queries run
 * in the owner's local space: getTriangles moves the query box into it and hands the ranges of
 * touched nodes to the base class's output step.
 */
#include "engine/scene/COctTreeTriangleSelector.h"

#include <utility>

#include "engine/scene/ISceneNode.h"

namespace orv::scene
{
COctTreeTriangleSelector::COctTreeTriangleSelector(ISceneNode* node, s32 minimalPolysPerNode)
	: CTriangleSelector(node), MinimalPolysPerNode(minimalPolysPerNode)
{
	setDebugName("COctTreeTriangleSelector");
}

COctTreeTriangleSelector::COctTreeTriangleSelector(const IMesh* mesh, ISceneNode* node, s32 minimalPolysPerNode)
	: CTriangleSelector(mesh, node), MinimalPolysPerNode(minimalPolysPerNode)
{
	setDebugName("COctTreeTriangleSelector");
	// An empty mesh leaves Nodes empty, and queries then hand out nothing.
	if (Triangles.empty())
		return;
	// The tree hands its triangles out node by node, so they are stored in
	// the order of the nodes' ranges.
	core::array<core::triangle3df> all;
	std::swap(all, Triangles);
	Triangles.reallocate(all.size());
	// The root takes index 0 before build, which writes into it by index.
	Nodes.push_back(SNode());
	build(0, all, 0);
}

void COctTreeTriangleSelector::build(u32 nodeIndex, core::array<core::triangle3df>& triangles, u32 depth)
{
	// Seeding the box with the first point needs a non-empty list; the constructor and the child
	// loop below only call build with triangles.
	core::aabbox3df box(triangles[0].pointA);
	for (u32 i = 0; i < triangles.size(); ++i)
	{
		box.addInternalPoint(triangles[i].pointA);
		box.addInternalPoint(triangles[i].pointB);
		box.addInternalPoint(triangles[i].pointC);
	}
	Nodes[nodeIndex].Box = box;

	core::array<core::triangle3df> children[8];
	// A node splits only when its box has extent, it holds more than MinimalPolysPerNode triangles
	// and it lies above MaxDepth. With a minimum of 64, a node of 65 triangles at depth 3 splits,
	// while one of 64 stays a leaf.
	const bool split = !box.MinEdge.equals(box.MaxEdge) &&
		static_cast<s32>(triangles.size()) > MinimalPolysPerNode && depth < MaxDepth;
	if (split)
	{
		const core::vector3df middle = box.getCenter();
		core::vector3df corners[8];
		box.getEdges(corners);
		core::aabbox3df childBoxes[8];
		for (u32 c = 0; c < 8; ++c)
		{
			// Each child box spans from the centre to one corner of the parent box, so the eight
			// boxes tile the parent and share their inner faces.
			childBoxes[c].reset(middle);
			childBoxes[c].addInternalPoint(corners[c]);
		}
		u32 kept = 0;
		for (u32 i = 0; i < triangles.size(); ++i)
		{
			u32 c = 0;
			// A triangle lying on a shared face fits more than one child and goes to the
			// lowest-numbered one. A triangle that crosses the centre planes fits none and stays
			// in this node.
			while (c < 8 && !triangles[i].isTotalInsideBox(childBoxes[c]))
				++c;
			if (c < 8)
				children[c].push_back(triangles[i]);
			else
				triangles[kept++] = triangles[i];
		}
		triangles.set_used(kept);
	}

	// The node's range starts at the current end, so its own triangles come before those of all
	// its descendants.
	Nodes[nodeIndex].FirstTriangle = Triangles.size();
	Nodes[nodeIndex].TriangleCount = triangles.size();
	for (u32 i = 0; i < triangles.size(); ++i)
		Triangles.push_back(triangles[i]);
	triangles.clear();

	// The node's children take consecutive places, so that a node names
	// them by a first index and a count.
	u32 childCount = 0;
	for (u32 c = 0; c < 8; ++c)
		childCount += children[c].empty() ? 0 : 1;
	const u32 firstChild = Nodes.size();
	Nodes[nodeIndex].FirstChild = firstChild;
	Nodes[nodeIndex].ChildCount = childCount;
	// The child slots are pushed before recursing because each recursion appends its own children
	// after them. Nodes is addressed by index because push_back can move it.
	for (u32 c = 0; c < childCount; ++c)
		Nodes.push_back(SNode());
	u32 next = firstChild;
	for (u32 c = 0; c < 8; ++c)
		if (!children[c].empty())
			build(next++, children[c], depth + 1);
}

void COctTreeTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
	const core::line3df& line, const core::matrix4* transform) const
{
	// Every triangle of a node whose box meets the line's box is handed out, including triangles
	// the line itself misses.
	core::aabbox3df box(line.start);
	box.addInternalPoint(line.end);
	getTriangles(triangles, arraySize, outTriangleCount, box, transform);
}

void COctTreeTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
	const core::aabbox3df& box, const core::matrix4* transform) const
{
	// A selector marked removed writes nothing, outTriangleCount included.
	if (Removed)
		return;
	// The query box in the tree's (the owner's local) space.
	core::aabbox3df local = box;
	if (Owner && !Owner->getAbsoluteTransformation().isIdentity())
	{
		core::matrix4 inverse;
		// A transformation without an inverse leaves the query box as given.
		if (Owner->getAbsoluteTransformation().getInverse(inverse))
			inverse.transformBoxEx(local);
	}
	core::matrix4 transformation;
	const core::matrix4* m = outputTransform(transform, transformation);

	s32 written = 0;
	// Depth-first in corner order without recursion: a node's children are
	// visited before its next sibling.
	u32 stack[MaxDepth * 8 + 8];
	u32 top = 0;
	if (!Nodes.empty())
		stack[top++] = 0;
	while (top > 0 && written < arraySize)
	{
		const SNode& node = Nodes[stack[--top]];
		// A node's box was built from all triangles passed to build, including those moved to its
		// children, so a box that misses the query rules out the whole subtree.
		if (!node.Box.intersectsWithBox(local))
			continue;
		appendTransformed(Triangles.const_pointer() + node.FirstTriangle, node.TriangleCount, m, triangles,
			arraySize, written);
		// Pushed in reverse so that child 0 is popped first.
		for (u32 c = node.ChildCount; c > 0; --c)
			stack[top++] = node.FirstChild + c - 1;
	}
	outTriangleCount = written;
}

ITriangleSelector* COctTreeTriangleSelector::clone(ISceneNode* node) const
{
	// The copy takes the tree as built, in the first owner's local space, instead of rebuilding it
	// from a mesh.
	auto* copy = new COctTreeTriangleSelector(node, MinimalPolysPerNode);
	copy->Triangles = Triangles;
	copy->Nodes = Nodes;
	copy->Removed = Removed;
	return copy;
}
} // namespace orv::scene
