// 100 animated characters in one scene, each a document animated mesh node
// showing the same 10,000-vertex, 40-joint skinned mesh at its own frame: a
// frame of the scene (animate, register, cull, pose and skin each character,
// draw through the null driver) against 100 times the cost of posing and
// skinning the mesh once, both timed in turn within each iteration in this
// thread's CPU time (counter ratio_characters_frame). The single posing is
// done on the characters' own mesh, as warm in the caches as it is for them
// (documents share one mesh among the nodes that show it). allocs_per_frame
// counts the heap allocations of a steady frame; drawn tells how many
// characters were drawn (all of them).
#include <benchmark/benchmark.h>

#include <cmath>

#include "CountingAllocations.h"
#include "content/CKelvAnimatedMeshSceneNode.h"
#include "engine/device/CTimer.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/SkinnedRig.h"
#include "engine/video/CNullDriver.h"

using namespace orv;

namespace
{
constexpr u32 CharacterCount = 100;

struct SCrowd
{
	SCrowd()
	{
		Mesh = bench::makeSkinnedRig(Vertices);
		Timer = new CTimer();
		Timer->stop();
		Timer->setTime(1000);
		Driver = new video::CNullDriver(nullptr, core::dimension2du(800, 600));
		Manager = new scene::CSceneManager(Driver, nullptr, nullptr, nullptr);
		Manager->setTimer(Timer);
		Manager->addCameraSceneNode(nullptr, core::vector3df(0, 2, -40), core::vector3df(0, 2, 0));
		for (u32 i = 0; i < CharacterCount; ++i)
		{
			const core::vector3df at(static_cast<f32>(i % 10) * 2.0f - 9.0f, static_cast<f32>(i / 10) * 0.5f - 2.0f,
				static_cast<f32>(i / 10));
			auto* node = new kelv::CKelvAnimatedMeshSceneNode(Manager, Manager, static_cast<s32>(i), at);
			node->setMesh(Mesh);
			node->setAnimationByName("walk");
			node->setCurrentFrame(static_cast<f32>(i % 97));
			node->drop();
		}
	}
	~SCrowd()
	{
		Manager->drop();
		Driver->drop();
		Timer->start();
		Timer->drop();
		Mesh->drop();
	}

	std::vector<bench::SRigVertex> Vertices;
	scene::CSkinnedMesh* Mesh;
	CTimer* Timer;
	video::CNullDriver* Driver;
	scene::CSceneManager* Manager;
};

void BM_CharactersFrameRatio(benchmark::State& state)
{
	SCrowd crowd;
	scene::CSkinnedMesh* single = crowd.Mesh;
	u32 time = 1000;
	for (int i = 0; i < 3; ++i)
	{
		time += 16;
		crowd.Timer->setTime(time);
		crowd.Manager->drawScene();
	}

	f32 frame = 0.0f;
	double frameSeconds = 0.0;
	double singleSeconds = 0.0;
	unsigned long allocations = 0;
	u64 frames = 0;
	for (auto _ : state)
	{
		time += 16;
		crowd.Timer->setTime(time);
		frame = std::fmod(frame + 0.48f, 100.0f);
		const unsigned long before = bench::allocationCount();
		const double t0 = bench::threadSeconds();
		crowd.Manager->drawScene();
		const double t1 = bench::threadSeconds();
		allocations += bench::allocationCount() - before;
		single->animateMesh(frame, 1.0f);
		single->skinMesh();
		single->updateBoundingBox();
		const double t2 = bench::threadSeconds();
		frameSeconds += t1 - t0;
		singleSeconds += t2 - t1;
		++frames;
	}
	state.counters["ratio_characters_frame"] =
		singleSeconds > 0.0 ? frameSeconds / (CharacterCount * singleSeconds) : 0.0;
	state.counters["ms_per_frame"] = frames ? frameSeconds * 1e3 / static_cast<double>(frames) : 0.0;
	state.counters["ms_per_character_skinning"] = frames ? singleSeconds * 1e3 / static_cast<double>(frames) : 0.0;
	state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
	state.counters["drawn"] = crowd.Manager->getParameters()->getAttributeAsInt("drawn");
}
BENCHMARK(BM_CharactersFrameRatio)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
