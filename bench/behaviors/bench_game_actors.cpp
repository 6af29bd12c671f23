// A frame of 100 game actors in a world of 100,360 triangles (a floor of
// 224 x 224 cells closed by walls): two teams patrol around their starts,
// search for each other, walk towards enemies and shoot them from close by
// (weapon range 50, enemies 80 apart), each moved by its collision response
// against the scene's collision world and looking through it for a clear
// line of sight. time_per_actor is the frame's time divided by the actors;
// allocs_per_frame counts the heap allocations of a steady frame; walking
// and attacking count the actors in those states after the run.
#include <benchmark/benchmark.h>

#include <vector>

#include "CountingAllocations.h"
#include "actions/CVNActionHandler.h"
#include "behaviors/CKelvAnimatorCollisionResponse.h"
#include "behaviors/CKelvAnimatorGameAI.h"
#include "engine/device/CTimer.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/CollisionTestWorlds.h"
#include "engine/scene/IMeshSceneNode.h"
#include "engine/scene/ITriangleSelector.h"
#include "engine/scene/SMesh.h"
#include "engine/video/CNullDriver.h"

using namespace orv;

namespace
{
constexpr u32 ActorCount = 100;
constexpr u32 Cells = 224;
constexpr f32 CellSize = 4.0f;

//! A box 10 units wide and 20 high standing on its origin.
scene::SMesh* makeActorMesh()
{
	auto* mesh = new scene::SMesh();
	auto* mb = new scene::SMeshBuffer();
	for (int i = 0; i < 8; ++i)
		mb->Vertices.push_back(video::S3DVertex((i & 1) ? 5.0f : -5.0f, (i & 2) ? 20.0f : 0.0f,
			(i & 4) ? 5.0f : -5.0f, 0, 1, 0, video::SColor(0xFFFFFFFF), 0, 0));
	for (int i = 0; i < 36; ++i)
		mb->Indices.push_back(static_cast<u16>(i % 8));
	mb->recalculateBoundingBox();
	mesh->addMeshBuffer(mb);
	mb->drop();
	mesh->recalculateBoundingBox();
	return mesh;
}

struct Battle
{
	Battle()
	{
		Driver = video::createNullDriver(nullptr, core::dimension2du(800, 600));
		Manager = new scene::CSceneManager(Driver, nullptr, nullptr, nullptr);
		Timer = new CTimer();
		Timer->stop();
		Timer->setTime(Now);
		Manager->setTimer(Timer);
		scene::SMesh* floor = scene::test::makeMesh(scene::test::gridWorld(Cells, CellSize, 40));
		scene::ISceneNode* ground = Manager->addEmptySceneNode();
		scene::ITriangleSelector* octTree = Manager->createOctTreeTriangleSelector(floor, ground, 32);
		floor->drop();
		World = Manager->createMetaTriangleSelector();
		World->addSelector(octTree);
		octTree->drop();
		Manager->setCollisionWorldSelector(World);

		kelv::SKelvActionListRecord attack;
		attack.Present = true;
		attack.Actions.push_back(kelv::makeKelvActionRecord(kelv::EKAT_SHOOT));
		auto& shot = attack.Actions.back().as<kelv::SKelvShootAction>();
		shot.Damage = 1;
		shot.WeaponRange = 50;
		scene::SMesh* body = makeActorMesh();
		for (u32 i = 0; i < ActorCount; ++i)
		{
			// Two teams on a 10 x 10 grid, 80 units apart, neighbours of
			// the other team in every row.
			const core::vector3df at(48.0f + 80.0f * static_cast<f32>(i % 10), 1.0f,
				48.0f + 80.0f * static_cast<f32>(i / 10));
			scene::ISceneNode* node = Manager->addMeshSceneNode(body, nullptr, -1, at);
			auto* response = new scene::CKelvAnimatorCollisionResponse(
				Manager, World, node, core::vector3df(5, 10, 5), core::vector3df(0, -1, 0), core::vector3df(0, -10, 0));
			node->addAnimator(response);
			response->drop();
			auto* actor = new scene::CKelvAnimatorGameAI(Manager);
			actor->setTags(i % 2 ? "red" : "blue");
			actor->setAttacksActorsWithTags(i % 2 ? "blue" : "red");
			actor->setActivationRadius(100);
			actor->setPatrol(200, 1000);
			actor->setWorld(World);
			actor->setHealth(1000000);
			actor->setActionList(
				scene::CKelvAnimatorGameAI::EGL_ATTACK, kelv::CVNActionHandler::fromRecord(attack, kelv::SVNActionContext()));
			Actors.push_back(actor);
			node->addAnimator(actor);
			actor->drop();
		}
		body->drop();
	}
	~Battle()
	{
		World->drop();
		Manager->drop();
		Timer->drop();
		Driver->drop();
	}
	void frame()
	{
		Now += 16;
		Timer->setTime(Now);
		Manager->getRoot()->animateTree(Now);
	}

	video::IVideoDriver* Driver;
	scene::CSceneManager* Manager;
	ITimer* Timer;
	scene::IMetaTriangleSelector* World;
	std::vector<scene::CKelvAnimatorGameAI*> Actors;
	u32 Now = 1000;
};

void BM_ActorFrame(benchmark::State& state)
{
	Battle battle;
	// Past the first searches, patrols and attacks, until every actor has
	// shot (its shoot action has grown its list of actors once).
	for (int i = 0; i < 3000; ++i)
		battle.frame();
	const unsigned long before = bench::allocationCount();
	for (auto _ : state)
		battle.frame();
	state.counters["allocs_per_frame"] =
		static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations());
	int walking = 0;
	int attacking = 0;
	for (scene::CKelvAnimatorGameAI* actor : battle.Actors)
	{
		walking += actor->getState() == scene::CKelvAnimatorGameAI::EGS_WALKING;
		attacking += actor->getState() == scene::CKelvAnimatorGameAI::EGS_ATTACKING;
	}
	state.counters["walking"] = walking;
	state.counters["attacking"] = attacking;
	state.counters["time_per_actor"] =
		benchmark::Counter(ActorCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ActorFrame)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
