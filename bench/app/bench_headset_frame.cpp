// A frame on the simulated head-mounted display (both eyes into the render
// target, each drawn to the window through the lens distortion shader)
// against the mono frame of the same scene in the same window: 400 boxes
// in front of the camera, through the OpenGL driver (run it under an X
// display, e.g. xvfb-run). Each iteration times one mono frame and one
// stereo frame; the counter ratio_stereo_frame is their total times' ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/COculusRiftSupport.h"
#include "app/CPlayer.h"
#include "app/PlayerTestDocuments.h"
#include "engine/device/OrvaneDevice.h"
#include "engine/scene/ISceneManager.h"
#include "engine/video/IVideoDriver.h"

using namespace orv;

namespace
{
constexpr u32 BOXES = 400;

std::string publishedDocument()
{
	const std::vector<u8> document = apptest::makeTwoSceneDocument("", "Headset frame",
		kelv::KELV_SETTINGS_FLAG_LOADING_SCREEN, [](tools::CKelvDocumentWriter& w) {
			// A wall of boxes 20 units away, filling most of the view.
			for (u32 i = 0; i < BOXES; ++i)
			{
				const f32 x = static_cast<f32>(i % 20) * 2.0f - 19.0f;
				const f32 y = static_cast<f32>(i / 20) * 2.0f - 19.0f;
				tools::writeBoxNode(w, static_cast<s32>(100 + i), "Box", {x, y, 10.0f + (i % 3)}, {0.8f, 0.8f, 0.8f},
					video::SColor(0xFF000000 | (i * 2654435761u >> 8)));
			}
		});
	app::SPlayerTrailer trailer;
	trailer.driverType = video::EDT_OPENGL;
	trailer.flags = app::TRAILER_FLAG_HEAD_MOUNTED_DISPLAY;
	trailer.colorBits = 32;
	trailer.depthBits = 24;
	const std::string path = (std::filesystem::temp_directory_path() / "vantorix_bench_headset").string();
	apptest::writeBytes(path, apptest::makeExecutableBytes(document, trailer));
	return path;
}

void BM_StereoFrameAgainstMonoFrame(benchmark::State& state)
{
	::setenv(app::HEADSET_KIT_VARIABLE, "simulated", 1);
	app::CPlayer player(app::SStartupSwitches(), publishedDocument());
	if (!player.isHeadsetActive() || !player.getActiveSceneManager())
	{
		state.SkipWithError("the simulated headset is not in use (no X display?)");
		return;
	}
	video::IVideoDriver* driver = player.getDevice()->getVideoDriver();
	scene::ISceneManager* scene = player.getActiveSceneManager();
	// The mono frame is what the player draws without the headset: the
	// scene straight into the same window.
	auto monoFrame = [&] {
		driver->beginScene(true, true, video::SColor(player.getClearColor()));
		scene->drawScene();
		driver->endScene();
	};
	monoFrame();
	player.drawFrame();

	using clock = std::chrono::steady_clock;
	clock::duration mono{}, stereo{};
	for (auto _ : state)
	{
		const auto t0 = clock::now();
		monoFrame();
		const auto t1 = clock::now();
		player.drawFrame();
		const auto t2 = clock::now();
		mono += t1 - t0;
		stereo += t2 - t1;
	}
	const double monoMs = std::chrono::duration<double, std::milli>(mono).count() / state.iterations();
	const double stereoMs = std::chrono::duration<double, std::milli>(stereo).count() / state.iterations();
	state.counters["mono_ms"] = monoMs;
	state.counters["stereo_ms"] = stereoMs;
	state.counters["ratio_stereo_frame"] = stereoMs / monoMs;
	::unsetenv(app::HEADSET_KIT_VARIABLE);
}
BENCHMARK(BM_StereoFrameAgainstMonoFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
} // namespace

BENCHMARK_MAIN();
