#include "engine/scene/orvMeshBufferIndices.h"

#include "engine/scene/IMeshBuffer.h"

namespace orv::scene
{
u32 removeTrianglesWithBadIndices(IMeshBuffer* buffer)
{
	if (!buffer)
		return 0;
	const u32 count = buffer->getIndexCount();
	const u32 vertices = buffer->getVertexCount();
	u16* indices = buffer->getIndices();
	if (!indices)
		return 0;
	// Triangles, then the incomplete group after the last one, are moved
	// down over the removed ones.
	u32 kept = 0;
	u32 removed = 0;
	for (u32 first = 0; first < count; first += 3)
	{
		const u32 size = count - first < 3 ? count - first : 3;
		bool valid = true;
		for (u32 k = 0; k < size; ++k)
			valid = valid && indices[first + k] < vertices;
		if (!valid)
		{
			++removed;
			continue;
		}
		for (u32 k = 0; k < size; ++k)
			indices[kept++] = indices[first + k];
	}
	if (kept < count)
	{
		buffer->removeGeometry(0, 0, kept, count - kept);
		buffer->setDirty(EBT_INDEX);
	}
	return removed;
}
} // namespace orv::scene
