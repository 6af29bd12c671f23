// A skinned character mesh for the tests of behaviours that play named
// animations.
#pragma once

#include <array>

#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/CSkinnedMesh.h"

namespace orv::scene::test
{
//! A one-joint character with four named animations, frames 0 to 10,
//! 10 to 20, 20 to 30 and 30 to 40, at different speeds; by default
//! "stand", "walk", "Run fast" and "jump".
inline CSkinnedMesh* makeCharacterMesh(const std::array<const c8*, 4>& names = {"stand", "walk", "Run fast", "jump"})
{
	auto* mesh = new CSkinnedMesh();
	auto* mb = static_cast<SMeshBuffer*>(mesh->addMeshBuffer()->getBuffer());
	for (const core::vector3df& p : {core::vector3df(0, 2, 0), core::vector3df(1, 0, 0), core::vector3df(-1, 0, 0)})
		mb->Vertices.push_back(video::S3DVertex(p, core::vector3df(0, 0, -1), video::SColor(0xFFFFFFFF), {0, 0}));
	for (u16 i = 0; i < 3; ++i)
		mb->Indices.push_back(i);
	SJoint* root = mesh->addJoint();
	root->Name = "root";
	for (f32 frame : {0.0f, 40.0f})
		mesh->addPositionKey(root)->Frame = frame;
	SWeight* w = mesh->addWeight(root);
	w->VertexIndex = 0;
	w->Strength = 1.0f;
	const f32 speeds[4] = {0.01f, 0.02f, 0.04f, 0.03f};
	for (u32 i = 0; i < 4; ++i)
		mesh->addNamedAnimation(names[i], 10.0f * i, 10.0f * (i + 1))->Speed = speeds[i];
	mesh->finalize();
	return mesh;
}
} // namespace orv::scene::test
