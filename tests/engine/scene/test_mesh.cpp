// Mesh buffers of the three vertex formats, meshes, the mesh cache and the
// mesh manipulator.
#include <gtest/gtest.h>

#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/CMeshCache.h"
#include "engine/scene/CMeshManipulator.h"
#include "engine/scene/SAnimatedMesh.h"
#include "engine/scene/SMesh.h"

using namespace orv;
using namespace orv::scene;
using video::S3DVertex;

namespace
{
// Builds a vertex at (x, y, z) with an up normal (0, 1, 0), opaque white colour and texture
// coordinates copied from x and y, so positions and texture coordinates can be checked against
// each other.
S3DVertex vertex(f32 x, f32 y, f32 z)
{
	return S3DVertex(x, y, z, 0, 1, 0, video::SColor(255, 255, 255, 255), x, y);
}

// Returns a new one-triangle buffer with corners (offset,0,0), (offset+1,0,0) and (offset,1,0) and
// indices 0,1,2, and the caller must drop it. The box is recalculated so appends can be checked
// against a known union: offset 0 spans x 0..1 and offset 10 spans x 10..11.
SMeshBuffer* triangleBuffer(f32 offset)
{
	SMeshBuffer* mb = new SMeshBuffer();
	mb->Vertices.push_back(vertex(offset, 0, 0));
	mb->Vertices.push_back(vertex(offset + 1, 0, 0));
	mb->Vertices.push_back(vertex(offset, 1, 0));
	mb->Indices.push_back(0);
	mb->Indices.push_back(1);
	mb->Indices.push_back(2);
	mb->recalculateBoundingBox();
	return mb;
}

//! A buffer with index count n (only the count matters).
IMeshBuffer* bufferWithIndices(u32 n)
{
	// One vertex is enough because every index is 0. The box is never recalculated, since only the
	// index count is read: polygon counts come from it by integer division by three.
	SMeshBuffer* mb = new SMeshBuffer();
	mb->Vertices.push_back(vertex(0, 0, 0));
	for (u32 i = 0; i < n; ++i)
		mb->Indices.push_back(0);
	return mb;
}

// Empty fixture; the typed suite below runs each TYPED_TEST once for each of the three listed
// vertex formats.
template <class T>
struct TypedBufferTest : ::testing::Test
{
};
using VertexTypes = ::testing::Types<video::S3DVertex, video::S3DVertex2TCoords, video::S3DVertexTangents>;
TYPED_TEST_SUITE(TypedBufferTest, VertexTypes);
} // namespace

