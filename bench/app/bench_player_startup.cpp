// Start-up of the player, measured against what the machine needs at least.
//
// A generated 40 MB document with 60 embedded 1024 x 1024 PNG textures and
// 200 textured mesh nodes, played through the player up to its first drawn
// frame (run under an X display, e.g. xvfb-run), with the null driver and
// with OpenGL. Each iteration also decodes the same 60 PNGs with libpng
// alone, in one thread and on as many threads as the player decodes with,
// so that both sides of each ratio are timed in the same run:
//   ratio_startup_null           player (null driver) / one-thread libpng decode
//   ratio_startup_null_parallel  player (null driver) / parallel libpng decode
//   ratio_startup_gl             player (OpenGL) / one-thread libpng decode
//   ratio_startup_gl_memory      peak resident memory the OpenGL start-up adds
//                                / the decoded texture bytes (4 bytes a pixel)
//
// Cold start: a published document with one empty scene, from process start
// to its first presented frame (the player ends after it), against a bare
// SDL2 + OpenGL program with the same window settings that clears and swaps
// once (bare_gl_window beside this file):
//   ratio_cold_start             published player / bare program, to the
//                                first frame (to the end of the program:
//                                ratio_cold_start_to_exit)
#include <benchmark/benchmark.h>

#include <png.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/CPlayer.h"
#include "app/PlayerTestDocuments.h"
#include "app/SPlayerTrailer.h"
#include "content/CKelvDocument.h"
#include "document/KelvRecordTags.h"
#include "engine/video/PngEncoding.h"
#include "document/SKelvDocumentSettings.h"
#include "tools/docwriter/CKelvDocumentWriter.h"
#include "tools/docwriter/KelvRecordWriters.h"
#include "tools/docwriter/KelvSampleMeshes.h"

extern char** environ;

using namespace orv;

namespace
{
constexpr u32 TEXTURE_COUNT = 60;
constexpr u32 TEXTURE_SIZE = 1024;
constexpr u32 MESH_NODES = 200;
constexpr size_t DOCUMENT_BYTES = 40u * 1024 * 1024;

//! An RGBA picture with smooth gradients and some noise, so that it
//! compresses to roughly what a photo-like texture does.
std::vector<u8> makePng(u32 seed, u32 noise)
{
	std::vector<u8> pixels(static_cast<size_t>(TEXTURE_SIZE) * TEXTURE_SIZE * 4);
	u32 state = seed * 2654435761u + 1;
	for (u32 y = 0; y < TEXTURE_SIZE; ++y)
		for (u32 x = 0; x < TEXTURE_SIZE; ++x)
		{
			state = state * 1664525u + 1013904223u;
			const u32 r = (state >> 24) % (noise + 1);
			u8* p = &pixels[(static_cast<size_t>(y) * TEXTURE_SIZE + x) * 4];
			p[0] = static_cast<u8>((x / 4 + seed * 17 + r) & 0xFF);
			p[1] = static_cast<u8>((y / 4 + seed * 29 + r) & 0xFF);
			p[2] = static_cast<u8>(((x + y) / 8 + r) & 0xFF);
			p[3] = 255;
		}
	const std::string png = test::encodePngRgba(pixels, TEXTURE_SIZE, TEXTURE_SIZE);
	return std::vector<u8>(png.begin(), png.end());
}

//! Starts a document whose one 3D scene has a camera and a root node; the
//! nodes written next go below the root.
void beginOneSceneDocument(tools::CKelvDocumentWriter& w, const char* title)
{
	w.writeFileHeader();
	w.beginChunk(tools::CKelvDocumentWriter::TAG_DOCUMENT);
	tools::writeStartScene(w, 0);
	kelv::SDocumentSettings settings;
	settings.Title = title;
	tools::writeSettings(w, settings);
	tools::beginScene(w, kelv::EKSCENE_3D, "Scene", 0xFF000000);
	tools::writeDefaultCamera(w, {0, 40, -120}, {0, 0, 0});
	tools::beginNodeTree(w);
	tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_ROOT, 1, "root"));
	tools::writeRootData(w, video::SColorf(1, 1, 1, 1));
}

//! Closes the root, the scene and the document chunk.
void endOneSceneDocument(tools::CKelvDocumentWriter& w)
{
	tools::endNode(w);
	tools::endNodeTree(w);
	tools::endScene(w);
	w.endChunk();
}

struct SDocument
{
	//! The player with the document appended, with the null driver and with
	//! OpenGL.
	std::string NullExecutablePath;
	std::string OpenGLExecutablePath;
	std::vector<std::vector<u8>> Pngs;
	size_t DocumentBytes = 0;
};

