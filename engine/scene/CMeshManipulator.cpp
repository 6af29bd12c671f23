/*
 * Counts triangles and makes deep copies of meshes and buffers. copyBuffer picks the buffer class
 * by vertex type and copies the material, vertices, indices and box. createMeshCopy copies each
 * buffer into a new SMesh. Hardware mapping hints and change counters are not copied, so they
 * start fresh in each copy.
 */
#include "engine/scene/CMeshManipulator.h"

#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/SAnimatedMesh.h"
#include "engine/scene/SMesh.h"

namespace orv::scene
{
namespace
{
// T must be the source's real vertex type, because the vertex pointer is cast to T.
// createMeshBufferCopy makes sure of this.
template <class T>
IMeshBuffer* copyBuffer(const IMeshBuffer* source)
{
	CMeshBuffer<T>* copy = new CMeshBuffer<T>();
	copy->Material = source->getMaterial();
	const T* vertices = static_cast<const T*>(source->getVertices());
	copy->Vertices.reallocate(source->getVertexCount());
	for (u32 i = 0; i < source->getVertexCount(); ++i)
		copy->Vertices.push_back(vertices[i]);
	const u16* indices = source->getIndices();
	copy->Indices.reallocate(source->getIndexCount());
	for (u32 i = 0; i < source->getIndexCount(); ++i)
		copy->Indices.push_back(indices[i]);
	copy->BoundingBox = source->getBoundingBox();
	return copy;
}
} // namespace

s32 CMeshManipulator::getPolyCount(const IMesh* mesh) const
{
	if (!mesh)
		return 0;
	s32 count = 0;
	for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
		count += static_cast<s32>(mesh->getMeshBuffer(i)->getIndexCount() / 3);
	return count;
}

s32 CMeshManipulator::getPolyCount(IAnimatedMesh* mesh) const
{
	if (!mesh || mesh->getFrameCount() == 0)
		return 0;
	// Only frame zero is counted.
	return getPolyCount(mesh->getMesh(0));
}

IMeshBuffer* CMeshManipulator::createMeshBufferCopy(const IMeshBuffer* buffer) const
{
	if (!buffer)
		return nullptr;
	switch (buffer->getVertexType())
	{
	case video::EVT_STANDARD:
		return copyBuffer<video::S3DVertex>(buffer);
	case video::EVT_2TCOORDS:
		return copyBuffer<video::S3DVertex2TCoords>(buffer);
	case video::EVT_TANGENTS:
		return copyBuffer<video::S3DVertexTangents>(buffer);
	}
	// A vertex type outside the three formats gives null.
	return nullptr;
}

SMesh* CMeshManipulator::createMeshCopy(const IMesh* mesh) const
{
	if (!mesh)
		return nullptr;
	SMesh* copy = new SMesh();
	for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
	{
		IMeshBuffer* buffer = createMeshBufferCopy(mesh->getMeshBuffer(i));
		// Buffers that could not be copied are left out, so the copy can have fewer buffers than
		// the source.
		if (buffer)
		{
			copy->addMeshBuffer(buffer);
			buffer->drop();
		}
	}
	// The box is taken from the source mesh, not recomputed from the copied buffers.
	copy->BoundingBox = mesh->getBoundingBox();
	return copy;
}

IAnimatedMesh* CMeshManipulator::createAnimatedMesh(IMesh* mesh, E_ANIMATED_MESH_TYPE type) const
{
	// A null mesh gives null rather than an empty animated mesh.
	if (!mesh)
		return nullptr;
	return new SAnimatedMesh(mesh, type);
}
} // namespace orv::scene