TYPED_TEST(TypedBufferTest, FieldAccessByOffsetWorksForEveryVertexType)
{
	CMeshBuffer<TypeParam>* mb = new CMeshBuffer<TypeParam>();
	// For every vertex format, a fresh buffer starts at change ID 1, with 16-bit indices and the
	// default box from (-1,-1,-1) to (1,1,1).
	EXPECT_EQ(mb->getChangedID_Vertex(), 1u);
	EXPECT_EQ(mb->getIndexType(), video::EIT_16BIT);
	EXPECT_EQ(mb->getBoundingBox(), core::aabbox3df(-1, -1, -1, 1, 1, 1));
	for (int i = 0; i < 3; ++i)
	{
		TypeParam v;
		v.Pos.set((f32)i, (f32)(i * 2), 7);
		v.Normal.set(0, 0, (f32)i);
		v.TCoords.set((f32)i, 0.5f);
		mb->Vertices.push_back(v);
	}
	const IMeshBuffer* base = mb;
	// Reading through the base interface finds the right field whatever the vertex layout: vertex
	// 2 was set to (2, 2·2, 7).
	EXPECT_EQ(base->copyPosition(2), core::vector3df(2, 4, 7));
	// Index 3 is past the end and -1 is negative, and both give a zero vector. positionAt reports
	// the same out-of-range case as null.
	EXPECT_EQ(base->copyPosition(3), core::vector3df(0, 0, 0));
	EXPECT_EQ(base->copyPosition(-1), core::vector3df(0, 0, 0));
	ASSERT_NE(base->normalAt(1), nullptr);
	EXPECT_EQ(*base->normalAt(1), core::vector3df(0, 0, 1));
	ASSERT_NE(base->tcoordsAt(2), nullptr);
	EXPECT_EQ(*base->tcoordsAt(2), core::vector2df(2, 0.5f));
	EXPECT_EQ(base->positionAt(3), nullptr);
	mb->recalculateBoundingBox();
	// Recalculation replaces the default box with the span of the three positions: x 0..2, y 0..4
	// (from 2·i) and z fixed at 7.
	EXPECT_EQ(mb->getBoundingBox(), core::aabbox3df(0, 0, 7, 2, 4, 7));

	// Copies keep the vertex type and the data.
	CMeshManipulator manipulator;
	IMeshBuffer* copy = manipulator.createMeshBufferCopy(mb);
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->getVertexType(), mb->getVertexType());
	EXPECT_EQ(copy->getVertexCount(), 3u);
	// The two vertex pointers differ, so the copy has its own array, while the positions it holds
	// are equal.
	EXPECT_NE(copy->getVertices(), mb->getVertices());
	EXPECT_EQ(copy->copyPosition(1), mb->copyPosition(1));
	copy->drop();
	mb->drop();
}

TEST(MeshBuffer, AppendOffsetsIndicesAndRefusesOtherTypesAndItself)
{
	SMeshBuffer* a = triangleBuffer(0);
	SMeshBuffer* b = triangleBuffer(10);
	// Appending offsets b's indices by a's vertex count of 3, so they become 3,4,5. The box grows
	// to the union, x 0..11.
	a->append(b);
	ASSERT_EQ(a->getVertexCount(), 6u);
	EXPECT_EQ(std::vector<u16>(a->getIndices(), a->getIndices() + 6), (std::vector<u16>{0, 1, 2, 3, 4, 5}));
	EXPECT_EQ(a->getBoundingBox(), core::aabbox3df(0, 0, 0, 11, 1, 0));

	SMeshBufferLightMap* other = new SMeshBufferLightMap();
	other->Vertices.push_back(video::S3DVertex2TCoords());
	// All three appends are refused: a buffer of another vertex type, the buffer itself and null.
	// The vertex count stays at 6.
	a->append(other);
	a->append(a);
	a->append(nullptr);
	EXPECT_EQ(a->getVertexCount(), 6u);

	const u16 indices[] = {0, 2, 1};
	// The raw-array append offsets the given indices 0,2,1 by the 6 vertices already present,
	// giving 6,8,7.
	a->append(b->getVertices(), 3, indices, 3);
	EXPECT_EQ(a->getVertexCount(), 9u);
	EXPECT_EQ(a->getIndices()[6], 6);
	EXPECT_EQ(a->getIndices()[7], 8);
	a->append(a->getVertices(), 3, indices, 3); // its own array: ignored
	EXPECT_EQ(a->getVertexCount(), 9u);

	// Removing vertices 3..5 and index slots 3..5 leaves the indices 0,1,2,6,8,7. Indices above
	// the removed range then drop by 3, giving 3,5,4.
	a->removeGeometry(3, 3, 3, 3);
	EXPECT_EQ(a->getVertexCount(), 6u);
	EXPECT_EQ(std::vector<u16>(a->getIndices(), a->getIndices() + 6), (std::vector<u16>{0, 1, 2, 3, 5, 4}));
	// After removing vertices 4 and 5, 4 vertices remain. Only index slot 5 exists past position
	// 5, so 5 indices remain.
	a->removeGeometry(4, 100, 5, 100); // counts beyond the end are clipped
	EXPECT_EQ(a->getVertexCount(), 4u);
	EXPECT_EQ(a->getIndexCount(), 5u);

	a->setDirty(EBT_VERTEX);
	a->setDirty(EBT_VERTEX_AND_INDEX);
	// Both change IDs started at 1, and neither append nor removeGeometry moved them. EBT_VERTEX
	// bumps the vertex ID and EBT_VERTEX_AND_INDEX bumps both, so the vertex ID is 1+2 = 3 and the
	// index ID is 1+1 = 2.
	EXPECT_EQ(a->getChangedID_Vertex(), 3u);
	EXPECT_EQ(a->getChangedID_Index(), 2u);
	// The hint goes only to the index side named, so the vertex side keeps EHM_NEVER.
	a->setHardwareMappingHint(EHM_STATIC, EBT_INDEX);
	EXPECT_EQ(a->getHardwareMappingHint_Vertex(), EHM_NEVER);
	EXPECT_EQ(a->getHardwareMappingHint_Index(), EHM_STATIC);

	SMeshBuffer* empty = new SMeshBuffer();
	empty->recalculateBoundingBox();
	// With no vertices the box collapses to a point at the origin, replacing the default ±1 box.
	EXPECT_EQ(empty->getBoundingBox(), core::aabbox3df(0, 0, 0, 0, 0, 0));
	empty->drop();
	other->drop();
	b->drop();
	a->drop();
}

