// Collision queries in a world of 100,360 triangles: a flat floor of
// 224 × 224 cells of 4 units (100,352 triangles) closed by four walls. Rays
// fall onto the floor from random points above it, slightly slanted, 40
// units long. BM_RayOctTree asks the oct-tree selector the player gives such
// a mesh; BM_OctTreeToBruteRatio times the same rays against the oct-tree
// and against a plain selector of the same triangles (brute force) in turn
// and reports the ratio of the two times. BM_SlideSteps moves 50 ellipsoids
// walking over the floor and along the walls with gravity, through the
// scene's collision world, and counts the heap allocations of a steady
// frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <random>
#include <vector>

#include "CountingAllocations.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/CollisionTestWorlds.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/ITriangleSelector.h"
#include "engine/video/CNullDriver.h"

using namespace orv;

namespace
{
constexpr u32 Cells = 224;
constexpr f32 CellSize = 4.0f;
constexpr f32 WorldSize = Cells * CellSize;
constexpr u32 RayCount = 4096;
constexpr u32 WalkerCount = 50;

struct World
{
	World()
	{
		Driver = video::createNullDriver(nullptr, core::dimension2du(800, 600));
		Manager = new scene::CSceneManager(Driver, nullptr, nullptr, nullptr);
		scene::SMesh* mesh = scene::test::makeMesh(scene::test::gridWorld(Cells, CellSize, 40));
		scene::ISceneNode* node = Manager->addEmptySceneNode();
		OctTree = Manager->createOctTreeTriangleSelector(mesh, node, 32);
		Brute = Manager->createTriangleSelector(mesh, node);
		mesh->drop();
		Collision = Manager->createMetaTriangleSelector();
		Collision->addSelector(OctTree);

		std::mt19937 random(5);
		std::uniform_real_distribution<f32> across(1.0f, WorldSize - 1.0f);
		std::uniform_real_distribution<f32> height(1.0f, 30.0f);
		std::uniform_real_distribution<f32> slant(-5.0f, 5.0f);
		for (u32 i = 0; i < RayCount; ++i)
		{
			const core::vector3df start(across(random), height(random), across(random));
			Rays.push_back(core::line3df(start, start + core::vector3df(slant(random), -40.0f, slant(random))));
		}
	}
	~World()
	{
		Collision->drop();
		Brute->drop();
		OctTree->drop();
		Manager->drop();
		Driver->drop();
	}
	bool hit(const core::line3df& ray, const scene::ITriangleSelector* selector)
	{
		core::vector3df point;
		core::triangle3df triangle;
		return Manager->getCollisionManager()->getCollisionPoint(ray, selector, point, triangle);
	}

