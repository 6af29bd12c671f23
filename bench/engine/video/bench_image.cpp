// Image decoding and colour conversion speed.
//
// Decoding: a 2048 × 2048 PNG and JPEG (written once by our own writers from
// a synthetic picture with smooth areas and noise) decoded through the
// engine's loader, against a bare libpng / libjpeg decode of the same bytes
// into one reused buffer with the same output format. The loader should stay
// within 1.1× of the bare loop.
//
// Conversion: 16 megapixels between A8R8G8B8 and R8G8B8 and between
// A1R5G5B5 and A8R8G8B8, against a memcpy of the source bytes.
#include <benchmark/benchmark.h>

#include <png.h>

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/io/IReadFile.h"
#include "engine/io/IWriteFile.h"
#include "engine/video/CColorConverter.h"
#include "engine/video/CImage.h"
#include "engine/video/CImageLoaderJPG.h"
#include "engine/video/CImageLoaderPNG.h"
#include "engine/video/IImageWriter.h"

using namespace orv;
using namespace orv::video;

namespace
{
// Side of the square test picture; the decode buffers, row strides and SetItemsProcessed counts
// all use SIDE * SIDE pixels, so changing it rescales every decode benchmark alike.
constexpr u32 SIDE = 2048;

// Reads the whole file in 64 KiB chunks and returns an empty vector if it cannot be opened; an
// empty result leaves encoded()'s cache slot empty, so the next call writes the picture again.
std::vector<u8> readAll(const std::string& path)
{
	std::vector<u8> out;
	FILE* f = std::fopen(path.c_str(), "rb");
	if (!f)
		return out;
	u8 buf[65536];
	size_t n;
	while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0)
		out.insert(out.end(), buf, buf + n);
	std::fclose(f);
	return out;
}

//! The encoded test picture in the format of the writer, made once.
const std::vector<u8>& encoded(IImageWriter* (*factory)(), const char* name)
{
	// Static, so both the loader and the bare benchmarks decode the same bytes. Slot 0 is used
	// only for the PNG factory, and every other factory shares slot 1.
	static std::vector<u8> cache[2];
	std::vector<u8>& bytes = cache[factory == createImageWriterPNG ? 0 : 1];
	if (!bytes.empty())
		return bytes;
	// R8G8B8 keeps 3 bytes a pixel, which is why p advances by 3 per column.
	Ref<CImage> image = Ref<CImage>::adopt(new CImage(ECF_R8G8B8, core::dimension2du(SIDE, SIDE)));
	u8* p = static_cast<u8*>(image->lock());
	u32 seed = 12345;
	for (u32 y = 0; y < SIDE; ++y)
		for (u32 x = 0; x < SIDE; ++x, p += 3)
		{
			// Each pixel steps the generator once from a fixed seed, so the picture is identical
			// on every run; noise takes the top four bits, 0 to 15.
			seed = seed * 1664525u + 1013904223u;
			const u32 noise = (seed >> 24) & 0x0F;
			// Red and blue are ramps of x/8 and y/8 plus noise, wrapping in u8: at x = 2040, 255 +
			// 15 = 270 stores 14. Green switches between 200 and 60 whenever bit 6 of x ^ y
			// changes, giving hard edges between the smooth areas.
			p[0] = static_cast<u8>((x / 8) + noise);
			p[1] = static_cast<u8>(((x ^ y) & 0x40) ? 200 : 60);
			p[2] = static_cast<u8>((y / 8) + noise);
		}
	// The picture goes through a real file in the build directory and is read back, so the cached
	// bytes are exactly what the writer produced.
	const std::string path = std::string(ORV_BENCH_BINARY_DIR) + "/" + name;
	{
		// The inner scope drops both Refs before readAll reopens the same path.
		Ref<io::IWriteFile> file = Ref<io::IWriteFile>::adopt(io::createWriteFile(path.c_str(), false));
		Ref<IImageWriter> writer = Ref<IImageWriter>::adopt(factory());
		writer->writeImage(file.get(), image.get(), 90);
	}
	bytes = readAll(path);
	return bytes;
}

// A fresh memory file is made every iteration, so each load starts at offset 0 and its creation is
// part of the timed cost. A failed load stops the benchmark with an error.
void decodeThroughLoader(benchmark::State& state, IImageLoader* loader, std::vector<u8>& bytes, const char* name)
{
	for (auto _ : state)
	{
		Ref<io::IReadFile> file = Ref<io::IReadFile>::adopt(
		    io::createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()), name, false));
		Ref<IImage> image = Ref<IImage>::adopt(loader->loadImage(file.get()));
		if (!image)
		{
			state.SkipWithError("loader failed");
			return;
		}
		// Locking the result and passing its pointer to DoNotOptimize keeps the decode from being
		// optimised away.
		benchmark::DoNotOptimize(image->lock());
	}
	state.SetItemsProcessed(state.iterations() * SIDE * SIDE);
}

// --- PNG ---

struct SMemoryReader
{
	const u8* data;
	size_t size, pos;
};

// libpng read callback. The check is written as size - pos < length so it cannot overflow; a short
// read raises png_error, which jumps back to the benchmark's setjmp.
void readFromMemory(png_structp png, png_bytep out, png_size_t length)
{
	auto* r = static_cast<SMemoryReader*>(png_get_io_ptr(png));
	if (r->size - r->pos < length)
		png_error(png, "read past end");
	std::memcpy(out, r->data + r->pos, length);
	r->pos += length;
}