const SDocument& document()
{
	static const SDocument doc = [] {
		SDocument d;
		// Noise that brings the 60 textures to about 40 MB.
		for (u32 i = 0; i < TEXTURE_COUNT; ++i)
			d.Pngs.push_back(makePng(i, 2));

		tools::CKelvDocumentWriter w;
		w.reserve(DOCUMENT_BYTES + (1u << 20));
		beginOneSceneDocument(w, "Start-up benchmark");
		for (u32 i = 0; i < MESH_NODES; ++i)
		{
			const std::string texture = "textures/t" + std::to_string(i % TEXTURE_COUNT) + ".png";
			tools::writeBoxNode(w, static_cast<s32>(100 + i), "Box",
				{static_cast<f32>(i % 20) * 6.0f - 60.0f, 0, static_cast<f32>(i / 20) * 6.0f},
				{2, 2, 2}, video::SColor(0xFFFFFFFF), texture.c_str());
		}
		endOneSceneDocument(w);
		w.beginArchive();
		for (u32 i = 0; i < TEXTURE_COUNT; ++i)
			w.writeEmbeddedFile(tools::CKelvDocumentWriter::EMBEDDED_TEXTURE,
				"textures/t" + std::to_string(i) + ".png", d.Pngs[i].data(), d.Pngs[i].size());
		w.endArchive();
		w.writeEndChunk();
		std::vector<u8> bytes = w.takeData();
		d.DocumentBytes = bytes.size();

		app::SPlayerTrailer trailer;
		trailer.width = 800;
		trailer.height = 600;
		trailer.colorBits = 32;
		trailer.depthBits = 24;
		const std::filesystem::path folder = std::filesystem::temp_directory_path();
		trailer.driverType = 0;
		d.NullExecutablePath = (folder / "vantorix_bench_startup_null").string();
		apptest::writeBytes(d.NullExecutablePath, apptest::makeExecutableBytes(bytes, trailer));
		trailer.driverType = 5;
		d.OpenGLExecutablePath = (folder / "vantorix_bench_startup_gl").string();
		apptest::writeBytes(d.OpenGLExecutablePath, apptest::makeExecutableBytes(bytes, trailer));
		return d;
	}();
	return doc;
}

//! A size field of /proc/self/status ("VmHWM:", "VmRSS:") in bytes.
size_t statusBytes(const char* field)
{
	std::ifstream status("/proc/self/status");
	std::string line;
	const size_t length = std::strlen(field);
	while (std::getline(status, line))
		if (line.compare(0, length, field) == 0)
			return static_cast<size_t>(std::strtoull(line.c_str() + length, nullptr, 10)) * 1024;
	return 0;
}

//! Starts a new high-water mark at the current resident size.
void resetPeakResident()
{
	std::ofstream("/proc/self/clear_refs") << "5";
}

//! Decodes one PNG with libpng into `pixels` (RGBA); false when it cannot.
bool decodePng(const std::vector<u8>& png, std::vector<u8>& pixels)
{
	png_image image;
	std::memset(&image, 0, sizeof(image));
	image.version = PNG_IMAGE_VERSION;
	if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
		return false;
	image.format = PNG_FORMAT_RGBA;
	const bool done = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
	benchmark::DoNotOptimize(pixels.data());
	return done;
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
	return std::chrono::duration<double>(Clock::now() - start).count();
}

//! Seconds to decode every texture with libpng, the textures shared out over
//! `threads` threads (each with its own buffer); negative on a failure.
double timeBareDecode(const SDocument& d, u32 threads)
{
	const auto start = Clock::now();
	std::vector<int> failed(threads, 0);
	auto work = [&](u32 first) {
		std::vector<u8> pixels(static_cast<size_t>(TEXTURE_SIZE) * TEXTURE_SIZE * 4);
		for (size_t i = first; i < d.Pngs.size(); i += threads)
			failed[first] |= !decodePng(d.Pngs[i], pixels);
	};
	std::vector<std::thread> workers;
	for (u32 t = 1; t < threads; ++t)
		workers.emplace_back(work, t);
	work(0);
	for (std::thread& w : workers)
		w.join();
	const double seconds = secondsSince(start);
	return std::count(failed.begin(), failed.end(), 1) ? -1.0 : seconds;
}

//! The threads the player decodes textures with: one per core.
u32 decodeThreads()
{
	return std::max(1u, std::thread::hardware_concurrency());
}

struct SStartup
{
	double Seconds = 0;
	//! Peak resident memory added during the start-up, in bytes.
	double PeakBytes = 0;
	bool Loaded = false;
};

