/*
 * Keeps triangles in the owner node's local space and copies them, moved into world space, into a
 * caller's array. The mesh constructor fills the list once; the line and box queries ignore their
 * filter and answer like the plain query. Each query builds its matrix with outputTransform, then
 * copies as many triangles as fit with appendTransformed. Once setNodeRemoved(true) is called,
 * queries report no triangles.
 */
#include "engine/scene/CTriangleSelector.h"

#include "engine/scene/IMesh.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/scene/ISceneNode.h"
#include "engine/scene/orvCollisionMath.h"

namespace orv::scene
{
CTriangleSelector::CTriangleSelector(ISceneNode* node) : Owner(node)
{
	setDebugName("CTriangleSelector");
}

CTriangleSelector::CTriangleSelector(const IMesh* mesh, ISceneNode* node) : CTriangleSelector(node)
{
	if (!mesh)
		return;
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
	{
		const IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		if (!buffer || !buffer->getIndices())
			continue;
		const u16* indices = buffer->getIndices();
		const u32 vertexCount = buffer->getVertexCount();
		// Drops a trailing partial triangle: 8 indices give 6, so two triangles.
		const u32 indexCount = buffer->getIndexCount() - buffer->getIndexCount() % 3;
		// Reserves room for this buffer's triangles on top of those already kept.
		Triangles.reallocate(Triangles.size() + indexCount / 3);
		for (u32 i = 0; i < indexCount; i += 3)
		{
			// A damaged buffer may name vertices it does not have.
			if (indices[i] >= vertexCount || indices[i + 1] >= vertexCount || indices[i + 2] >= vertexCount)
				continue;
			const core::triangle3df triangle(buffer->getPosition(indices[i]), buffer->getPosition(indices[i + 1]),
				buffer->getPosition(indices[i + 2]));
			// A corner that is not a number can never be touched; it would
			// only spoil boxes and sums built from the triangles.
			if (isFinite(triangle))
				Triangles.push_back(triangle);
		}
	}
}

s32 CTriangleSelector::getTriangleCount() const
{
	// Triangles still holds them while removed; only the reported count is zero.
	return Removed ? 0 : static_cast<s32>(Triangles.size());
}

void CTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
	const core::line3df& line, const core::matrix4* transform) const
{
	(void)line;
	getTriangles(triangles, arraySize, outTriangleCount, transform);
}

void CTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
	const core::aabbox3df& box, const core::matrix4* transform) const
{
	(void)box;
	getTriangles(triangles, arraySize, outTriangleCount, transform);
}

void CTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
	const core::matrix4* transform) const
{
	if (Removed)
		return;
	s32 written = 0;
	core::matrix4 m;
	appendTransformed(Triangles.const_pointer(), Triangles.size(), outputTransform(transform, m), triangles, arraySize,
		written);
	outTriangleCount = written;
}

void CTriangleSelector::setNodeRemoved(bool removed)
{
	Removed = removed;
	if (removed)
		Owner = nullptr;
}

ITriangleSelector* CTriangleSelector::clone(ISceneNode* node) const
{
	auto* copy = new CTriangleSelector(node);
	// The clone keeps the same local triangles, so it reports them in the new node's space.
	copy->Triangles = Triangles;
	copy->Removed = Removed;
	return copy;
}

const core::matrix4* CTriangleSelector::outputTransform(const core::matrix4* transform, core::matrix4& m) const
{
	m.makeIdentity();
	// m becomes transform, then m *= absolute gives transform × absolute, the order the header
	// states.
	if (transform)
		m = *transform;
	if (Owner)
		m *= Owner->getAbsoluteTransformation();
	// With no transform and an owner at the identity this returns null, and triangles are copied
	// unchanged.
	return m.isIdentity() ? nullptr : &m;
}

void CTriangleSelector::appendTransformed(const core::triangle3df* from, u32 count, const core::matrix4* m,
	core::triangle3df* out, s32 arraySize, s32& written)
{
	// Leaves written unchanged when there is nowhere to write.
	if (!out || written >= arraySize)
		return;
	const u32 room = static_cast<u32>(arraySize - written);
	// Clamps to the space left: arraySize 10, written 4, count 12 gives n = 6.
	const u32 n = count < room ? count : room;
	core::triangle3df* to = out + written;
	if (!m)
	{
		for (u32 i = 0; i < n; ++i)
			to[i] = from[i];
	}
	else
	{
		for (u32 i = 0; i < n; ++i)
		{
			m->transformVect(to[i].pointA, from[i].pointA);
			m->transformVect(to[i].pointB, from[i].pointB);
			m->transformVect(to[i].pointC, from[i].pointC);
		}
	}
	// Later calls append after these triangles.
	written += static_cast<s32>(n);
}
} // namespace orv::scene
