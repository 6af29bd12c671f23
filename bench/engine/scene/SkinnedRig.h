// The character the skinning benchmarks pose: 10,000 vertices in one buffer,
// each tied to four different joints of a 40-joint tree with strengths that
// add up to one, and rotation keys on every joint over 100 frames. The same
// weights are also kept per vertex, for the bare skinning loop the
// benchmarks compare with.
#pragma once

#include <cmath>
#include <ctime>
#include <vector>

#include "engine/scene/CSkinnedMesh.h"

namespace orv::bench
{
constexpr u32 RigVertices = 10000;
constexpr u32 RigJoints = 40;
constexpr u32 RigBones = 4;

struct SRigVertex
{
	u32 Joint[RigBones];
	f32 Strength[RigBones];
};

//! A small fixed generator, so that every run poses the same character.
class CRigRandom
{
public:
	u32 next()
	{
		State = State * 1664525u + 1013904223u;
		return State >> 8;
	}
	f32 unit() { return static_cast<f32>(next() & 0xFFFF) / 65535.0f; }

private:
	u32 State = 12345u;
};

//! The mesh, finalized; one reference for the caller. `vertices` receives
//! the per-vertex joints and strengths.
inline scene::CSkinnedMesh* makeSkinnedRig(std::vector<SRigVertex>& vertices)
{
	CRigRandom random;
	auto* mesh = new scene::CSkinnedMesh();
	auto* mb = static_cast<scene::SMeshBuffer*>(mesh->addMeshBuffer()->getBuffer());
	for (u32 v = 0; v < RigVertices; ++v)
	{
		const core::vector3df p(random.unit() - 0.5f, random.unit() * 4.0f, random.unit() - 0.5f);
		mb->Vertices.push_back(video::S3DVertex(p, core::vector3df(0, 0, -1), video::SColor(0xFFFFFFFF), {0, 0}));
	}
	for (u32 i = 0; i + 2 < RigVertices; i += 3)
		for (u32 k = 0; k < 3; ++k)
			mb->Indices.push_back(static_cast<u16>(i + k));

	std::vector<scene::SJoint*> joints;
	for (u32 j = 0; j < RigJoints; ++j)
	{
		scene::SJoint* joint = mesh->addJoint(j == 0 ? nullptr : joints[(j - 1) / 2]);
		joint->LocalMatrix.setTranslation(core::vector3df(0, j == 0 ? 0.0f : 0.1f, 0));
		for (u32 k = 0; k < 3; ++k)
		{
			scene::SRotationKey* key = mesh->addRotationKey(joint);
			key->Frame = static_cast<f32>(k * 50);
			const f32 angle = (random.unit() - 0.5f) * 0.6f;
			key->Rotation = core::quaternion(random.unit() * angle, angle, 0.0f, 1.0f);
			key->Rotation.normalize();
		}
		joints.push_back(joint);
	}

	vertices.resize(RigVertices);
	for (u32 v = 0; v < RigVertices; ++v)
	{
		SRigVertex& rv = vertices[v];
		f32 sum = 0.0f;
		for (u32 b = 0; b < RigBones; ++b)
		{
			// Four different joints near each other in the tree.
			rv.Joint[b] = (v * 7 + b * 9 + random.next() % 3) % RigJoints;
			for (u32 c = 0; c < b; ++c)
				if (rv.Joint[c] == rv.Joint[b])
					rv.Joint[b] = (rv.Joint[b] + 1 + c) % RigJoints;
			rv.Strength[b] = 0.1f + random.unit();
			sum += rv.Strength[b];
		}
		for (u32 b = 0; b < RigBones; ++b)
		{
			rv.Strength[b] /= sum;
			scene::SWeight* w = mesh->addWeight(joints[rv.Joint[b]]);
			w->VertexIndex = v;
			w->Strength = rv.Strength[b];
		}
	}
	mesh->setAnimationSpeed(0.03f);
	mesh->addNamedAnimation("walk", 0, 100)->Speed = 0.03f;
	mesh->finalize();
	return mesh;
}

//! The bare loop the skinning is measured against: every vertex summed over
//! its four joints' matrices, positions and normals, written into out (six
//! floats per vertex).
class CBareSkinning
{
public:
	CBareSkinning(const scene::CSkinnedMesh& mesh, const std::vector<SRigVertex>& vertices) : Vertices(vertices)
	{
		const scene::IMeshBuffer* mb = mesh.getMeshBuffer(0);
		for (u32 v = 0; v < mb->getVertexCount(); ++v)
		{
			Positions.push_back(mb->getPosition(v));
			Normals.push_back(mb->getNormal(v));
		}
		Out.resize(Vertices.size() * 6);
		Matrices.resize(RigJoints);
	}

	//! Takes the joints' current skinning matrices.
	void takeMatrices(const scene::CSkinnedMesh& mesh)
	{
		for (u32 j = 0; j < RigJoints; ++j)
		{
			const scene::SJoint* joint = mesh.getAllJoints()[j];
			Matrices[j] = joint->GlobalAnimatedMatrix * joint->GlobalInversedMatrix;
		}
	}

	void skin()
	{
		const u32 count = static_cast<u32>(Vertices.size());
		f32* out = Out.data();
		for (u32 v = 0; v < count; ++v)
		{
			const SRigVertex& rv = Vertices[v];
			const core::vector3df& p = Positions[v];
			const core::vector3df& n = Normals[v];
			f32 acc[6] = {0, 0, 0, 0, 0, 0};
			for (u32 b = 0; b < RigBones; ++b)
			{
				const f32* m = Matrices[rv.Joint[b]].pointer();
				const f32 s = rv.Strength[b];
				acc[0] += (p.X * m[0] + p.Y * m[4] + p.Z * m[8] + m[12]) * s;
				acc[1] += (p.X * m[1] + p.Y * m[5] + p.Z * m[9] + m[13]) * s;
				acc[2] += (p.X * m[2] + p.Y * m[6] + p.Z * m[10] + m[14]) * s;
				acc[3] += (n.X * m[0] + n.Y * m[4] + n.Z * m[8]) * s;
				acc[4] += (n.X * m[1] + n.Y * m[5] + n.Z * m[9]) * s;
				acc[5] += (n.X * m[2] + n.Y * m[6] + n.Z * m[10]) * s;
			}
			for (u32 k = 0; k < 6; ++k)
				out[v * 6 + k] = acc[k];
		}
	}

	const std::vector<f32>& output() const { return Out; }

private:
	const std::vector<SRigVertex>& Vertices;
	std::vector<core::vector3df> Positions;
	std::vector<core::vector3df> Normals;
	std::vector<core::matrix4> Matrices;
	std::vector<f32> Out;
};

inline double threadSeconds()
{
	timespec t{};
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
	return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
} // namespace orv::bench
