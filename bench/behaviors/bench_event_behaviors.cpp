// Event behaviours:
// - a click on a mesh of 100,352 triangles (a floor of 224 × 224 cells seen
//   from above) through the scene's collision world with the occlusion test:
//   the click behaviour's whole handling of a left-button release (node
//   checks, pick ray from the screen, box test, the node's oct-tree selector,
//   the world's) against one oct-tree ray query of the same ray on the same
//   world: ratio_click_to_ray;
// - a frame of 1,000 nodes with a timer behaviour and 1,000 with a proximity
//   behaviour (the camera coming near), per behaviour, with the heap
//   allocations of a steady frame.
// Both sides of the ratio are timed in turn within every iteration, in this
// thread's CPU time, so that a change in machine load hits both alike.
#include <benchmark/benchmark.h>

#include <vector>

#include "CountingAllocations.h"
#include "ThreadTime.h"
#include "behaviors/CKelvAnimatorOnClick.h"
#include "behaviors/CKelvAnimatorOnCollide.h"
#include "behaviors/CKelvAnimatorTimer.h"
#include "content/CKelvMeshSceneNode.h"
#include "engine/device/CTimer.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/CollisionTestWorlds.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/ITriangleSelector.h"
#include "engine/video/CNullDriver.h"

using namespace orv;
using orv::bench::threadSeconds;

namespace
{
constexpr u32 Cells = 224;
constexpr f32 CellSize = 4.0f;
constexpr int BehaviourCount = 1000;

//! The floor as a document mesh node with the oct-tree selector the player
//! gives it, the collision world holding that selector, a camera high above
//! the middle looking down, and a click behaviour on the floor.
struct ClickWorld
{
	ClickWorld()
	{
		Driver = video::createNullDriver(nullptr, core::dimension2du(800, 600));
		Manager = new scene::CSceneManager(Driver, nullptr, nullptr, nullptr);
		scene::SMesh* mesh = scene::test::makeMesh(scene::test::gridWorld(Cells, CellSize, 40));
		Floor = new kelv::CKelvMeshSceneNode(Manager, Manager, 7, core::vector3df(0, 0, 0));
		Floor->setMesh(mesh);
		Floor->updateAbsoluteTransformation();
		OctTree = Manager->createOctTreeTriangleSelector(mesh, Floor, 32);
		Floor->setTriangleSelector(OctTree);
		mesh->drop();
		World = Manager->createMetaTriangleSelector();
		World->addSelector(OctTree);
		const f32 middle = Cells * CellSize / 2;
		scene::ICameraSceneNode* camera = Manager->addCameraSceneNode(nullptr,
			core::vector3df(middle, 600, middle - 200), core::vector3df(middle, 0, middle));
		camera->setFarValue(2000.0f);
		Manager->drawScene();
		Click = new scene::CKelvAnimatorOnClick(Manager);
		Click->setActionList(0, new kelv::CVNActionHandler());
		Click->setWorld(World);
		Floor->addAnimator(Click);
		Floor->animateTree(0);
		// Clicks spread over the middle of the window.
		for (s32 y = 150; y < 450; y += 37)
			for (s32 x = 200; x < 600; x += 41)
			{
				SEvent e;
				e.EventType = EET_MOUSE_INPUT_EVENT;
				e.MouseInput.Event = EMIE_LMOUSE_LEFT_UP;
				e.MouseInput.X = x;
				e.MouseInput.Y = y;
				e.MouseInput.Wheel = 0;
				Clicks.push_back(e);
				Rays.push_back(Manager->getCollisionManager()->rayFromScreen(x, y));
			}
	}
	~ClickWorld()
	{
		Click->drop();
		World->drop();
		OctTree->drop();
		Floor->drop();
		Manager->drop();
		Driver->drop();
	}

