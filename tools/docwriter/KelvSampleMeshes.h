// Ready-made meshes and mesh nodes for documents built from code (the demo,
// tests and benchmarks): a box with a normal and texture coordinates per face.
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/core/SColor.h"
#include "engine/core/vector3d.h"
#include "engine/scene/SMesh.h"

#include <vector>

namespace orv::tools
{
class CKelvDocumentWriter;

//! A box of the given half sizes around the origin, one unlit buffer of 24
//! vertices (four per face, each face with its own normal) in one colour;
//! textures repeat `textureRepeat` times across each face.
Ref<scene::SMesh> makeBox(const core::vector3df& half, video::SColor color, f32 textureRepeat = 1.0f);

//! A square of side 2 facing -z around the origin as one unlit buffer of the
//! given vertex type: four vertices (lower left, upper left, upper right,
//! lower right) in one colour and the triangle-list indices given, which may
//! name vertices the buffer does not have (for tests of damaged documents).
Ref<scene::SMesh> makeSquareWithIndices(video::E_VERTEX_TYPE type, video::SColor color, const std::vector<u16>& indices);

//! A static mesh node chunk holding such a box; `texture` (may be null) names
//! the first texture layer's file.
void writeBoxNode(CKelvDocumentWriter& w, s32 id, const char* name, const core::vector3df& position,
	const core::vector3df& half, video::SColor color, const char* texture = nullptr, f32 textureRepeat = 1.0f);
} // namespace orv::tools
