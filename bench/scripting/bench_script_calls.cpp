// Cost of a native call through the script engine's dispatcher against a call
// of an empty script function, the floors under it, and the engine's start-up
// cost.
//
// Every loop below has the same shape: `callees[i & 3](1.5, "text", v)` with
// the number, string and vector3d arguments of a typical native call, so the
// loops differ only in what is called:
// - the native: the same registered native in all four places, so its call
//   site stays monomorphic like a script's call of a `vnt*` function; it
//   takes its arguments as every native does;
// - the baseline: four different empty script functions. A call site that
//   sees a single empty function gets it inlined by the JIT and then removed
//   (well below a nanosecond, nothing to compare with); with four targets the
//   site is polymorphic, the JIT does not inline it, and each iteration makes
//   a real script-to-script call with the three arguments. Two targets cost
//   the same as four; eight make the site megamorphic, whose slower dispatch
//   would inflate the baseline, so four it is;
// - the floors: a native behind the dispatcher that does not take its
//   arguments, and a plain SpiderMonkey native (no dispatcher at all) that
//   only returns, which is the least any native call costs.
// BM_NativeToScriptCallRatio reports the native call's cost as a multiple of
// the baseline's, both timed in turn on this thread's CPU clock.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include <js/CallArgs.h>
#include <js/PropertyAndElement.h>
#include <jsapi.h>

#include "BenchEmptyNative.h"
#include "engine/device/OrvaneDevice.h"
#include "engine/device/orvDeviceFactory.h"
#include "scripting/CSpidermonkeyScriptEngine.h"

using namespace orv;

namespace
{
s32 benchIgnoringNative(script::IScriptEngine* engine)
{
	benchmark::DoNotOptimize(engine);
	return 0;
}

bool benchBareNative(JSContext*, unsigned argc, JS::Value* vp)
{
	JS::CallArgsFromVp(argc, vp).rval().setUndefined();
	return true;
}

const char* const BenchScript = R"(
var benchVector = new vector3d(1, 2, 3);
function benchEmpty0(a, b, c) {}
function benchEmpty1(a, b, c) {}
function benchEmpty2(a, b, c) {}
function benchEmpty3(a, b, c) {}
var benchEmpties = [benchEmpty0, benchEmpty1, benchEmpty2, benchEmpty3];
var benchNatives = [benchNative, benchNative, benchNative, benchNative];
var benchIgnoringNatives = [benchIgnoringNative, benchIgnoringNative, benchIgnoringNative, benchIgnoringNative];
var benchBareNatives = [benchBareNative, benchBareNative, benchBareNative, benchBareNative];
function benchNativeCalls(n) { var f = benchNatives; for (var i = 0; i < n; ++i) f[i & 3](1.5, "text", benchVector); }
function benchScriptCalls(n) { var f = benchEmpties; for (var i = 0; i < n; ++i) f[i & 3](1.5, "text", benchVector); }
function benchIgnoringNativeCalls(n) { var f = benchIgnoringNatives; for (var i = 0; i < n; ++i) f[i & 3](1.5, "text", benchVector); }
function benchBareNativeCalls(n) { var f = benchBareNatives; for (var i = 0; i < n; ++i) f[i & 3](1.5, "text", benchVector); }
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
		engine->registerFunction(script::benchEmptyNative, "benchNative");
		engine->registerFunction(benchIgnoringNative, "benchIgnoringNative");
		JSContext* cx = engine->getContext();
		JS::RootedObject global(cx, JS::CurrentGlobalOrNull(cx));
		JS_DefineFunction(cx, global, "benchBareNative", benchBareNative, 0, 0);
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

void runCalls(benchmark::State& state, const char* loop)
{
	Engine& e = shared();
	for (auto _ : state)
		e.engine->callFunction(loop, CallsPerRun);
	state.SetItemsProcessed(state.iterations() * CallsPerRun);
	// Seconds per call, shown with its unit prefix (e.g. "38n").
	state.counters["per_call"] = benchmark::Counter(static_cast<double>(state.iterations()) * CallsPerRun,
		benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_NativeCallThreeArguments(benchmark::State& state)
{
	runCalls(state, "benchNativeCalls");
}
BENCHMARK(BM_NativeCallThreeArguments);

void BM_EmptyScriptFunctionCall(benchmark::State& state)
{
	runCalls(state, "benchScriptCalls");
}
BENCHMARK(BM_EmptyScriptFunctionCall);

void BM_NativeCallArgumentsNotTaken(benchmark::State& state)
{
	runCalls(state, "benchIgnoringNativeCalls");
}
BENCHMARK(BM_NativeCallArgumentsNotTaken);

void BM_BareSpiderMonkeyNativeCall(benchmark::State& state)
{
	runCalls(state, "benchBareNativeCalls");
}
BENCHMARK(BM_BareSpiderMonkeyNativeCall);

double threadSeconds()
{
	timespec t{};
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
	return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_NativeToScriptCallRatio(benchmark::State& state)
{
	// Both loops in turn within each iteration, timed in this thread's CPU
	// time, so that a change in machine load hits both sides of the ratio
	// alike.
	Engine& e = shared();
	double nativeSeconds = 0.0;
	double scriptSeconds = 0.0;
	for (auto _ : state)
	{
		const double t0 = threadSeconds();
		e.engine->callFunction("benchNativeCalls", CallsPerRun);
		const double t1 = threadSeconds();
		e.engine->callFunction("benchScriptCalls", CallsPerRun);
		const double t2 = threadSeconds();
		nativeSeconds += t1 - t0;
		scriptSeconds += t2 - t1;
	}
	state.counters["ratio"] = scriptSeconds > 0.0 ? nativeSeconds / scriptSeconds : 0.0;
}
BENCHMARK(BM_NativeToScriptCallRatio);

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
