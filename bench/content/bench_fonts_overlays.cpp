// Fonts and overlays of documents.
//
// BM_FontBuildRatio: one 16-point font image (characters 32 to 1511) as the
// font manager builds it (face lookup, layout, rendering, marker image)
// against rendering the same characters with FreeType alone into a plain
// buffer; counter ratio_font_build. BM_FontFromCache: a font taken from the
// cached image file, as a later run does.
//
// BM_OverlayTextFrameRatio: a frame (begin, draw the scene, end) with 200
// overlays each showing a 40-character text against the same frame with 200
// overlays showing only their rectangles; counter ratio_overlay_text_frame,
// with opaque backgrounds and with the default half-transparent one.
// It draws through the OpenGL driver when there is an X display (run it
// under xvfb-run) and through the null driver otherwise, or with
// VANTORIX_BENCH_DRIVER=0.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "content/CKelv2DOverlayNode.h"
#include "content/CKelvWin32FontManager.h"
#include "engine/device/OrvaneDevice.h"
#include "engine/device/orvDeviceFactory.h"
#include "engine/gui/CGUIEnvironment.h"
#include "engine/gui/IFontRasterizer.h"
#include "engine/gui/orvMarkerFontImage.h"
#include "engine/io/IFileSystem.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/orvSceneManagerInstall.h"
#include "engine/video/CNullDriver.h"
#include "engine/video/IImage.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/orvVideoDrivers.h"

using namespace orv;

