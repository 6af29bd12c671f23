// What two common uses of the script API cost against their floors, each
// ratio timed in one run with both sides taking turns on this thread's CPU
// clock, so that a change in machine load hits both sides alike:
//
// - ratio_property_call: node property gets and sets from script
//   (vntGetSceneNodeProperty / vntSetSceneNodeProperty of "Position" and
//   "Visible" on a real node), per call, over the same calls with the same
//   arguments made to an empty native that takes its arguments, the bridge's
//   floor for any native call.
// - ratio_frame_event: the player's frame-event dispatch (every function of
//   the frame-event registry called as a run of its own, as the player does
//   once per frame), per registered function, over the registry's own script
//   loop calling the same functions from script.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "BenchEmptyNative.h"
#include "app/CPlayer.h"
#include "app/PlayerScriptFunctions.h"
#include "engine/device/OrvaneDevice.h"
#include "engine/device/orvDeviceFactory.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "engine/scene/orvSceneManagerInstall.h"
#include "engine/video/orvVideoDrivers.h"
#include "scripting/CSpidermonkeyScriptEngine.h"

using namespace orv;

namespace
{
// 250 rounds of four calls: 1,000 calls per run. The floor makes the same
// calls with the same arguments to the empty native, which returns nothing;
// its `p` and `v` are what the property functions would have returned.
const char* const PropertyScript = R"(
var benchNode = vntGetSceneNodeFromId(7);
function benchProperties(n) {
  for (var i = 0; i < n; ++i) {
    var p = vntGetSceneNodeProperty(benchNode, "Position");
    vntSetSceneNodeProperty(benchNode, "Position", p);
    var v = vntGetSceneNodeProperty(benchNode, "Visible");
    vntSetSceneNodeProperty(benchNode, "Visible", v);
  }
}
var benchFloorPosition = new vector3d(1, 2, 3);
function benchPropertyFloor(n) {
  for (var i = 0; i < n; ++i) {
    var p = benchEmptyNative(benchNode, "Position") || benchFloorPosition;
    benchEmptyNative(benchNode, "Position", p);
    var v = benchEmptyNative(benchNode, "Visible") || true;
    benchEmptyNative(benchNode, "Visible", v);
  }
}
)";

constexpr s32 PropertyRounds = 250;
constexpr double PropertyCallsPerRun = 4.0 * PropertyRounds;

// Frame functions of the kind documents register: each keeps a little state
// of its own and does some arithmetic with it, as an animation step would.
constexpr s32 FrameFunctions = 16;

std::string frameFunctionsScript()
{
	std::string code = "var benchFrameState = [];\n";
	for (s32 i = 0; i < FrameFunctions; ++i)
	{
		const std::string n = std::to_string(i);
		code += "benchFrameState[" + n + "] = {t: 0, x: 0};\n";
		code += "vntRegisterOnFrameEvent(function frame" + n + "() { var s = benchFrameState[" + n +
			"]; s.t += 0.016; s.x = Math.sin(s.t) * " + n + "; });\n";
	}
	return code;
}

struct SBench
{
	SBench()
	{
		video::installBuiltInVideoDrivers();
		scene::installBuiltInSceneManager();
		device = createDevice(video::EDT_NULL);
		engine = new script::CSpidermonkeyScriptEngine(device, nullptr, true, false);
		engine->setTimeBudget(0);
		scene::ISceneManager* manager = device->getSceneManager();
		manager->addEmptySceneNode(nullptr, 7)->setPosition(core::vector3df(1.f, 2.f, 3.f));
		engine->setSceneManager(manager);
		engine->registerFunction(script::benchEmptyNative, "benchEmptyNative");
		engine->executeCode(PropertyScript, "properties.js");
		engine->executeCode(app::FrameEventRegistryScript, "frame events");
		engine->executeCode(frameFunctionsScript().c_str(), "frames.js");
	}
	OrvaneDevice* device;
	script::CSpidermonkeyScriptEngine* engine;
};

SBench& shared()
{
	static SBench b; // one script engine per process
	return b;
}

double threadSeconds()
{
	timespec t{};
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
	return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

//! Runs `measured` and `floor` in turn each iteration, each `runs` times in a
//! row (so that reading the thread clock, itself a system call, is small
//! against what it times), and reports the ratio of their thread times, with
//! each side's time per unit of work.
template <typename Measured, typename Floor>
void timeRatio(benchmark::State& state, const char* counter, double unitsPerRun, s32 runs, Measured measured,
	Floor floor)
{
	double measuredSeconds = 0.0;
	double floorSeconds = 0.0;
	for (auto _ : state)
	{
		const double t0 = threadSeconds();
		for (s32 i = 0; i < runs; ++i)
			measured();
		const double t1 = threadSeconds();
		for (s32 i = 0; i < runs; ++i)
			floor();
		const double t2 = threadSeconds();
		measuredSeconds += t1 - t0;
		floorSeconds += t2 - t1;
	}
	const double units = static_cast<double>(state.iterations()) * runs * unitsPerRun;
	state.counters[counter] = floorSeconds > 0.0 ? measuredSeconds / floorSeconds : 0.0;
	state.counters["ns_each"] = units > 0.0 ? measuredSeconds * 1e9 / units : 0.0;
	state.counters["floor_ns_each"] = units > 0.0 ? floorSeconds * 1e9 / units : 0.0;
}

void BM_PropertyCall(benchmark::State& state)
{
	SBench& b = shared();
	timeRatio(state, "ratio_property_call", PropertyCallsPerRun, 1,
		[&] { b.engine->callFunction("benchProperties", PropertyRounds); },
		[&] { b.engine->callFunction("benchPropertyFloor", PropertyRounds); });
}
BENCHMARK(BM_PropertyCall);

void BM_FrameEvent(benchmark::State& state)
{
	SBench& b = shared();
	// Several frames per timing: one frame's dispatch is a few microseconds.
	timeRatio(state, "ratio_frame_event", FrameFunctions, 16,
		[&] { b.engine->callFunctionList("vntRegisteredFunctionArray", app::MAX_FRAME_EVENT_FUNCTIONS); },
		[&] { b.engine->callFunction("vntInternalCallFrameEventFunctions"); });
}
BENCHMARK(BM_FrameEvent);
} // namespace

BENCHMARK_MAIN();