//! Starts the player on the executable and draws its first frame.
SStartup timePlayerStartup(const std::string& executable)
{
	resetPeakResident();
	const size_t before = statusBytes("VmRSS:");
	app::SStartupSwitches switches;
	switches.windowed = true;
	SStartup result;
	const auto start = Clock::now();
	auto player = std::make_unique<app::CPlayer>(switches, executable);
	player->drawFrame();
	result.Seconds = secondsSince(start);
	const size_t peak = statusBytes("VmHWM:");
	result.PeakBytes = static_cast<double>(peak > before ? peak - before : 0);
	result.Loaded = player->getDevice() && player->getDocument() && player->getDocument()->getSceneCount() == 1;
	return result;
}

//! Sums of the timings of all iterations.
struct STotals
{
	double Player = 0;
	double Single = 0;
	double Parallel = 0;
};

void reportSeconds(benchmark::State& state, const char* name, double seconds)
{
	state.counters[name] = seconds * 1000.0 / static_cast<double>(state.iterations());
}

void BM_StartupNullDriver(benchmark::State& state)
{
	const SDocument& d = document();
	STotals totals;
	for (auto _ : state)
	{
		const double single = timeBareDecode(d, 1);
		const double parallel = timeBareDecode(d, decodeThreads());
		const SStartup startup = timePlayerStartup(d.NullExecutablePath);
		if (single < 0 || parallel < 0 || !startup.Loaded)
		{
			state.SkipWithError("a decode or the player's start-up failed");
			return;
		}
		state.SetIterationTime(startup.Seconds);
		totals.Player += startup.Seconds;
		totals.Single += single;
		totals.Parallel += parallel;
	}
	state.counters["ratio_startup_null"] = totals.Player / totals.Single;
	state.counters["ratio_startup_null_parallel"] = totals.Player / totals.Parallel;
	reportSeconds(state, "libpng_one_thread_ms", totals.Single);
	reportSeconds(state, "libpng_parallel_ms", totals.Parallel);
	state.counters["threads"] = decodeThreads();
	state.counters["document_MB"] = static_cast<double>(d.DocumentBytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_StartupNullDriver)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_StartupOpenGL(benchmark::State& state)
{
	const SDocument& d = document();
	const double decodedBytes = static_cast<double>(TEXTURE_COUNT) * TEXTURE_SIZE * TEXTURE_SIZE * 4;
	STotals totals;
	double peak = 0;
	for (auto _ : state)
	{
		const double single = timeBareDecode(d, 1);
		const SStartup startup = timePlayerStartup(d.OpenGLExecutablePath);
		if (single < 0 || !startup.Loaded)
		{
			state.SkipWithError("the decode or the player's start-up failed (no X display?)");
			return;
		}
		state.SetIterationTime(startup.Seconds);
		totals.Player += startup.Seconds;
		totals.Single += single;
		peak = std::max(peak, startup.PeakBytes);
	}
	state.counters["ratio_startup_gl"] = totals.Player / totals.Single;
	state.counters["ratio_startup_gl_memory"] = peak / decodedBytes;
	reportSeconds(state, "libpng_one_thread_ms", totals.Single);
}
BENCHMARK(BM_StartupOpenGL)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Cold start.

//! What tells that a program has shown its first frame: a text on its
//! standard output, or a file it creates. Neither: its end.
struct SMarker
{
	std::string Text;
	std::string File;
};

//! How long a program took: until its marker, and until it ended.
struct SProcessTimes
{
	double ToMarker = -1;
	double ToExit = -1;
	//! Started, showed its marker and ended with 0.
	bool ok() const { return ToMarker >= 0 && ToExit >= 0; }
};

//! Runs the program with the environment plus `extraEnvironment`, watching
//! its standard output (and the marker file) as it runs.
SProcessTimes timeProcess(const std::vector<std::string>& command, const std::vector<std::string>& extraEnvironment,
	const SMarker& marker)
{
	std::vector<char*> argv;
	for (const std::string& a : command)
		argv.push_back(const_cast<char*>(a.c_str()));
	argv.push_back(nullptr);
	std::vector<char*> envp;
	for (char** e = environ; *e; ++e)
		envp.push_back(*e);
	for (const std::string& e : extraEnvironment)
		envp.push_back(const_cast<char*>(e.c_str()));
	envp.push_back(nullptr);

	SProcessTimes times;
	if (!marker.File.empty())
		std::remove(marker.File.c_str());
	int out[2];
	if (pipe(out) != 0)
		return times;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, out[1], 1);
	posix_spawn_file_actions_addclose(&actions, out[0]);
	posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
	const auto start = Clock::now();
	pid_t pid = 0;
	const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
	posix_spawn_file_actions_destroy(&actions);
	close(out[1]);
	if (spawned != 0)
	{
		close(out[0]);
		return times;
	}
	auto markerFileThere = [&] { return !marker.File.empty() && access(marker.File.c_str(), F_OK) == 0; };
	std::string seen;
	while (true)
	{
		pollfd wait{out[0], POLLIN, 0};
		if (poll(&wait, 1, 1) > 0)
		{
			char buffer[4096];
			const ssize_t got = read(out[0], buffer, sizeof(buffer));
			if (got <= 0)
				break;
			seen.append(buffer, static_cast<size_t>(got));
		}
		const bool textThere = !marker.Text.empty() && seen.find(marker.Text) != std::string::npos;
		if (times.ToMarker < 0 && (textThere || markerFileThere()))
			times.ToMarker = secondsSince(start);
	}
	close(out[0]);
	int status = 0;
	if (waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0)
		times.ToExit = secondsSince(start);
	if (marker.Text.empty() && marker.File.empty())
		times.ToMarker = times.ToExit;
	else if (times.ToMarker < 0 && markerFileThere())
		times.ToMarker = times.ToExit;
	return times;
}

