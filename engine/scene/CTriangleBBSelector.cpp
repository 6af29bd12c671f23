#include "engine/scene/CTriangleBBSelector.h"

#include "engine/scene/ISceneNode.h"

namespace orv::scene
{
CTriangleBBSelector::CTriangleBBSelector(ISceneNode* node) : CTriangleSelector(node)
{
	setDebugName("CTriangleBBSelector");
}

void CTriangleBBSelector::rebuild() const
{
	// Corners as aabbox3d::getEdges numbers them: bit 2 set is +x, bit 0
	// set is +y, bit 1 set is +z.
	core::vector3df c[8];
	Owner->getBoundingBox().getEdges(c);
	// Two triangles per face; (B - A) x (C - A) points out of the box.
	static const u8 faces[6][4] = {
		{4, 5, 7, 6}, // +x
		{0, 2, 3, 1}, // -x
		{1, 3, 7, 5}, // +y
		{0, 4, 6, 2}, // -y
		{2, 6, 7, 3}, // +z
		{0, 1, 5, 4}, // -z
	};
	for (u32 f = 0; f < 6; ++f)
	{
		const u8* q = faces[f];
		Box[f * 2].set(c[q[0]], c[q[1]], c[q[2]]);
		Box[f * 2 + 1].set(c[q[0]], c[q[2]], c[q[3]]);
	}
}

void CTriangleBBSelector::getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
	const core::matrix4* transform) const
{
	if (Removed || !Owner)
		return;
	rebuild();
	s32 written = 0;
	core::matrix4 m;
	appendTransformed(Box, 12, outputTransform(transform, m), triangles, arraySize, written);
	outTriangleCount = written;
}

ITriangleSelector* CTriangleBBSelector::clone(ISceneNode* node) const
{
	auto* copy = new CTriangleBBSelector(node);
	copy->Removed = Removed;
	return copy;
}
} // namespace orv::scene