namespace
{
constexpr s32 Points = 16;

double threadSeconds()
{
	timespec t{};
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
	return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double wallSeconds()
{
	return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

//! The file and face index fontconfig gives for the family, as the
//! rasteriser finds it.
bool findFace(const char* family, std::string& file, int& index)
{
	FcInit();
	FcPattern* pattern = FcPatternCreate();
	FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
	FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
	FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
	FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
	FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
	FcDefaultSubstitute(pattern);
	FcResult result;
	FcPattern* match = FcFontMatch(nullptr, pattern, &result);
	FcPatternDestroy(pattern);
	FcChar8* path = nullptr;
	const bool found = match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
	if (found)
	{
		file = reinterpret_cast<const char*>(path);
		index = 0;
		FcPatternGetInteger(match, FC_INDEX, 0, &index);
	}
	if (match)
		FcPatternDestroy(match);
	return found;
}

//! FreeType alone: open the face, render every character and copy its
//! coverage into a plain buffer, left to right in rows.
void renderWithFreeType(FT_Library library, const std::string& file, int index, std::vector<u8>& buffer)
{
	FT_Face face = nullptr;
	if (FT_New_Face(library, file.c_str(), index, &face) != 0)
		return;
	FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(kelv::kelvFontPixelHeight(Points)));
	const s32 lineHeight = static_cast<s32>((face->size->metrics.ascender - face->size->metrics.descender) >> 6);
	s32 x = 0, y = 0;
	for (u32 c = kelv::KELV_FONT_FIRST_CHARACTER; c <= kelv::KELV_FONT_LAST_CHARACTER; ++c)
	{
		if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
			continue;
		const FT_Bitmap& bitmap = face->glyph->bitmap;
		const s32 advance = static_cast<s32>(face->glyph->advance.x >> 6) + 1;
		if (x + advance > 1024)
		{
			x = 0;
			y += lineHeight + 1;
		}
		for (u32 r = 0; r < bitmap.rows && y + static_cast<s32>(r) < 1024; ++r)
		{
			const u8* source = bitmap.buffer + static_cast<ptrdiff_t>(r) * bitmap.pitch;
			u8* target = buffer.data() + static_cast<size_t>(y + r) * 1024 + x;
			for (u32 col = 0; col < bitmap.width && x + static_cast<s32>(col) < 1024; ++col)
				target[col] = source[col];
		}
		x += advance;
	}
	FT_Done_Face(face);
}

void BM_FontBuildRatio(benchmark::State& state)
{
	std::string file;
	int index = 0;
	if (!findFace("Arial", file, index))
	{
		state.SkipWithError("no font face");
		return;
	}
	FT_Library library = nullptr;
	FT_Init_FreeType(&library);
	gui::IFontRasterizer* rasterizer = gui::createFontRasterizer();
	gui::SFontRequest request;
	request.FaceName = "Arial";
	request.PixelHeight = kelv::kelvFontPixelHeight(Points);
	std::vector<u8> buffer(1024 * 1024);
	double buildSeconds = 0.0, freetypeSeconds = 0.0;
	for (auto _ : state)
	{
		const double t0 = threadSeconds();
		gui::IRasterFont* face = rasterizer->createFont(request);
		video::IImage* image =
			gui::createMarkerFontImage(*face, kelv::KELV_FONT_FIRST_CHARACTER, kelv::KELV_FONT_LAST_CHARACTER);
		benchmark::DoNotOptimize(image);
		image->drop();
		face->drop();
		const double t1 = threadSeconds();
		renderWithFreeType(library, file, index, buffer);
		benchmark::ClobberMemory();
		const double t2 = threadSeconds();
		buildSeconds += t1 - t0;
		freetypeSeconds += t2 - t1;
	}
	rasterizer->drop();
	FT_Done_FreeType(library);
	state.counters["ratio_font_build"] = freetypeSeconds > 0 ? buildSeconds / freetypeSeconds : 0.0;
	state.counters["build_ms"] = buildSeconds * 1000.0 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FontBuildRatio)->Unit(benchmark::kMillisecond);

//! A font descriptor's font in a new GUI environment each time, as a later
//! run finds it: from the cached image file.
void BM_FontFromCache(benchmark::State& state)
{
	const std::string cache = std::filesystem::temp_directory_path() / ("vantorix-bench-" + std::to_string(getpid()));
	::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
	io::IFileSystem* fs = io::createFileSystem();
	video::CNullDriver* driver = new video::CNullDriver(fs, core::dimension2du(800, 600));
	const core::stringc descriptor = "#fnt_16;Default;Arial;Normal;Normal;False";
	for (auto _ : state)
	{
		gui::CGUIEnvironment* environment = new gui::CGUIEnvironment(fs, driver, nullptr);
		kelv::CKelvWin32FontManager* manager = new kelv::CKelvWin32FontManager(driver, environment);
		benchmark::DoNotOptimize(manager->getFont(descriptor));
		manager->drop();
		environment->drop();
		driver->removeAllTextures();
	}
	driver->drop();
	fs->drop();
	std::filesystem::remove_all(cache);
}
BENCHMARK(BM_FontFromCache)->Unit(benchmark::kMillisecond);

//! A device of 800 x 600 with the OpenGL driver (or the null driver), and
//! two scenes of 200 overlays: one with texts, one with rectangles only.
struct OverlayScenes
{
	explicit OverlayScenes(video::SColor background)
	{
		const char* choice = std::getenv("VANTORIX_BENCH_DRIVER");
		const bool openGL = std::getenv("DISPLAY") && !(choice && std::string(choice) == "0");
		if (openGL)
			video::installBuiltInVideoDrivers();
		scene::installBuiltInSceneManager();
		Device = createDevice(openGL ? video::EDT_OPENGL : video::EDT_NULL, core::dimension2di(800, 600), 32);
		if (!Device)
			return;
		Driver = Device->getVideoDriver();
		if (!Device->getSceneManager())
			return;
		Texts = Device->getSceneManager()->createSiblingManager();
		Rectangles = Device->getSceneManager()->createSiblingManager();
		const std::string text = "The quick brown fox jumps over a lazy dog";
		for (s32 i = 0; i < 200; ++i)
		{
			for (scene::ISceneManager* manager : {Texts, Rectangles})
			{
				auto* node = new kelv::CKelv2DOverlayNode(manager->getRoot(), manager, i,
					manager->getGUIEnvironment(), manager->getCursorControl());
				node->setPositionInPixels(true);
				node->setPixelRect((i % 3) * 265, (i / 3) * 9, 260, 16);
				node->setBackgroundColor(background);
				if (manager == Texts)
				{
					node->setText(text.substr(0, 40));
					node->setDrawText(true);
				}
				node->drop();
			}
		}
	}
	~OverlayScenes()
	{
		if (Texts)
			Texts->drop();
		if (Rectangles)
			Rectangles->drop();
		if (Device)
			Device->drop();
	}
	void frame(scene::ISceneManager* manager)
	{
		Driver->beginScene(true, true, video::SColor(0xFF000000));
		manager->drawScene();
		Driver->endScene();
	}

	OrvaneDevice* Device = nullptr;
	video::IVideoDriver* Driver = nullptr;
	scene::ISceneManager* Texts = nullptr;
	scene::ISceneManager* Rectangles = nullptr;
};

void BM_OverlayTextFrameRatio(benchmark::State& state)
{
	// Argument 0: opaque backgrounds; 1: the overlays' default, half
	// transparent grey.
	OverlayScenes scenes(state.range(0) == 0 ? video::SColor(0xFF203040) : video::SColor(0x80808080));
	if (!scenes.Texts)
	{
		state.SkipWithError("no device with a scene manager");
		return;
	}
	for (int i = 0; i < 3; ++i)
	{
		scenes.frame(scenes.Texts);
		scenes.frame(scenes.Rectangles);
	}
	// Wall time: the OpenGL driver's renderer works in threads of its own.
	double textSeconds = 0.0, rectangleSeconds = 0.0;
	for (auto _ : state)
	{
		const double t0 = wallSeconds();
		scenes.frame(scenes.Texts);
		const double t1 = wallSeconds();
		scenes.frame(scenes.Rectangles);
		const double t2 = wallSeconds();
		textSeconds += t1 - t0;
		rectangleSeconds += t2 - t1;
	}
	state.counters["ratio_overlay_text_frame"] = rectangleSeconds > 0 ? textSeconds / rectangleSeconds : 0.0;
	state.counters["text_frame_ms"] = textSeconds * 1000.0 / static_cast<double>(state.iterations());
	state.counters["opengl"] = scenes.Driver->getDriverType() == video::EDT_OPENGL ? 1 : 0;
}
BENCHMARK(BM_OverlayTextFrameRatio)->ArgName("translucent")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