TEST(Mesh, BufferLookupFlagsAndPolygonCount)
{
	SMesh* mesh = new SMesh();
	// Index counts 3, 4 and 7 give 1, 1 and 2 triangles by integer division, 4 in all. The mesh
	// keeps each buffer after the loop drops the local reference.
	IMeshBuffer* buffers[] = {bufferWithIndices(3), bufferWithIndices(4), bufferWithIndices(7)};
	for (IMeshBuffer* b : buffers)
	{
		mesh->addMeshBuffer(b);
		b->drop();
	}
	CMeshManipulator manipulator;
	EXPECT_EQ(manipulator.getPolyCount(mesh), 4);
	EXPECT_EQ(manipulator.getPolyCount(static_cast<IMesh*>(nullptr)), 0);

	video::SMaterial wire;
	wire.setFlag(video::EMF_WIREFRAME, true);
	// All three buffers match the default material, and the last one added is returned. No buffer
	// is wireframe yet.
	EXPECT_EQ(mesh->getMeshBuffer(video::SMaterial()), buffers[2]);
	EXPECT_EQ(mesh->getMeshBuffer(wire), nullptr);
	EXPECT_EQ(mesh->findMeshBuffer(video::SMaterial(), video::EVT_STANDARD, 2), buffers[2]);
	EXPECT_EQ(mesh->findMeshBuffer(video::SMaterial(), video::EVT_TANGENTS, 2), nullptr);
	EXPECT_EQ(mesh->findMeshBuffer(video::SMaterial(), video::EVT_STANDARD, 1), nullptr);
	// The flag is set on every buffer's material, so the wireframe lookup now matches, again
	// returning the last buffer.
	mesh->setMaterialFlag(video::EMF_WIREFRAME, true);
	EXPECT_EQ(mesh->getMeshBuffer(wire), buffers[2]);
	mesh->setDirty(EBT_INDEX);
	// The index change ID reaches every buffer and moves from 1 to 2; buffer 0 stands for all of
	// them.
	EXPECT_EQ(buffers[0]->getChangedID_Index(), 2u);

	// A deep copy shares nothing with the source.
	SMesh* copy = manipulator.createMeshCopy(mesh);
	ASSERT_EQ(copy->getMeshBufferCount(), 3u);
	EXPECT_NE(copy->getMeshBuffer(0u), buffers[0]);
	EXPECT_EQ(manipulator.getPolyCount(copy), 4);
	// The copied buffers carry the wireframe flag set on the source, and the copy's polygon count
	// and box equal the source's.
	EXPECT_TRUE(copy->getMeshBuffer(0u)->getMaterial().getFlag(video::EMF_WIREFRAME));
	EXPECT_EQ(copy->getBoundingBox(), mesh->getBoundingBox());

	// The copy is wrapped as the single frame, and getMesh(0) returns it directly. The wrapper
	// reports itself as not static, although the SMesh inside reports static.
	IAnimatedMesh* animated = manipulator.createAnimatedMesh(copy);
	EXPECT_EQ(animated->getFrameCount(), 1u);
	EXPECT_EQ(animated->getMesh(0), copy);
	EXPECT_EQ(manipulator.getPolyCount(animated), 4);
	EXPECT_FALSE(animated->isStaticMesh());
	EXPECT_TRUE(copy->isStaticMesh());
	animated->drop();
	copy->drop();
	mesh->drop();
}

