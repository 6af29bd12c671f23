// Start-up of a published document up to its first drawn frame: a generated
// 40 MB document with 60 embedded 1024 x 1024 PNG textures and 200 textured
// mesh nodes, played through the player with the OpenGL driver (run it under
// an X display, e.g. xvfb-run). The baseline decodes the same 60 PNGs with
// libpng alone in one thread. Also reported: the peak resident memory the
// start-up adds, as a ratio to the decoded texture bytes (4 bytes a pixel).
//
// Set VANTORIX_BENCH_DRIVER=0 to measure with the null driver instead.
#include <benchmark/benchmark.h>

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/CPlayer.h"
#include "app/PlayerTestDocuments.h"
#include "app/SPlayerTrailer.h"
#include "content/CKelvDocument.h"
#include "document/KelvRecordTags.h"
#include "document/SKelvDocumentSettings.h"
#include "tools/docwriter/CKelvDocumentWriter.h"
#include "tools/docwriter/KelvRecordWriters.h"
#include "tools/docwriter/KelvSampleMeshes.h"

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
	png_image image;
	std::memset(&image, 0, sizeof(image));
	image.version = PNG_IMAGE_VERSION;
	image.width = TEXTURE_SIZE;
	image.height = TEXTURE_SIZE;
	image.format = PNG_FORMAT_RGBA;
	png_alloc_size_t size = 0;
	png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
	std::vector<u8> out(size);
	if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr))
		out.clear();
	out.resize(size);
	return out;
}

struct SDocument
{
	std::string ExecutablePath;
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
		w.writeFileHeader();
		w.beginChunk(tools::CKelvDocumentWriter::TAG_DOCUMENT);
		tools::writeStartScene(w, 0);
		kelv::SDocumentSettings settings;
		settings.Title = "Start-up benchmark";
		tools::writeSettings(w, settings);
		tools::beginScene(w, kelv::EKSCENE_3D, "Scene", 0xFF000000);
		tools::writeDefaultCamera(w, {0, 40, -120}, {0, 0, 0});
		tools::beginNodeTree(w);
		tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_ROOT, 1, "root"));
		tools::writeRootData(w, video::SColorf(1, 1, 1, 1));
		for (u32 i = 0; i < MESH_NODES; ++i)
		{
			const std::string texture = "textures/t" + std::to_string(i % TEXTURE_COUNT) + ".png";
			tools::writeBoxNode(w, static_cast<s32>(100 + i), "Box",
				{static_cast<f32>(i % 20) * 6.0f - 60.0f, 0, static_cast<f32>(i / 20) * 6.0f},
				{2, 2, 2}, video::SColor(0xFFFFFFFF), texture.c_str());
		}
		tools::endNode(w);
		tools::endNodeTree(w);
		tools::endScene(w);
		w.endChunk();
		w.beginArchive();
		for (u32 i = 0; i < TEXTURE_COUNT; ++i)
			w.writeEmbeddedFile(tools::CKelvDocumentWriter::EMBEDDED_TEXTURE,
				"textures/t" + std::to_string(i) + ".png", d.Pngs[i].data(), d.Pngs[i].size());
		w.endArchive();
		w.writeEndChunk();
		std::vector<u8> bytes = w.takeData();
		d.DocumentBytes = bytes.size();

		app::SPlayerTrailer trailer;
		const char* driver = std::getenv("VANTORIX_BENCH_DRIVER");
		trailer.driverType = static_cast<s8>(driver ? std::atoi(driver) : 5);
		trailer.width = 800;
		trailer.height = 600;
		trailer.colorBits = 32;
		trailer.depthBits = 24;
		d.ExecutablePath = (std::filesystem::temp_directory_path() / "vantorix_bench_startup").string();
		apptest::writeBytes(d.ExecutablePath, apptest::makeExecutableBytes(bytes, trailer));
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

void BM_DecodePngsWithLibpng(benchmark::State& state)
{
	const SDocument& d = document();
	std::vector<u8> pixels(static_cast<size_t>(TEXTURE_SIZE) * TEXTURE_SIZE * 4);
	for (auto _ : state)
	{
		for (const std::vector<u8>& png : d.Pngs)
		{
			png_image image;
			std::memset(&image, 0, sizeof(image));
			image.version = PNG_IMAGE_VERSION;
			if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
			{
				state.SkipWithError("libpng could not read a texture");
				return;
			}
			image.format = PNG_FORMAT_RGBA;
			png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
			benchmark::DoNotOptimize(pixels.data());
		}
	}
	state.counters["document_MB"] = static_cast<double>(d.DocumentBytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_DecodePngsWithLibpng)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_PlayerStartupToFirstFrame(benchmark::State& state)
{
	const SDocument& d = document();
	const double decodedBytes = static_cast<double>(TEXTURE_COUNT) * TEXTURE_SIZE * TEXTURE_SIZE * 4;
	double peakRatio = 0;
	for (auto _ : state)
	{
		state.PauseTiming();
		resetPeakResident();
		const size_t before = statusBytes("VmRSS:");
		app::SStartupSwitches switches;
		switches.windowed = true;
		state.ResumeTiming();

		auto player = std::make_unique<app::CPlayer>(switches, d.ExecutablePath);
		player->drawFrame();

		state.PauseTiming();
		if (!player->getDevice() || !player->getDocument() || player->getDocument()->getSceneCount() != 1)
			state.SkipWithError("the player did not load the document");
		const size_t peak = statusBytes("VmHWM:");
		peakRatio = std::max(peakRatio, static_cast<double>(peak > before ? peak - before : 0) / decodedBytes);
		player.reset();
		state.ResumeTiming();
	}
	state.counters["peak_memory_ratio"] = peakRatio;
}
BENCHMARK(BM_PlayerStartupToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
} // namespace

BENCHMARK_MAIN();
