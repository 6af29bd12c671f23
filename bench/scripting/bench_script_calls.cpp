// Cost of a native call through the script engine's dispatcher against a call
// of an empty script function, and the engine's start-up cost.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/device/OrvaneDevice.h"
#include "engine/device/orvDeviceFactory.h"
#include "engine/io/IAttributes.h"
#include "scripting/CSpidermonkeyScriptEngine.h"

using namespace orv;

namespace
{
s32 benchNative(script::IScriptEngine* engine)
{
	// What every native does first: take its arguments as an attribute bag.
	io::IAttributes* args = engine->getCallArguments();
	benchmark::DoNotOptimize(args);
	args->drop();
	return 0;
}

const char* const BenchScript = R"(
var benchVector = new vector3d(1, 2, 3);
function benchEmpty(a, b, c) {}
function benchNativeCalls(n) { for (var i = 0; i < n; ++i) benchNative(1.5, "text", benchVector); }
function benchScriptCalls(n) { for (var i = 0; i < n; ++i) benchEmpty(1.5, "text", benchVector); }
)";

constexpr s32 CallsPerRun = 10000;

struct Engine
{
	Engine()
	{
		device = createDevice(video::EDT_NULL);
		const auto start = std::chrono::steady_clock::now();
		engine = new script::CSpidermonkeyScriptEngine(device, nullptr, true, false);
		startupMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
		engine->registerFunction(benchNative, "benchNative");
		engine->executeCode(BenchScript, "bench.js");
	}
	OrvaneDevice* device;
	script::CSpidermonkeyScriptEngine* engine;
	double startupMs;
};

Engine& shared()
{
	static Engine e; // one engine per process
	return e;
}

void BM_NativeCallThreeArguments(benchmark::State& state)
{
	Engine& e = shared();
	for (auto _ : state)
		e.engine->callFunction("benchNativeCalls", CallsPerRun);
	state.SetItemsProcessed(state.iterations() * CallsPerRun);
}
BENCHMARK(BM_NativeCallThreeArguments);

void BM_EmptyScriptFunctionCall(benchmark::State& state)
{
	Engine& e = shared();
	for (auto _ : state)
		e.engine->callFunction("benchScriptCalls", CallsPerRun);
	state.SetItemsProcessed(state.iterations() * CallsPerRun);
}
BENCHMARK(BM_EmptyScriptFunctionCall);

void BM_EngineStartup(benchmark::State& state)
{
	// The engine starts once per process: report the measured first start.
	for (auto _ : state)
		benchmark::DoNotOptimize(shared().startupMs);
	state.counters["startup_ms"] = shared().startupMs;
}
BENCHMARK(BM_EngineStartup)->Iterations(1);
} // namespace

BENCHMARK_MAIN();
