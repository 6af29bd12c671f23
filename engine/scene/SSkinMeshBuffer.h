// A buffer of a skinned mesh: a mesh buffer of any of the three vertex
// types, the matrix it is drawn with (the global animated matrix of the
// joint it is attached to, identity otherwise) and whether its box must be
// recomputed after skinning moved its vertices.
#pragma once

#include "engine/core/matrix4.h"
#include "engine/scene/CMeshBuffer.h"

namespace orv::scene
{
class SSkinMeshBuffer
{
public:
	explicit SSkinMeshBuffer(video::E_VERTEX_TYPE type = video::EVT_STANDARD)
	{
		switch (type)
		{
		case video::EVT_2TCOORDS:
			Buffer = new SMeshBufferLightMap();
			break;
		case video::EVT_TANGENTS:
			Buffer = new SMeshBufferTangents();
			break;
		default:
			Buffer = new SMeshBuffer();
			break;
		}
		// Skinning rewrites the vertices every frame.
		Buffer->setHardwareMappingHint(EHM_STREAM, EBT_VERTEX);
		Buffer->setHardwareMappingHint(EHM_STATIC, EBT_INDEX);
	}
	~SSkinMeshBuffer() { Buffer->drop(); }
	SSkinMeshBuffer(const SSkinMeshBuffer&) = delete;
	SSkinMeshBuffer& operator=(const SSkinMeshBuffer&) = delete;

	//! The vertices and indices; the skin buffer keeps the reference.
	IMeshBuffer* getBuffer() const { return Buffer; }

	core::matrix4 Transformation;
	bool BoundingBoxNeedsUpdate = false;

private:
	IMeshBuffer* Buffer;
};
} // namespace orv::scene