void BM_DecodePNG_Loader(benchmark::State& state)
{
	// A local copy is taken because decodeThroughLoader takes a non-const reference; the cached
	// bytes stay untouched.
	std::vector<u8> bytes = encoded(createImageWriterPNG, "bench.png");
	CImageLoaderPNG loader;
	decodeThroughLoader(state, &loader, bytes, "bench.png");
}

void BM_DecodePNG_BareLibpng(benchmark::State& state)
{
	const std::vector<u8>& bytes = encoded(createImageWriterPNG, "bench.png");
	// One pixel buffer is reused across iterations; rows point into it at SIDE * 3 bytes apiece, 3
	// bytes a pixel.
	std::vector<u8> pixels(static_cast<size_t>(SIDE) * SIDE * 3);
	std::vector<png_bytep> rows(SIDE);
	for (u32 y = 0; y < SIDE; ++y)
		rows[y] = pixels.data() + static_cast<size_t>(y) * SIDE * 3;
	for (auto _ : state)
	{
		// The read position is reset each iteration so every decode starts from the first byte.
		SMemoryReader reader{bytes.data(), bytes.size(), 0};
		png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
		png_infop info = png_create_info_struct(png);
		// Any libpng error lands here: the structs are freed and the benchmark is skipped rather
		// than continued.
		if (setjmp(png_jmpbuf(png)))
		{
			png_destroy_read_struct(&png, &info, nullptr);
			state.SkipWithError("libpng failed");
			return;
		}
		png_set_read_fn(png, &reader, readFromMemory);
		png_read_info(png, info);
		png_read_update_info(png, info);
		png_read_image(png, rows.data());
		png_destroy_read_struct(&png, &info, nullptr);
		benchmark::DoNotOptimize(pixels.data());
	}
	state.SetItemsProcessed(state.iterations() * SIDE * SIDE);
}

// --- JPEG ---

void BM_DecodeJPEG_Loader(benchmark::State& state)
{
	std::vector<u8> bytes = encoded(createImageWriterJPG, "bench.jpg");
	CImageLoaderJPG loader;
	decodeThroughLoader(state, &loader, bytes, "bench.jpg");
}

void BM_DecodeJPEG_BareLibjpeg(benchmark::State& state)
{
	const std::vector<u8>& bytes = encoded(createImageWriterJPG, "bench.jpg");
	std::vector<u8> pixels(static_cast<size_t>(SIDE) * SIDE * 3);
	for (auto _ : state)
	{
		jpeg_decompress_struct cinfo;
		jpeg_error_mgr err;
		cinfo.err = jpeg_std_error(&err);
		jpeg_create_decompress(&cinfo);
		jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
		jpeg_read_header(&cinfo, TRUE);
		cinfo.out_color_space = JCS_RGB;
		cinfo.do_fancy_upsampling = FALSE;
		jpeg_start_decompress(&cinfo);
		// jpeg_read_scanlines may return fewer lines than asked for, so each pass restarts from
		// output_scanline; the last pass asks only for the lines still left.
		while (cinfo.output_scanline < cinfo.output_height)
		{
			JSAMPROW rows[16];
			const u32 first = cinfo.output_scanline;
			const u32 count = std::min<u32>(16, cinfo.output_height - first);
			for (u32 i = 0; i < count; ++i)
				rows[i] = pixels.data() + static_cast<size_t>(first + i) * SIDE * 3;
			jpeg_read_scanlines(&cinfo, rows, count);
		}
		jpeg_finish_decompress(&cinfo);
		jpeg_destroy_decompress(&cinfo);
		benchmark::DoNotOptimize(pixels.data());
	}
	state.SetItemsProcessed(state.iterations() * SIDE * SIDE);
}

// --- conversions ---

constexpr s32 PIXELS = 16 * 1024 * 1024;

template <ECOLOR_FORMAT From, ECOLOR_FORMAT To>
void BM_Convert(benchmark::State& state)
{
	// Bytes per pixel on each side: 2 for A1R5G5B5, 3 for R8G8B8, 4 for A8R8G8B8. Bytes processed
	// counts only the source side.
	const size_t sb = getBitsPerPixelFromFormat(From) / 8, db = getBitsPerPixelFromFormat(To) / 8;
	std::vector<u8> src(PIXELS * sb), dst(PIXELS * db);
	for (size_t i = 0; i < src.size(); ++i)
		src[i] = static_cast<u8>(i * 31 + (i >> 9));
	for (auto _ : state)
	{
		CColorConverter::convert_viaFormat(src.data(), From, PIXELS, dst.data(), To);
		benchmark::DoNotOptimize(dst.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * PIXELS);
	state.SetBytesProcessed(state.iterations() * src.size());
}

//! memcpy of as many bytes as the source of a conversion with bpp bytes per pixel.
void BM_Memcpy(benchmark::State& state)
{
	// range(0) is the source's bytes per pixel; 2, 3 and 4 match the sources of the conversions
	// registered below.
	const size_t bytes = static_cast<size_t>(PIXELS) * state.range(0);
	std::vector<u8> src(bytes, 1), dst(bytes);
	for (auto _ : state)
	{
		std::memcpy(dst.data(), src.data(), bytes);
		benchmark::DoNotOptimize(dst.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * PIXELS);
	state.SetBytesProcessed(state.iterations() * bytes);
}
} // namespace

BENCHMARK(BM_DecodePNG_Loader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePNG_BareLibpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJPEG_Loader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJPEG_BareLibjpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convert<ECF_A8R8G8B8, ECF_R8G8B8>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convert<ECF_R8G8B8, ECF_A8R8G8B8>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convert<ECF_A1R5G5B5, ECF_A8R8G8B8>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convert<ECF_A8R8G8B8, ECF_A1R5G5B5>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