	video::IVideoDriver* Driver;
	scene::CSceneManager* Manager;
	scene::ITriangleSelector* OctTree;
	scene::ITriangleSelector* Brute;
	scene::IMetaTriangleSelector* Collision;
	std::vector<core::line3df> Rays;
};

double threadSeconds()
{
	timespec t{};
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
	return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_RayOctTree(benchmark::State& state)
{
	World world;
	world.hit(world.Rays[0], world.OctTree);
	const unsigned long before = bench::allocationCount();
	u32 hits = 0;
	for (const core::line3df& ray : world.Rays)
		hits += world.hit(ray, world.OctTree) ? 1 : 0;
	const unsigned long allocations = bench::allocationCount() - before;
	// How many triangles the tree hands out for a ray, to be tested one by one.
	std::vector<core::triangle3df> near(world.OctTree->getTriangleCount());
	double handedOut = 0;
	for (const core::line3df& ray : world.Rays)
	{
		s32 count = 0;
		world.OctTree->getTriangles(near.data(), static_cast<s32>(near.size()), count, ray);
		handedOut += count;
	}
	if (hits != RayCount)
		state.SkipWithError("a ray missed the floor");

	u32 i = 0;
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(world.hit(world.Rays[i], world.OctTree));
		i = (i + 1) % RayCount;
	}
	state.counters["rays_per_second"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
	state.counters["allocs_per_ray"] = static_cast<double>(allocations) / RayCount;
	state.counters["triangles"] = world.OctTree->getTriangleCount();
	state.counters["triangles_per_ray"] = handedOut / RayCount;
}
BENCHMARK(BM_RayOctTree);

//! Sixteen rays against the oct-tree and the same sixteen by brute force in
//! each iteration, in this thread's CPU time, so that the machine's load
//! weighs on both sides alike.
void BM_OctTreeToBruteRatio(benchmark::State& state)
{
	World world;
	world.hit(world.Rays[0], world.Brute);
	double octTreeSeconds = 0.0;
	double bruteSeconds = 0.0;
	u32 next = 0;
	u32 disagreements = 0;
	for (auto _ : state)
	{
		u32 octTreeHits = 0;
		u32 bruteHits = 0;
		const double t0 = threadSeconds();
		for (u32 k = 0; k < 16; ++k)
			octTreeHits += world.hit(world.Rays[(next + k) % RayCount], world.OctTree) ? 1 : 0;
		const double t1 = threadSeconds();
		for (u32 k = 0; k < 16; ++k)
			bruteHits += world.hit(world.Rays[(next + k) % RayCount], world.Brute) ? 1 : 0;
		const double t2 = threadSeconds();
		octTreeSeconds += t1 - t0;
		bruteSeconds += t2 - t1;
		disagreements += octTreeHits != bruteHits;
		next = (next + 16) % RayCount;
	}
	if (disagreements)
		state.SkipWithError("the oct-tree and brute force disagree");
	state.counters["ratio_octree_to_brute"] = bruteSeconds > 0 ? octTreeSeconds / bruteSeconds : 0.0;
	state.counters["brute_rays_per_second"] =
		bruteSeconds > 0 ? static_cast<double>(state.iterations()) * 16 / bruteSeconds : 0.0;
}
BENCHMARK(BM_OctTreeToBruteRatio)->Unit(benchmark::kMillisecond);

//! Fifty walkers on the floor, each heading its own way at 1.6 units a
//! frame (0.1 a millisecond at 16 ms frames) with the collision response's
//! gravity step of a standing node; one iteration is one frame of all of
//! them.
struct Walkers
{
	explicit Walkers(World& world) : Target(world)
	{
		std::mt19937 random(9);
		std::uniform_real_distribution<f32> across(20.0f, WorldSize - 20.0f);
		std::uniform_real_distribution<f32> angle(0.0f, 6.2831853f);
		for (u32 i = 0; i < WalkerCount; ++i)
		{
			const f32 a = angle(random);
			Positions.push_back(core::vector3df(across(random), 10.01f, across(random)));
			Velocities.push_back(core::vector3df(std::sin(a), 0, std::cos(a)) * 1.6f);
		}
	}
	void frame()
	{
		scene::ISceneCollisionManager* collisions = Target.Manager->getCollisionManager();
		for (u32 i = 0; i < WalkerCount; ++i)
		{
			core::triangle3df touched;
			bool falling = false;
			const core::vector3df moved = collisions->collideAndSlide(Target.Collision, Positions[i],
				core::vector3df(5, 10, 5), Velocities[i], touched, falling, 0.00016f, core::vector3df(0, -0.016f, 0));
			// A walker stopped by a wall turns round.
			if (moved.getDistanceFromSQ(Positions[i]) < 0.01f)
				Velocities[i] = -Velocities[i];
			Positions[i] = moved;
		}
	}
	World& Target;
	std::vector<core::vector3df> Positions;
	std::vector<core::vector3df> Velocities;
};

void BM_SlideSteps(benchmark::State& state)
{
	World world;
	Walkers walkers(world);
	for (int i = 0; i < 3; ++i)
		walkers.frame();
	const unsigned long before = bench::allocationCount();
	walkers.frame();
	const unsigned long steadyAllocations = bench::allocationCount() - before;

	for (auto _ : state)
		walkers.frame();

	state.counters["slide_steps_per_second"] =
		benchmark::Counter(WalkerCount, benchmark::Counter::kIsIterationInvariantRate);
	state.counters["allocs_per_frame"] = static_cast<double>(steadyAllocations);
}
BENCHMARK(BM_SlideSteps)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
