// Behaviours and action lists against the same work done on plain C++ data:
// - a frame of 5,000 nodes each turned by a rotation behaviour (animation
//   pass of the scene manager over virtual time) against 5,000 rotations
//   added up and turned into matrices in a flat loop: ratio_rotation_behaviours,
//   with the heap allocations of a steady frame;
// - an action list of 100 variable actions (set, add, compare) against the
//   same assignments, additions and comparisons on plain variables:
//   ratio_action_list, per action.
// Both sides of each ratio are timed in turn within every iteration, in this
// thread's CPU time, so that a change in machine load hits both alike.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "CountingAllocations.h"
#include "ThreadTime.h"
#include "actions/CVNActionHandler.h"
#include "actions/VNTestControl.h"
#include "behaviors/CKelvAnimatorRotation.h"
#include "engine/device/CTimer.h"
#include "engine/scene/CSceneManager.h"
#include "engine/video/CNullDriver.h"

using namespace orv;
using orv::bench::threadSeconds;

namespace
{
constexpr int NODE_COUNT = 5000;
constexpr int ACTION_COUNT = 100;

//! 5,000 empty nodes under the root, each with its own rotation behaviour,
//! on a stopped timer that each frame moves on by 16 ms.
struct RotatingScene
{
	RotatingScene()
	{
		Driver = new video::CNullDriver(nullptr, core::dimension2du(640, 480));
		Manager = new scene::CSceneManager(Driver, nullptr, nullptr, nullptr);
		Timer = new CTimer();
		Timer->stop();
		Timer->setTime(1000);
		Manager->setTimer(Timer);
		for (int i = 0; i < NODE_COUNT; ++i)
		{
			scene::ISceneNode* node = Manager->addEmptySceneNode();
			auto* rotation = new scene::CKelvAnimatorRotation(
				Manager, core::vector3df(0.1f * (i % 7), 0.2f * (i % 5), 0.3f * (i % 3)));
			node->addAnimator(rotation);
			rotation->drop();
		}
	}
	~RotatingScene()
	{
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
	u32 Now = 1000;
};

//! The same rotations on plain data: angles advanced by speed × time and
//! turned into matrices.
struct FlatRotations
{
	FlatRotations() : Speeds(NODE_COUNT), Angles(NODE_COUNT), Matrices(NODE_COUNT)
	{
		for (int i = 0; i < NODE_COUNT; ++i)
			Speeds[i] = core::vector3df(0.1f * (i % 7), 0.2f * (i % 5), 0.3f * (i % 3));
	}
	void frame()
	{
		for (int i = 0; i < NODE_COUNT; ++i)
		{
			Angles[i] += Speeds[i] * 1.6f;
			Matrices[i].setRotationDegrees(Angles[i]);
		}
		benchmark::DoNotOptimize(Matrices.data());
		benchmark::ClobberMemory();
	}
	std::vector<core::vector3df> Speeds, Angles;
	std::vector<core::matrix4> Matrices;
};

void BM_RotationBehaviours(benchmark::State& state)
{
	RotatingScene scene;
	FlatRotations flat;
	for (int i = 0; i < 3; ++i)
		scene.frame();
	const unsigned long before = bench::allocationCount();
	scene.frame();
	const unsigned long steadyAllocations = bench::allocationCount() - before;

	double sceneSeconds = 0.0;
	double flatSeconds = 0.0;
	for (auto _ : state)
	{
		const double t0 = threadSeconds();
		scene.frame();
		const double t1 = threadSeconds();
		flat.frame();
		const double t2 = threadSeconds();
		sceneSeconds += t1 - t0;
		flatSeconds += t2 - t1;
	}
	const double iterations = static_cast<double>(state.iterations());
	state.counters["ratio_rotation_behaviours"] = flatSeconds > 0.0 ? sceneSeconds / flatSeconds : 0.0;
	state.counters["ns_per_behaviour"] = sceneSeconds / iterations / NODE_COUNT * 1e9;
	state.counters["ns_per_plain_rotation"] = flatSeconds / iterations / NODE_COUNT * 1e9;
	state.counters["allocs_per_frame"] = static_cast<double>(steadyAllocations);
}
BENCHMARK(BM_RotationBehaviours)->Unit(benchmark::kMicrosecond);

kelv::SKelvActionRecord variableAction(s32 type, const c8* name, s32 operation, const c8* value)
{
	kelv::SKelvActionRecord r = kelv::makeKelvActionRecord(type);
	if (type == kelv::EKAT_IF)
	{
		auto& f = r.as<kelv::SKelvIfAction>();
		f.VariableName = name;
		f.Comparison = operation;
		f.Value = value;
	}
	else
	{
		auto& f = r.as<kelv::SKelvSetVariableAction>();
		f.VariableName = name;
		f.Operation = operation;
		f.Value = value;
	}
	return r;
}

//! The plain counterpart of one set, add and compare step.
struct PlainStep
{
	float Score = 0;
	int Hits = 0;
};

void BM_ActionList(benchmark::State& state)
{
	kelv::test::CTestControl control;
	// Three variables as a small document keeps them, then the list:
	// set, add, compare, over and over.
	kelv::SKelvActionListRecord record;
	record.Present = true;
	const c8* names[] = {"score", "lives", "level"};
	for (int i = 0; i < ACTION_COUNT; ++i)
	{
		const c8* name = names[(i / 3) % 3];
		switch (i % 3)
		{
		case 0:
			record.Actions.push_back(variableAction(kelv::EKAT_SET_VARIABLE, name, 0, "5"));
			break;
		case 1:
			record.Actions.push_back(variableAction(kelv::EKAT_SET_VARIABLE, name, 1, "3"));
			break;
		default:
			record.Actions.push_back(variableAction(kelv::EKAT_IF, name, 0, "8"));
			break;
		}
	}
	Ref<kelv::CVNActionHandler> list =
		Ref<kelv::CVNActionHandler>::adopt(kelv::CVNActionHandler::fromRecord(record, kelv::SVNActionContext()));
	list->execute(nullptr, nullptr);

	PlainStep plain[3];
	double listSeconds = 0.0;
	double plainSeconds = 0.0;
	for (auto _ : state)
	{
		const double t0 = threadSeconds();
		list->execute(nullptr, nullptr);
		const double t1 = threadSeconds();
		for (int i = 0; i < ACTION_COUNT; ++i)
		{
			PlainStep& v = plain[(i / 3) % 3];
			benchmark::DoNotOptimize(v);
			switch (i % 3)
			{
			case 0:
				v.Score = 5.0f;
				break;
			case 1:
				v.Score += 3.0f;
				break;
			default:
				v.Hits += v.Score == 8.0f;
				break;
			}
			benchmark::ClobberMemory();
		}
		const double t2 = threadSeconds();
		listSeconds += t1 - t0;
		plainSeconds += t2 - t1;
	}
	const double iterations = static_cast<double>(state.iterations());
	state.counters["ratio_action_list"] = plainSeconds > 0.0 ? listSeconds / plainSeconds : 0.0;
	state.counters["ns_per_action"] = listSeconds / iterations / ACTION_COUNT * 1e9;
	state.counters["ns_per_plain_step"] = plainSeconds / iterations / ACTION_COUNT * 1e9;
}
BENCHMARK(BM_ActionList)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
