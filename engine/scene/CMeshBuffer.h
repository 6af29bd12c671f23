// The mesh buffer of one vertex format with 16-bit triangle indices:
// CMeshBuffer<S3DVertex>, CMeshBuffer<S3DVertex2TCoords> and
// CMeshBuffer<S3DVertexTangents>.
#pragma once

#include "engine/core/orvArray.h"
#include "engine/scene/IMeshBuffer.h"

namespace orv::scene
{
// Holds the vertices of one vertex type T and 16-bit indices. T must provide Pos, Normal, TCoords
// and getType(), and indices address at most 65536 vertices.
template <class T>
class CMeshBuffer : public IMeshBuffer
{
public:
	CMeshBuffer() = default;

	video::SMaterial& getMaterial() override { return Material; }
	const video::SMaterial& getMaterial() const override { return Material; }
	// The type is read from a default-constructed T, so every buffer of one T reports the same
	// type.
	video::E_VERTEX_TYPE getVertexType() const override { return T().getType(); }

	// Returns null when there are no vertices, so callers never get a pointer into storage that
	// does not exist.
	const void* getVertices() const override { return Vertices.empty() ? nullptr : &Vertices[0]; }
	void* getVertices() override { return Vertices.empty() ? nullptr : &Vertices[0]; }
	u32 getVertexCount() const override { return Vertices.size(); }

	video::E_INDEX_TYPE getIndexType() const override { return video::EIT_16BIT; }
	const u16* getIndices() const override { return Indices.empty() ? nullptr : &Indices[0]; }
	u16* getIndices() override { return Indices.empty() ? nullptr : &Indices[0]; }
	u32 getIndexCount() const override { return Indices.size(); }

	const core::aabbox3df& getBoundingBox() const override { return BoundingBox; }
	void setBoundingBox(const core::aabbox3df& box) override { BoundingBox = box; }

	// An empty buffer gets a zero box at the origin. Otherwise the box starts from the first
	// vertex, so the origin is not pulled into it.
	void recalculateBoundingBox() override
	{
		if (Vertices.empty())
		{
			BoundingBox.reset(0.0f, 0.0f, 0.0f);
			return;
		}
		BoundingBox.reset(Vertices[0].Pos);
		for (u32 i = 1; i < Vertices.size(); ++i)
			BoundingBox.addInternalPoint(Vertices[i].Pos);
	}

	// The index is not checked, so i must be below getVertexCount().
	const core::vector3df& getPosition(u32 i) const override { return Vertices[i].Pos; }
	core::vector3df& getPosition(u32 i) override { return Vertices[i].Pos; }
	const core::vector3df& getNormal(u32 i) const override { return Vertices[i].Normal; }
	core::vector3df& getNormal(u32 i) override { return Vertices[i].Normal; }
	const core::vector2df& getTCoords(u32 i) const override { return Vertices[i].TCoords; }
	core::vector2df& getTCoords(u32 i) override { return Vertices[i].TCoords; }

	//! Appends the other buffer's geometry; ignored for this buffer, null or
	//! a buffer of another vertex type.
	void append(const IMeshBuffer* const other) override
	{
		// The type check lets the other buffer's vertices be read as T. Appending a buffer to
		// itself would read the array while it grows, so that case is refused.
		if (!other || other == this || other->getVertexType() != getVertexType())
			return;
		// The count is taken before the new vertices are added, and the appended indices are
		// shifted by it. If this buffer has 4 vertices, the other's index 2 becomes 6.
		const u32 vertexCount = getVertexCount();
		const T* otherVertices = static_cast<const T*>(other->getVertices());
		// Space is reserved once, so the pushes below do not reallocate one by one.
		Vertices.reallocate(vertexCount + other->getVertexCount());
		for (u32 i = 0; i < other->getVertexCount(); ++i)
			Vertices.push_back(otherVertices[i]);

		const u16* otherIndices = other->getIndices();
		Indices.reallocate(getIndexCount() + other->getIndexCount());
		for (u32 i = 0; i < other->getIndexCount(); ++i)
			Indices.push_back(static_cast<u16>(otherIndices[i] + vertexCount));

		// The box is widened by the corners of the other buffer's stored box, not recomputed from
		// its vertices.
		BoundingBox.addInternalPoint(other->getBoundingBox().MinEdge);
		BoundingBox.addInternalPoint(other->getBoundingBox().MaxEdge);
	}

