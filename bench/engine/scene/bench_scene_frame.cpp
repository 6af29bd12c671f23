// One frame of a 10,000-node scene (animate, register, cull, sort, draw
// through the null driver) with 2,000 mesh nodes in view, against a flat loop
// that only multiplies the same 10,000 matrices. The still frame recomputes
// no transformation (nothing moved); the moving frame recomputes all of
// them. Both report the heap allocations of a steady frame, counted by a
// replaced operator new. BM_FrameToFlatRatio times a frame and the flat loop
// in turn and reports their ratio.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "CountingAllocations.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/IMeshSceneNode.h"
#include "engine/scene/SMesh.h"
#include "engine/video/CNullDriver.h"


using namespace orv;

namespace
{
constexpr int NODE_COUNT = 10000;
constexpr int VISIBLE_COUNT = 2000;

//! A cube-sized buffer of 12 triangles.
scene::SMesh* makeMesh()
{
	scene::SMesh* mesh = new scene::SMesh();
	scene::SMeshBuffer* mb = new scene::SMeshBuffer();
	for (int i = 0; i < 8; ++i)
		mb->Vertices.push_back(video::S3DVertex((f32)(i & 1), (f32)((i >> 1) & 1), (f32)((i >> 2) & 1), 0, 1, 0,
			video::SColor(255, 255, 255, 255), 0, 0));
	for (int i = 0; i < 36; ++i)
		mb->Indices.push_back((u16)(i % 8));
	mb->recalculateBoundingBox();
	mesh->addMeshBuffer(mb);
	mb->drop();
	mesh->recalculateBoundingBox();
	return mesh;
}

//! 10,000 mesh nodes under 100 groups; 2,000 stand in front of the camera,
//! the others behind it, where box culling rejects them.
struct Scene
{
	Scene()
	{
		Driver = video::createNullDriver(nullptr, core::dimension2du(800, 600));
		Manager = new scene::CSceneManager(Driver, nullptr, nullptr, nullptr);
		Manager->addCameraSceneNode(nullptr, {0, 0, -10}, {0, 0, 100});
		scene::SMesh* mesh = makeMesh();
		scene::ISceneNode* group = nullptr;
		for (int i = 0; i < NODE_COUNT; ++i)
		{
			if (i % 100 == 0)
			{
				group = Manager->addEmptySceneNode();
				Groups.push_back(group);
			}
			const bool visible = i < VISIBLE_COUNT;
			const f32 z = visible ? 20.0f + (f32)(i % 50) * 10.0f : -100.0f - (f32)(i % 50);
			Manager->addMeshSceneNode(mesh, group, i, {(f32)(i % 40) - 20.0f, (f32)((i / 40) % 30) - 15.0f, z},
				{0, (f32)(i % 360), 0});
		}
		mesh->drop();
	}
	//! Moves every group a little along x (and back on the next call), so
	//! that all absolute transformations and transformed boxes are
	//! recomputed while the culling results stay those of the still frame.
	void moveGroups()
	{
		const f32 x = (MoveCount++ % 2) ? 0.001f : 0.0f;
		for (scene::ISceneNode* group : Groups)
			group->setPosition({x, 0, 0});
	}
	~Scene()
	{
		Manager->drop();
		Driver->drop();
	}
	video::IVideoDriver* Driver;
	scene::CSceneManager* Manager;
	std::vector<scene::ISceneNode*> Groups;
	unsigned long MoveCount = 0;
};

void BM_SceneFrame(benchmark::State& state)
{
	Scene scene;
	for (int i = 0; i < 3; ++i)
		scene.Manager->drawScene();
	const unsigned long before = bench::allocationCount();
	scene.Manager->drawScene();
	const unsigned long steadyAllocations = bench::allocationCount() - before;

	for (auto _ : state)
		scene.Manager->drawScene();

	state.counters["allocs_per_frame"] = (double)steadyAllocations;
	state.counters["drawn"] = scene.Manager->getParameters()->getAttributeAsInt("drawn");
	state.counters["culled"] = scene.Manager->getParameters()->getAttributeAsInt("culled");
	state.counters["time_per_node"] = benchmark::Counter(
		(double)NODE_COUNT, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

//! The same frame while every group moves (see Scene::moveGroups).
void BM_SceneFrameMoving(benchmark::State& state)
{
	Scene scene;
	for (int i = 0; i < 3; ++i)
	{
		scene.moveGroups();
		scene.Manager->drawScene();
	}
	scene.moveGroups();
	const unsigned long before = bench::allocationCount();
	scene.Manager->drawScene();
	const unsigned long steadyAllocations = bench::allocationCount() - before;

	for (auto _ : state)
	{
		scene.moveGroups();
		scene.Manager->drawScene();
	}

	state.counters["allocs_per_frame"] = (double)steadyAllocations;
	state.counters["drawn"] = scene.Manager->getParameters()->getAttributeAsInt("drawn");
	state.counters["culled"] = scene.Manager->getParameters()->getAttributeAsInt("culled");
	state.counters["time_per_node"] = benchmark::Counter(
		(double)NODE_COUNT, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SceneFrameMoving)->Unit(benchmark::kMicrosecond);

//! The same 10,000 parent × relative products, nothing else.
struct FlatMatrices
{
	FlatMatrices() : Parents(NODE_COUNT), Relatives(NODE_COUNT), Out(NODE_COUNT)
	{
		for (int i = 0; i < NODE_COUNT; ++i)
		{
			Parents[i].setTranslation({(f32)(i % 7), 0, 0});
			Relatives[i].setRotationDegrees({0, (f32)(i % 360), 0});
			Relatives[i].setTranslation({(f32)(i % 40), (f32)(i % 30), (f32)i});
		}
	}
	void multiply()
	{
		for (int i = 0; i < NODE_COUNT; ++i)
			Out[i].setbyproduct_nocheck(Parents[i], Relatives[i]);
		benchmark::DoNotOptimize(Out.data());
		benchmark::ClobberMemory();
	}
	std::vector<core::matrix4> Parents, Relatives, Out;
};

void BM_FlatMatrixBaseline(benchmark::State& state)
{
	FlatMatrices flat;
	for (auto _ : state)
		flat.multiply();
	state.counters["time_per_node"] = benchmark::Counter(
		(double)NODE_COUNT, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FlatMatrixBaseline)->Unit(benchmark::kMicrosecond);

double threadSeconds()
{
	timespec t{};
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
	return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

//! A frame (still, or moving when state.range(0) is 1) and the flat loop in
//! turn within each iteration, timed in this thread's CPU time, so that a
//! change in machine load hits both sides of the ratio alike.
void BM_FrameToFlatRatio(benchmark::State& state)
{
	Scene scene;
	FlatMatrices flat;
	const bool moving = state.range(0) != 0;
	for (int i = 0; i < 3; ++i)
	{
		if (moving)
			scene.moveGroups();
		scene.Manager->drawScene();
	}
	double frameSeconds = 0.0;
	double flatSeconds = 0.0;
	for (auto _ : state)
	{
		const double t0 = threadSeconds();
		if (moving)
			scene.moveGroups();
		scene.Manager->drawScene();
		const double t1 = threadSeconds();
		flat.multiply();
		const double t2 = threadSeconds();
		frameSeconds += t1 - t0;
		flatSeconds += t2 - t1;
	}
	state.counters["ratio"] = flatSeconds > 0.0 ? frameSeconds / flatSeconds : 0.0;
}
BENCHMARK(BM_FrameToFlatRatio)->ArgName("moving")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
