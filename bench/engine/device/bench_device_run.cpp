// Cost of one device run(): with an empty event queue, with 100 queued mouse
// moves, and against a bare SDL_PollEvent loop over the same empty queue. Run
// it under an X server (xvfb-run -a); the closing line gives the ratio of an
// empty run() to the bare loop.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "engine/device/CDeviceSDL.h"
#include "engine/device/DeviceTestSupport.h"
#include "engine/device/orvDeviceFactory.h"

using namespace orv;

namespace
{
struct NullReceiver : IEventReceiver
{
	u32 events = 0;
	bool OnEvent(const SEvent& e) override
	{
		++events;
		return e.EventType == EET_LOG_TEXT_EVENT; // keep the log quiet
	}
};

NullReceiver Receiver;

//! One windowed device for all benchmarks (a stub driver stands in for the
//! OpenGL driver, which is not part of this measurement).
OrvaneDevice* benchDevice()
{
	static OrvaneDevice* device = [] {
		devtest::installStubDriver();
		SDeviceCreationParameters p;
		p.DriverType = video::EDT_OPENGL;
		p.WindowWidth = 320;
		p.WindowHeight = 240;
		p.EventReceiver = &Receiver;
		return createDeviceFromParameters(p);
	}();
	return device;
}

void drain(OrvaneDevice* device)
{
	for (int i = 0; i < 50; ++i)
		device->run();
}

void BM_RunEmptyQueue(benchmark::State& state)
{
	OrvaneDevice* device = benchDevice();
	if (!device)
	{
		state.SkipWithError("no device (is there an X display?)");
		return;
	}
	drain(device);
	for (auto _ : state)
		benchmark::DoNotOptimize(device->run());
	state.SetLabel("us per run");
}
BENCHMARK(BM_RunEmptyQueue)->Unit(benchmark::kMicrosecond);

void BM_Run100MouseMoves(benchmark::State& state)
{
	OrvaneDevice* device = benchDevice();
	if (!device)
	{
		state.SkipWithError("no device (is there an X display?)");
		return;
	}
	drain(device);
	const u32 windowID = SDL_GetWindowID(static_cast<CDeviceSDL*>(device)->getSDLWindow());
	SDL_Event move;
	SDL_zero(move);
	move.type = SDL_MOUSEMOTION;
	move.motion.windowID = windowID;
	const u32 before = Receiver.events;
	for (auto _ : state)
	{
		state.PauseTiming();
		for (int i = 0; i < 100; ++i)
		{
			move.motion.x = i;
			move.motion.y = i / 2;
			SDL_PushEvent(&move);
		}
		state.ResumeTiming();
		benchmark::DoNotOptimize(device->run());
	}
	state.counters["events"] = benchmark::Counter(static_cast<double>(Receiver.events - before),
		benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Run100MouseMoves)->Unit(benchmark::kMicrosecond);

void BM_BareSDLPollLoop(benchmark::State& state)
{
	OrvaneDevice* device = benchDevice();
	if (!device)
	{
		state.SkipWithError("no device (is there an X display?)");
		return;
	}
	drain(device);
	SDL_Event event;
	for (auto _ : state)
	{
		while (SDL_PollEvent(&event))
			benchmark::DoNotOptimize(event);
	}
}
BENCHMARK(BM_BareSDLPollLoop)->Unit(benchmark::kMicrosecond);

//! Prints as usual and keeps each benchmark's time per iteration.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
	std::map<std::string, double> Times;

	void ReportRuns(const std::vector<Run>& runs) override
	{
		ConsoleReporter::ReportRuns(runs);
		for (const Run& run : runs)
			if (!run.error_occurred && run.iterations > 0)
				Times[run.benchmark_name()] = run.GetAdjustedRealTime();
	}
};
} // namespace

int main(int argc, char** argv)
{
	benchmark::Initialize(&argc, argv);
	RatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	const auto run = reporter.Times.find("BM_RunEmptyQueue");
	const auto bare = reporter.Times.find("BM_BareSDLPollLoop");
	if (run != reporter.Times.end() && bare != reporter.Times.end() && bare->second > 0.0)
		std::printf("run() with an empty queue / bare SDL_PollEvent loop: %.2fx (goal <= 2x)\n",
			run->second / bare->second);
	if (OrvaneDevice* device = benchDevice())
		device->drop();
	benchmark::Shutdown();
	return 0;
}
