// Small collision worlds for tests and benchmarks, built as meshes of
// triangles whose faces point out of the solid (into the open space), and a
// brute-force line query to check answers against.
#pragma once

#include <cmath>
#include <vector>

#include "engine/core/triangle3d.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/SMesh.h"

namespace orv::scene::test
{
using Triangles = std::vector<core::triangle3df>;

//! A quad a, b, c, d (wound so that (b - a) x (c - a) is its normal) as two
//! triangles.
inline void addQuad(Triangles& out, const core::vector3df& a, const core::vector3df& b, const core::vector3df& c,
	const core::vector3df& d)
{
	out.push_back(core::triangle3df(a, b, c));
	out.push_back(core::triangle3df(a, c, d));
}

//! A floor at height y from (x0, z0) to (x1, z1), facing up.
inline void addFloor(Triangles& out, f32 x0, f32 z0, f32 x1, f32 z1, f32 y = 0.0f)
{
	addQuad(out, {x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0});
}

//! A wall in the plane x = x from z0 to z1 and y0 to y1, facing +x when
//! facingPositive, else -x.
inline void addWallX(Triangles& out, f32 x, f32 z0, f32 z1, f32 y0, f32 y1, bool facingPositive)
{
	if (facingPositive)
		addQuad(out, {x, y0, z0}, {x, y1, z0}, {x, y1, z1}, {x, y0, z1});
	else
		addQuad(out, {x, y0, z0}, {x, y0, z1}, {x, y1, z1}, {x, y1, z0});
}

//! A wall in the plane z = z, facing +z or -z.
inline void addWallZ(Triangles& out, f32 z, f32 x0, f32 x1, f32 y0, f32 y1, bool facingPositive)
{
	if (facingPositive)
		addQuad(out, {x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z});
	else
		addQuad(out, {x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z});
}

//! The worlds the collision tests walk in, in units of 10.
inline Triangles floorWorld()
{
	Triangles t;
	addFloor(t, -100, -100, 100, 100);
	return t;
}

//! A floor with one step of height 10 starting at x = 20.
inline Triangles stairWorld()
{
	Triangles t;
	addFloor(t, -100, -100, 20, 100);
	addWallX(t, 20, -100, 100, 0, 10, false);
	addFloor(t, 20, -100, 100, 100, 10);
	return t;
}

//! A floor with walls at x = 50 and z = 50 meeting in a corner.
inline Triangles wallCornerWorld()
{
	Triangles t;
	addFloor(t, -100, -100, 50, 50);
	addWallX(t, 50, -100, 50, 0, 100, false);
	addWallZ(t, 50, -100, 50, 0, 100, false);
	return t;
}

//! A floor and a ramp rising 1 in 2 from x = 0 to x = 100 (to height 50).
inline Triangles rampWorld()
{
	Triangles t;
	addFloor(t, -100, -100, 0, 100);
	addQuad(t, {0, 0, -100}, {0, 0, 100}, {100, 50, 100}, {100, 50, -100});
	return t;
}

//! A closed box room from -50 to 50 on every axis, faces pointing inwards.
inline Triangles closedRoomWorld()
{
	Triangles t;
	addFloor(t, -50, -50, 50, 50, -50);
	addQuad(t, {-50, 50, -50}, {50, 50, -50}, {50, 50, 50}, {-50, 50, 50});
	addWallX(t, -50, -50, 50, -50, 50, true);
	addWallX(t, 50, -50, 50, -50, 50, false);
	addWallZ(t, -50, -50, 50, -50, 50, true);
	addWallZ(t, 50, -50, 50, -50, 50, false);
	return t;
}

//! A flat floor of cells × cells squares of the given size from the
//! origin (2 triangles each) and four walls of the given height around it.
inline Triangles gridWorld(u32 cells, f32 size, f32 wallHeight)
{
	Triangles t;
	t.reserve(cells * cells * 2 + 8);
	for (u32 x = 0; x < cells; ++x)
		for (u32 z = 0; z < cells; ++z)
			addFloor(t, x * size, z * size, (x + 1) * size, (z + 1) * size);
	const f32 end = cells * size;
	addWallX(t, 0, 0, end, 0, wallHeight, true);
	addWallX(t, end, 0, end, 0, wallHeight, false);
	addWallZ(t, 0, 0, end, 0, wallHeight, true);
	addWallZ(t, end, 0, end, 0, wallHeight, false);
	return t;
}

//! A mesh of the triangles, in buffers of at most 65535 vertices.
inline SMesh* makeMesh(const Triangles& triangles)
{
	SMesh* mesh = new SMesh();
	SMeshBuffer* buffer = nullptr;
	for (const core::triangle3df& t : triangles)
	{
		if (!buffer || buffer->Vertices.size() + 3 > 65535)
		{
			if (buffer)
			{
				buffer->recalculateBoundingBox();
				mesh->addMeshBuffer(buffer);
				buffer->drop();
			}
			buffer = new SMeshBuffer();
		}
		for (const core::vector3df* p : {&t.pointA, &t.pointB, &t.pointC})
		{
			buffer->Indices.push_back(static_cast<u16>(buffer->Vertices.size()));
			buffer->Vertices.push_back(video::S3DVertex(*p, core::vector3df(0, 1, 0), video::SColor(0xFFFFFFFF),
				core::vector2df(0, 0)));
		}
	}
	if (buffer)
	{
		buffer->recalculateBoundingBox();
		mesh->addMeshBuffer(buffer);
		buffer->drop();
	}
	mesh->recalculateBoundingBox();
	return mesh;
}

//! Where the segment first meets a triangle (Möller–Trumbore in double
//! precision, both faces); false when it meets none.
inline bool bruteForceHit(const Triangles& triangles, const core::line3df& line, core::vector3df& outPoint,
	bool frontFacesOnly = false)
{
	const f64 ox = line.start.X, oy = line.start.Y, oz = line.start.Z;
	const f64 dx = line.end.X - ox, dy = line.end.Y - oy, dz = line.end.Z - oz;
	f64 best = 2.0;
	for (const core::triangle3df& t : triangles)
	{
		const f64 e1x = t.pointB.X - t.pointA.X, e1y = t.pointB.Y - t.pointA.Y, e1z = t.pointB.Z - t.pointA.Z;
		const f64 e2x = t.pointC.X - t.pointA.X, e2y = t.pointC.Y - t.pointA.Y, e2z = t.pointC.Z - t.pointA.Z;
		if (frontFacesOnly)
		{
			const f64 nx = e1y * e2z - e1z * e2y, ny = e1z * e2x - e1x * e2z, nz = e1x * e2y - e1y * e2x;
			if (nx * dx + ny * dy + nz * dz > 0)
				continue;
		}
		const f64 px = dy * e2z - dz * e2y, py = dz * e2x - dx * e2z, pz = dx * e2y - dy * e2x;
		const f64 det = e1x * px + e1y * py + e1z * pz;
		if (std::fabs(det) < 1e-12)
			continue;
		const f64 inv = 1.0 / det;
		const f64 sx = ox - t.pointA.X, sy = oy - t.pointA.Y, sz = oz - t.pointA.Z;
		const f64 u = (sx * px + sy * py + sz * pz) * inv;
		if (u < 0 || u > 1)
			continue;
		const f64 qx = sy * e1z - sz * e1y, qy = sz * e1x - sx * e1z, qz = sx * e1y - sy * e1x;
		const f64 v = (dx * qx + dy * qy + dz * qz) * inv;
		if (v < 0 || u + v > 1)
			continue;
		const f64 s = (e2x * qx + e2y * qy + e2z * qz) * inv;
		if (s >= 0 && s <= 1 && s < best)
			best = s;
	}
	if (best > 1.0)
		return false;
	outPoint.set(static_cast<f32>(ox + dx * best), static_cast<f32>(oy + dy * best), static_cast<f32>(oz + dz * best));
	return true;
}
} // namespace orv::scene::test