TEST(MeshCache, NamesAreCaseInsensitiveAndRenamesKeepLookupsRight)
{
	CMeshCache* cache = new CMeshCache();
	SMesh* staticMeshes[3];
	SAnimatedMesh* meshes[3];
	const char* names[] = {"Zeta.obj", "alpha.obj", "alpha.obj2"};
	for (int i = 0; i < 3; ++i)
	{
		staticMeshes[i] = new SMesh();
		meshes[i] = new SAnimatedMesh(staticMeshes[i]);
		cache->addMesh(names[i], meshes[i]);
	}
	// Lookups ignore case but need the whole name: "alpha" matches neither "alpha.obj" nor
	// "alpha.obj2".
	EXPECT_EQ(cache->getMeshByName("ZETA.OBJ"), meshes[0]);
	EXPECT_EQ(cache->getMeshByName("alpha.obj"), meshes[1]);
	EXPECT_EQ(cache->getMeshByName("alpha"), nullptr);
	// A mesh can also be found through the static mesh inside it. Names come back in lower case,
	// so "Zeta.obj" is reported as "zeta.obj".
	EXPECT_STREQ(cache->getMeshName(staticMeshes[2]), "alpha.obj2");
	EXPECT_STREQ(cache->getMeshName(meshes[0]), "zeta.obj");
	// An index past the three entries gives null, and a null mesh gives index -1.
	EXPECT_EQ(cache->getMeshName(5u), nullptr);
	EXPECT_EQ(cache->getMeshByIndex(5), nullptr);
	EXPECT_EQ(cache->getMeshIndex(static_cast<const IAnimatedMesh*>(nullptr)), -1);

	// After a rename only the new name finds the mesh. Renaming at an index past the end fails.
	EXPECT_TRUE(cache->renameMesh(meshes[0], "Beta.obj"));
	EXPECT_EQ(cache->getMeshByName("beta.obj"), meshes[0]);
	EXPECT_EQ(cache->getMeshByName("zeta.obj"), nullptr);
	EXPECT_FALSE(cache->renameMesh(9u, "x"));
	EXPECT_TRUE(cache->isMeshLoaded("BETA.obj"));

	// Removing through the inner static mesh deletes the entry for meshes[1], leaving two.
	cache->removeMesh(staticMeshes[1]);
	EXPECT_EQ(cache->getMeshCount(), 2u);
	EXPECT_EQ(cache->getMeshByName("alpha.obj"), nullptr);

	// meshes[2] is still held here; meshes[0] only by the cache.
	meshes[0]->drop();
	// Only the entry whose mesh is held by the cache alone, meshes[0], is removed. meshes[2] stays
	// because the test still holds it.
	cache->clearUnusedMeshes();
	EXPECT_EQ(cache->getMeshCount(), 1u);
	EXPECT_EQ(cache->getMeshByName("alpha.obj2"), meshes[2]);
	cache->drop();
	// Dropping the cache released its reference, leaving the test's own count of 1.
	EXPECT_EQ(meshes[2]->getReferenceCount(), 1);
	meshes[1]->drop();
	meshes[2]->drop();
	for (SMesh* m : staticMeshes)
		m->drop();
}
