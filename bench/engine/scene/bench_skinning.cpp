// Software skinning of a 10,000-vertex, 40-joint character (four weights a
// vertex): posing a new frame (key lookups, joint matrices) and skinning
// every weighted vertex, against a bare four-bone loop written here over the
// same vertices, weights and joint matrices. Both are timed in turn within
// each iteration in this thread's CPU time; counter ratio_skinning is the
// skinned mesh's time over the bare loop's. allocs_per_frame counts the heap
// allocations of a steady frame (a replaced operator new); max_difference is
// the largest difference between the two loops' positions, a check that
// they compute the same thing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "CountingAllocations.h"
#include "engine/scene/SkinnedRig.h"

using namespace orv;

namespace
{
//! The largest difference between the mesh's skinned positions and the bare
//! loop's.
f32 largestDifference(const scene::CSkinnedMesh& mesh, const bench::CBareSkinning& bare)
{
	f32 largest = 0.0f;
	const scene::IMeshBuffer* mb = mesh.getMeshBuffer(0);
	for (u32 v = 0; v < mb->getVertexCount(); ++v)
	{
		const core::vector3df& p = mb->getPosition(v);
		const f32* q = &bare.output()[v * 6];
		largest = std::max({largest, std::fabs(p.X - q[0]), std::fabs(p.Y - q[1]), std::fabs(p.Z - q[2])});
	}
	return largest;
}

void BM_SkinningRatio(benchmark::State& state)
{
	std::vector<bench::SRigVertex> vertices;
	scene::CSkinnedMesh* mesh = bench::makeSkinnedRig(vertices);
	bench::CBareSkinning bare(*mesh, vertices);

	mesh->animateMesh(33.0f, 1.0f);
	mesh->skinMesh();
	bare.takeMatrices(*mesh);
	bare.skin();
	const f32 difference = largestDifference(*mesh, bare);

	f32 frame = 0.0f;
	double skinnedSeconds = 0.0;
	double bareSeconds = 0.0;
	unsigned long allocations = 0;
	u64 frames = 0;
	for (auto _ : state)
	{
		frame = std::fmod(frame + 0.37f, 100.0f);
		const unsigned long before = bench::allocationCount();
		const double t0 = bench::threadSeconds();
		mesh->animateMesh(frame, 1.0f);
		mesh->skinMesh();
		const double t1 = bench::threadSeconds();
		allocations += bench::allocationCount() - before;
		bare.takeMatrices(*mesh);
		const double t2 = bench::threadSeconds();
		bare.skin();
		const double t3 = bench::threadSeconds();
		benchmark::DoNotOptimize(bare.output().data());
		skinnedSeconds += t1 - t0;
		bareSeconds += t3 - t2;
		++frames;
	}
	const double weighted = static_cast<double>(frames) * bench::RigVertices;
	state.counters["ratio_skinning"] = bareSeconds > 0.0 ? skinnedSeconds / bareSeconds : 0.0;
	state.counters["ns_per_vertex_skinned"] = weighted > 0.0 ? skinnedSeconds * 1e9 / weighted : 0.0;
	state.counters["ns_per_vertex_bare"] = weighted > 0.0 ? bareSeconds * 1e9 / weighted : 0.0;
	state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
	state.counters["max_difference"] = difference;
	mesh->drop();
}
BENCHMARK(BM_SkinningRatio)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
