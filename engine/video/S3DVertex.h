// The three vertex records the draw calls and mesh buffers use. Their layouts
// are fixed (36, 44 and 60 bytes) because hardware buffers and the renderer
// read them with those strides.
#pragma once

#include "engine/core/SColor.h"
#include "engine/core/vector2d.h"
#include "engine/core/vector3d.h"

namespace orv::video
{
// The underlying type is fixed to s32, so the stored size of the tag does not depend on the
// compiler's choice for the enum.
enum E_VERTEX_TYPE : s32
{
	//! S3DVertex: position, normal, colour, one set of texture coordinates.
	EVT_STANDARD = 0,
	//! S3DVertex2TCoords: a second set of texture coordinates (lightmaps).
	EVT_2TCOORDS = 1,
	//! S3DVertexTangents: tangent and binormal (normal and parallax maps).
	EVT_TANGENTS = 2
};

struct S3DVertex
{
	S3DVertex() = default;
	S3DVertex(f32 x, f32 y, f32 z, f32 nx, f32 ny, f32 nz, SColor c, f32 tu, f32 tv)
		: Pos(x, y, z), Normal(nx, ny, nz), Color(c), TCoords(tu, tv)
	{
	}
	S3DVertex(const core::vector3df& pos, const core::vector3df& normal, SColor color, const core::vector2df& tcoords)
		: Pos(pos), Normal(normal), Color(color), TCoords(tcoords)
	{
	}

	core::vector3df Pos;
	core::vector3df Normal;
	SColor Color;
	core::vector2df TCoords;

	// Equal only when all four members compare equal; the two-coordinate and tangent types add
	// their own members on top of this.
	bool operator==(const S3DVertex& o) const
	{
		return Pos == o.Pos && Normal == o.Normal && Color == o.Color && TCoords == o.TCoords;
	}
	bool operator!=(const S3DVertex& o) const { return !(*this == o); }

	// Not virtual: the result follows the static type, so an S3DVertexTangents reached through an
	// S3DVertex reference or pointer reports EVT_STANDARD.
	E_VERTEX_TYPE getType() const { return EVT_STANDARD; }
};

struct S3DVertex2TCoords : public S3DVertex
{
	S3DVertex2TCoords() = default;
	S3DVertex2TCoords(f32 x, f32 y, f32 z, f32 nx, f32 ny, f32 nz, SColor c, f32 tu, f32 tv, f32 tu2, f32 tv2)
		: S3DVertex(x, y, z, nx, ny, nz, c, tu, tv), TCoords2(tu2, tv2)
	{
	}
	S3DVertex2TCoords(const core::vector3df& pos, const core::vector3df& normal, SColor color,
		const core::vector2df& tcoords, const core::vector2df& tcoords2)
		: S3DVertex(pos, normal, color, tcoords), TCoords2(tcoords2)
	{
	}
	// Widens a standard vertex, leaving TCoords2 at vector2df's default; explicit, so no
	// conversion happens silently where a two-coordinate vertex is expected.
	explicit S3DVertex2TCoords(const S3DVertex& v) : S3DVertex(v) {}

	core::vector2df TCoords2;

	bool operator==(const S3DVertex2TCoords& o) const
	{
		return S3DVertex::operator==(o) && TCoords2 == o.TCoords2;
	}
	bool operator!=(const S3DVertex2TCoords& o) const { return !(*this == o); }

	E_VERTEX_TYPE getType() const { return EVT_2TCOORDS; }
};

struct S3DVertexTangents : public S3DVertex
{
	S3DVertexTangents() = default;
	// Only the position is required; everything else defaults to zero except the colour,
	// 0xFFFFFFFF.
	S3DVertexTangents(f32 x, f32 y, f32 z, f32 nx = 0.0f, f32 ny = 0.0f, f32 nz = 0.0f,
		SColor c = SColor(0xFFFFFFFF), f32 tu = 0.0f, f32 tv = 0.0f, f32 tanx = 0.0f, f32 tany = 0.0f,
		f32 tanz = 0.0f, f32 bx = 0.0f, f32 by = 0.0f, f32 bz = 0.0f)
		: S3DVertex(x, y, z, nx, ny, nz, c, tu, tv), Tangent(tanx, tany, tanz), Binormal(bx, by, bz)
	{
	}
	S3DVertexTangents(const core::vector3df& pos, const core::vector3df& normal, SColor color,
		const core::vector2df& tcoords, const core::vector3df& tangent = core::vector3df(),
		const core::vector3df& binormal = core::vector3df())
		: S3DVertex(pos, normal, color, tcoords), Tangent(tangent), Binormal(binormal)
	{
	}

	core::vector3df Tangent;
	core::vector3df Binormal;

	bool operator==(const S3DVertexTangents& o) const
	{
		return S3DVertex::operator==(o) && Tangent == o.Tangent && Binormal == o.Binormal;
	}
	bool operator!=(const S3DVertexTangents& o) const { return !(*this == o); }

	E_VERTEX_TYPE getType() const { return EVT_TANGENTS; }
};

// Each size is the plain sum of its members with no padding: 12 + 12 + 4 + 8 = 36, plus 8 for
// TCoords2 = 44, plus two 12-byte vectors = 60; a new member or padding stops the build.
static_assert(sizeof(S3DVertex) == 36, "S3DVertex must be 36 bytes");
static_assert(sizeof(S3DVertex2TCoords) == 44, "S3DVertex2TCoords must be 44 bytes");
static_assert(sizeof(S3DVertexTangents) == 60, "S3DVertexTangents must be 60 bytes");

//! Size in bytes of one vertex of the type; 0 for an unknown type.
inline u32 getVertexPitchFromType(E_VERTEX_TYPE vertexType)
{
	// Uses sizeof, so the pitch always follows the asserted layouts; for example, 100 tangent
	// vertices take 100 × 60 = 6000 bytes.
	switch (vertexType)
	{
	case EVT_STANDARD:
		return sizeof(S3DVertex);
	case EVT_2TCOORDS:
		return sizeof(S3DVertex2TCoords);
	case EVT_TANGENTS:
		return sizeof(S3DVertexTangents);
	}
	// Any value outside the three, such as an integer 3 cast to the enum, falls through to here.
	return 0;
}
} // namespace orv::video