	//! vertices must be records of this buffer's type.
	void append(const void* const vertices, u32 numVertices, const u16* const indices, u32 numIndices) override
	{
		// Passing this buffer's own vertex array does nothing.
		if (vertices == getVertices())
			return;
		const u32 vertexCount = getVertexCount();
		if (vertices && numVertices)
		{
			const T* source = static_cast<const T*>(vertices);
			Vertices.reallocate(vertexCount + numVertices);
			for (u32 i = 0; i < numVertices; ++i)
			{
				Vertices.push_back(source[i]);
				// The box grows with each added vertex.
				BoundingBox.addInternalPoint(source[i].Pos);
			}
		}
		// Indices are appended even when no vertices were added, still shifted by the count taken
		// before.
		if (indices && numIndices)
		{
			Indices.reallocate(getIndexCount() + numIndices);
			for (u32 i = 0; i < numIndices; ++i)
				Indices.push_back(static_cast<u16>(indices[i] + vertexCount));
		}
	}

	//! Removes vertices and indices. Ranges are clipped to the arrays, so a
	//! wrong count cannot read or write outside them.
	void removeGeometry(u32 firstVertex, u32 vertexCount, u32 firstIndex, u32 indexCount) override
	{
		if (vertexCount != 0 && firstVertex < Vertices.size())
		{
			// With 10 vertices, firstVertex 8 and vertexCount 5, only 2 vertices are removed.
			vertexCount = std::min(vertexCount, Vertices.size() - firstVertex);
			Vertices.erase(firstVertex, vertexCount);
			for (u32 i = 0; i < Indices.size(); ++i)
				if (Indices[i] >= firstVertex)
					Indices[i] = static_cast<u16>(Indices[i] - vertexCount);
		}
		// Index removal comes after vertex removal, so the index values have already been shifted.
		if (indexCount != 0 && firstIndex < Indices.size())
		{
			indexCount = std::min(indexCount, Indices.size() - firstIndex);
			Indices.erase(firstIndex, indexCount);
		}
	}

	E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override { return MappingHintVertex; }
	E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override { return MappingHintIndex; }

	void setHardwareMappingHint(E_HARDWARE_MAPPING newMappingHint, E_BUFFER_TYPE buffer) override
	{
		// EBT_VERTEX_AND_INDEX sets the hint for both arrays.
		if (buffer == EBT_VERTEX || buffer == EBT_VERTEX_AND_INDEX)
			MappingHintVertex = newMappingHint;
		if (buffer == EBT_INDEX || buffer == EBT_VERTEX_AND_INDEX)
			MappingHintIndex = newMappingHint;
	}

	void setDirty(E_BUFFER_TYPE buffer) override
	{
		// The change counters start at 1 and are raised on every setDirty for their array.
		if (buffer == EBT_VERTEX || buffer == EBT_VERTEX_AND_INDEX)
			++ChangedIDVertex;
		if (buffer == EBT_INDEX || buffer == EBT_VERTEX_AND_INDEX)
			++ChangedIDIndex;
	}

	u32 getChangedID_Vertex() const override { return ChangedIDVertex; }
	u32 getChangedID_Index() const override { return ChangedIDIndex; }

	u32 ChangedIDVertex = 1;
	u32 ChangedIDIndex = 1;
	E_HARDWARE_MAPPING MappingHintVertex = EHM_NEVER;
	E_HARDWARE_MAPPING MappingHintIndex = EHM_NEVER;
	video::SMaterial Material;
	core::array<T> Vertices;
	core::array<u16> Indices;
	core::aabbox3df BoundingBox;
};

using SMeshBuffer = CMeshBuffer<video::S3DVertex>;
using SMeshBufferLightMap = CMeshBuffer<video::S3DVertex2TCoords>;
using SMeshBufferTangents = CMeshBuffer<video::S3DVertexTangents>;
} // namespace orv::scene