	video::IVideoDriver* Driver;
	scene::CSceneManager* Manager;
	kelv::CKelvMeshSceneNode* Floor;
	scene::ITriangleSelector* OctTree;
	scene::IMetaTriangleSelector* World;
	scene::CKelvAnimatorOnClick* Click;
	std::vector<SEvent> Clicks;
	std::vector<core::line3df> Rays;
};

void BM_ClickToRay(benchmark::State& state)
{
	ClickWorld world;
	scene::ISceneCollisionManager* collision = world.Manager->getCollisionManager();
	core::vector3df point;
	core::triangle3df triangle;
	double clickSeconds = 0.0;
	double raySeconds = 0.0;
	size_t i = 0;
	u32 hits = 0;
	for (auto _ : state)
	{
		const size_t at = i++ % world.Clicks.size();
		const double t0 = threadSeconds();
		world.Click->OnEvent(world.Clicks[at]);
		const double t1 = threadSeconds();
		hits += collision->getCollisionPoint(world.Rays[at], world.OctTree, point, triangle) ? 1 : 0;
		benchmark::DoNotOptimize(point);
		const double t2 = threadSeconds();
		clickSeconds += t1 - t0;
		raySeconds += t2 - t1;
	}
	const double iterations = static_cast<double>(state.iterations());
	state.counters["ratio_click_to_ray"] = raySeconds > 0.0 ? clickSeconds / raySeconds : 0.0;
	state.counters["us_per_click"] = clickSeconds / iterations * 1e6;
	state.counters["us_per_ray"] = raySeconds / iterations * 1e6;
	state.counters["rays_hitting"] = static_cast<double>(hits) / iterations;
}
BENCHMARK(BM_ClickToRay)->Unit(benchmark::kMicrosecond);

//! 1,000 nodes with a timer and 1,000 with a proximity behaviour (near to
//! the camera, which moves back and forth so that they fire now and then),
//! each with an empty action list, on a stopped timer that each frame moves
//! on by 16 ms.
struct EventScene
{
	EventScene()
	{
		Driver = video::createNullDriver(nullptr, core::dimension2du(800, 600));
		Manager = new scene::CSceneManager(Driver, nullptr, nullptr, nullptr);
		Timer = new CTimer();
		Timer->stop();
		Timer->setTime(1000);
		Manager->setTimer(Timer);
		Camera = Manager->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
		for (int i = 0; i < BehaviourCount; ++i)
		{
			scene::ISceneNode* timed = Manager->addEmptySceneNode();
			auto* timer = new scene::CKelvAnimatorTimer(Manager);
			timer->setInterval(100 + i % 50);
			timer->setActionList(0, new kelv::CVNActionHandler());
			timed->addAnimator(timer);
			timer->drop();

			scene::ISceneNode* watched = Manager->addEmptySceneNode();
			watched->setPosition(core::vector3df(static_cast<f32>(i % 100) * 10, 0, static_cast<f32>(i / 100) * 10));
			auto* near = new scene::CKelvAnimatorOnCollide(Manager);
			near->setDistance(25.0f);
			near->setTriggeredWhen(i % 2);
			near->setActionList(0, new kelv::CVNActionHandler());
			watched->addAnimator(near);
			near->drop();
		}
		Manager->getRoot()->updateAbsoluteTransformation();
		for (scene::ISceneNode* child : Manager->getRoot()->getChildren())
			child->updateAbsoluteTransformation();
	}
	~EventScene()
	{
		Manager->drop();
		Timer->drop();
		Driver->drop();
	}
	void frame()
	{
		Now += 16;
		Timer->setTime(Now);
		// The camera sweeps over the nodes.
		const f32 step = static_cast<f32>((Now / 16) % 100);
		Camera->setPosition(core::vector3df(step * 10, 0, step * 10 / 10));
		Camera->updateAbsoluteTransformation();
		Manager->getRoot()->animateTree(Now);
	}
	video::IVideoDriver* Driver;
	scene::CSceneManager* Manager;
	ITimer* Timer;
	scene::ICameraSceneNode* Camera;
	u32 Now = 1000;
};

void BM_TimerAndProximityFrame(benchmark::State& state)
{
	EventScene scene;
	for (int i = 0; i < 3; ++i)
		scene.frame();
	const unsigned long before = bench::allocationCount();
	for (int i = 0; i < 100; ++i)
		scene.frame();
	const double steadyAllocations = static_cast<double>(bench::allocationCount() - before) / 100.0;

	double seconds = 0.0;
	for (auto _ : state)
	{
		const double t0 = threadSeconds();
		scene.frame();
		seconds += threadSeconds() - t0;
	}
	const double iterations = static_cast<double>(state.iterations());
	state.counters["ns_per_behaviour"] = seconds / iterations / (2 * BehaviourCount) * 1e9;
	state.counters["allocs_per_frame"] = steadyAllocations;
}
BENCHMARK(BM_TimerAndProximityFrame)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
