// A 10,000-particle system stepped one 16 ms frame at a time: the update
// (emission, fading, gravity, growth, movement, dying, the box) and the quads
// written into the vertex buffer for a camera. particles_per_second counts
// particles updated and written per second on one core; allocs_per_frame
// counts the heap allocations of a steady frame.
#include <benchmark/benchmark.h>

#include "CountingAllocations.h"
#include "engine/scene/CParticleSystemSceneNode.h"
#include "engine/scene/CSceneManager.h"

using namespace orv;

namespace
{
constexpr u32 PARTICLES = 10000;

void BM_ParticleFrame(benchmark::State& state)
{
	scene::CSceneManager* manager = new scene::CSceneManager(nullptr, nullptr, nullptr, nullptr);
	auto* system = new scene::CParticleSystemSceneNode(manager, manager, -1, core::vector3df(0, 0, 50));
	system->updateAbsoluteTransformation();
	scene::SParticleSystemSettings s;
	s.MaxParticles = static_cast<s32>(PARTICLES);
	s.MinParticlesPerSecond = 900;
	s.MaxParticlesPerSecond = 1000;
	s.MinLifeTime = 90000;
	s.MaxLifeTime = 100000;
	s.EmittingArea.set(20, 5, 20);
	s.MaxAngleDegrees = 20;
	s.MinStartColor = video::SColor(255, 255, 0, 0);
	s.FadeOut = true;
	s.Gravity = true;
	s.ChangeScale = true;
	system->setSettings(s);
	core::matrix4 view;
	view.buildCameraLookAtMatrixLH({0, 0, -10}, {0, 0, 50}, {0, 1, 0});

	// Fill the system: 1,000 a second at most, so a little over ten
	// seconds of frames.
	u32 now = 1000;
	while (system->getParticles().size() < PARTICLES)
	{
		system->update(now);
		now += 16;
	}
	system->writeQuads(view);
	const unsigned long before = bench::allocationCount();
	u64 particles = 0;
	for (auto _ : state)
	{
		system->update(now);
		system->writeQuads(view);
		particles += system->getParticles().size();
		benchmark::DoNotOptimize(system->getBuffer().Vertices[0].Pos.X);
		now += 16;
	}
	const unsigned long allocations = bench::allocationCount() - before;
	state.counters["particles"] = static_cast<double>(system->getParticles().size());
	state.counters["particles_per_second"] = benchmark::Counter(static_cast<double>(particles), benchmark::Counter::kIsRate);
	state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
	system->drop();
	manager->drop();
}
BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
