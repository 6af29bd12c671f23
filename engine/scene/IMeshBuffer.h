// A mesh buffer: one material, a vertex array of one vertex type and a
// triangle index list. The driver draws it and mirrors it into a hardware
// buffer according to its mapping hints and change counters.
#pragma once

#include <utility>

#include "engine/core/IReferenceCounted.h"
#include "engine/core/aabbox3d.h"
#include "engine/video/EPrimitiveTypes.h"
#include "engine/video/S3DVertex.h"
#include "engine/video/SMaterial.h"

namespace orv::scene
{
//! How a buffer's data should be kept on the graphics card.
enum E_HARDWARE_MAPPING : s32
{
	//! Never put it into a hardware buffer.
	EHM_NEVER = 0,
	//! Rarely changed.
	EHM_STATIC = 1,
	//! Sometimes changed.
	EHM_DYNAMIC = 2,
	//! Changed every frame.
	EHM_STREAM = 3
};

//! Which part of a buffer a hint or change applies to.
enum E_BUFFER_TYPE : s32
{
	EBT_NONE = 0,
	EBT_VERTEX = 1,
	EBT_INDEX = 2,
	EBT_VERTEX_AND_INDEX = 3
};

class IMeshBuffer : public virtual IReferenceCounted
{
public:
	virtual video::SMaterial& getMaterial() = 0;
	virtual const video::SMaterial& getMaterial() const = 0;
	virtual video::E_VERTEX_TYPE getVertexType() const = 0;
	virtual const void* getVertices() const = 0;
	virtual void* getVertices() = 0;
	virtual u32 getVertexCount() const = 0;
	virtual video::E_INDEX_TYPE getIndexType() const = 0;
	virtual const u16* getIndices() const = 0;
	virtual u16* getIndices() = 0;
	virtual u32 getIndexCount() const = 0;
	virtual const core::aabbox3df& getBoundingBox() const = 0;
	virtual void setBoundingBox(const core::aabbox3df& box) = 0;
	virtual void recalculateBoundingBox() = 0;
	//! Vertex i's fields; no bounds check.
	virtual const core::vector3df& getPosition(u32 i) const = 0;
	virtual core::vector3df& getPosition(u32 i) = 0;
	virtual const core::vector3df& getNormal(u32 i) const = 0;
	virtual core::vector3df& getNormal(u32 i) = 0;
	virtual const core::vector2df& getTCoords(u32 i) const = 0;
	virtual core::vector2df& getTCoords(u32 i) = 0;
	virtual void append(const IMeshBuffer* const other) = 0;
	virtual void append(const void* const vertices, u32 numVertices, const u16* const indices, u32 numIndices) = 0;
	virtual void removeGeometry(u32 firstVertex, u32 vertexCount, u32 firstIndex, u32 indexCount) = 0;
	virtual E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const = 0;
	virtual E_HARDWARE_MAPPING getHardwareMappingHint_Index() const = 0;
	virtual void setHardwareMappingHint(E_HARDWARE_MAPPING newMappingHint, E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) = 0;
	//! Marks the data changed, so that hardware buffers are uploaded again.
	virtual void setDirty(E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) = 0;
	virtual u32 getChangedID_Vertex() const = 0;
	virtual u32 getChangedID_Index() const = 0;

	//! Position of vertex i for any vertex type; (0,0,0) out of range.
	core::vector3df copyPosition(s32 i) const
	{
		const core::vector3df* p = positionAt(i);
		return p ? *p : core::vector3df(0.0f, 0.0f, 0.0f);
	}
	//! Pointer to vertex i's position (bytes 0 to 11); null out of range.
	const core::vector3df* positionAt(s32 i) const { return fieldAt<core::vector3df>(i, 0); }
	//! Pointer to vertex i's normal (bytes 12 to 23); null out of range.
	const core::vector3df* normalAt(s32 i) const { return fieldAt<core::vector3df>(i, 12); }
	//! Pointer to vertex i's first texture coordinates (bytes 28 to 35).
	const core::vector2df* tcoordsAt(s32 i) const { return fieldAt<core::vector2df>(i, 28); }
	//! Pointer to vertex i's colour (bytes 24 to 27); null out of range.
	const video::SColor* colorAt(s32 i) const { return fieldAt<video::SColor>(i, 24); }

	// The same fields for changing them in place; null out of range.
	core::vector3df* positionAt(s32 i) { return mutableField(std::as_const(*this).positionAt(i)); }
	core::vector3df* normalAt(s32 i) { return mutableField(std::as_const(*this).normalAt(i)); }
	core::vector2df* tcoordsAt(s32 i) { return mutableField(std::as_const(*this).tcoordsAt(i)); }
	video::SColor* colorAt(s32 i) { return mutableField(std::as_const(*this).colorAt(i)); }

private:
	//! A field found through the read-only accessors of a buffer that is
	//! not itself read-only.
	template <class T>
	static T* mutableField(const T* field)
	{
		return const_cast<T*>(field);
	}
	template <class T>
	const T* fieldAt(s32 i, u32 offset) const
	{
		if (i < 0 || static_cast<u32>(i) >= getVertexCount() || !getVertices())
			return nullptr;
		const u32 pitch = video::getVertexPitchFromType(getVertexType());
		if (pitch == 0)
			return nullptr;
		const u8* base = static_cast<const u8*>(getVertices()) + static_cast<size_t>(i) * pitch + offset;
		return reinterpret_cast<const T*>(base);
	}
};
} // namespace orv::scene