//! The window settings both sides of the cold start use.
constexpr const char* COLD_WIDTH = "800";
constexpr const char* COLD_HEIGHT = "600";
constexpr const char* COLD_COLOR_BITS = "32";
constexpr const char* COLD_DEPTH_BITS = "24";

//! A document with one empty scene, published over the real player with the
//! real publishing tool; empty when publishing failed.
const std::string& publishedEmptyDocument()
{
	static const std::string path = []() -> std::string {
		tools::CKelvDocumentWriter w;
		beginOneSceneDocument(w, "Cold start");
		endOneSceneDocument(w);
		w.beginArchive();
		w.endArchive();
		w.writeEndChunk();
		const std::filesystem::path folder = std::filesystem::temp_directory_path();
		const std::string documentPath = (folder / "vantorix_bench_cold_start.kelv").string();
		const std::string published = (folder / "vantorix_bench_cold_start").string();
		apptest::writeBytes(documentPath, w.takeData());
		std::remove(published.c_str());
		const SProcessTimes publishing = timeProcess({VANTORIX_PUBLISH_EXE, "--player", VANTORIX_PLAYER_EXE,
			"--document", documentPath, "-o", published, "--driver", "5", "--width", COLD_WIDTH, "--height",
			COLD_HEIGHT, "--color-bits", COLD_COLOR_BITS, "--depth-bits", COLD_DEPTH_BITS}, {}, {});
		return publishing.ok() ? published : std::string();
	}();
	return path;
}

// Both programs tell when their first frame is up: the bare one prints a line
// after its swap; the player's capture hook saves the frame (a BMP, and a
// text file beside it last) just before presenting it, and the player ends
// after it. The time to the end of each program is reported beside it.
void BM_ColdStart(benchmark::State& state)
{
	const std::string& published = publishedEmptyDocument();
	if (published.empty())
	{
		state.SkipWithError("the document could not be published");
		return;
	}
	const std::vector<std::string> bare{
		BARE_GL_WINDOW_EXE, COLD_WIDTH, COLD_HEIGHT, COLD_COLOR_BITS, COLD_DEPTH_BITS, "0", "0"};
	const std::string capture = published + "_frame.bmp";
	const std::vector<std::string> hooks{"VANTORIX_CAPTURE_FRAME=1", "VANTORIX_CAPTURE_FILE=" + capture,
		"VANTORIX_EXIT_AFTER_FRAME=1"};
	STotals player;
	STotals bareProgram;
	for (auto _ : state)
	{
		const SProcessTimes b = timeProcess(bare, {}, {"frame presented", ""});
		const SProcessTimes p = timeProcess({published}, hooks, {"", capture + ".txt"});
		if (!b.ok() || !p.ok())
		{
			state.SkipWithError("a program did not show its frame or end well (no X display?)");
			return;
		}
		state.SetIterationTime(p.ToMarker);
		player.Player += p.ToMarker;
		player.Single += p.ToExit;
		bareProgram.Player += b.ToMarker;
		bareProgram.Single += b.ToExit;
	}
	state.counters["ratio_cold_start"] = player.Player / bareProgram.Player;
	state.counters["ratio_cold_start_to_exit"] = player.Single / bareProgram.Single;
	reportSeconds(state, "bare_program_ms", bareProgram.Player);
	std::remove(capture.c_str());
	std::remove((capture + ".txt").c_str());
}
BENCHMARK(BM_ColdStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
} // namespace

BENCHMARK_MAIN();
