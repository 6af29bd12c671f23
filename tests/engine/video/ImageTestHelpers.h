// Shared pieces for the image tests: a working folder per test case under the
// test binary folder, ImageMagick as the independent encoder and decoder,
// whole-file helpers and a logger that records what it is given.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/CLogger.h"
#include "engine/io/IReadFile.h"
#include "engine/video/IImage.h"
#include "engine/video/IImageLoader.h"

namespace orv::test
{
using Bytes = std::vector<u8>;

//! A folder named after the running test case, created on first use. Every
//! case gets its own so that CTest may run them in parallel.
inline std::string caseDir()
{
	const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
	std::string name = std::string(info->test_suite_name()) + "." + info->name();
	for (char& c : name)
		if (c == '/')
			c = '_';
	const std::string root = std::string(ORV_TEST_BINARY_DIR) + "/image-data";
	::mkdir(root.c_str(), 0755);
	const std::string dir = root + "/" + name;
	::mkdir(dir.c_str(), 0755);
	return dir;
}

//! Runs a shell command quietly; true on exit status 0.
inline bool run(const std::string& command)
{
	return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

inline bool haveImageMagick()
{
	return run("convert -version");
}

inline Bytes readBytes(const std::string& path)
{
	Bytes out;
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

inline bool writeBytes(const std::string& path, const Bytes& bytes)
{
	FILE* f = std::fopen(path.c_str(), "wb");
	if (!f)
		return false;
	const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
	return std::fclose(f) == 0 && ok;
}

//! A memory read file over a copy of the bytes (exactly sized, so ASan sees
//! any read past the end).
inline Ref<io::IReadFile> memoryFile(const Bytes& bytes, const char* name)
{
	u8* copy = new u8[bytes.size() ? bytes.size() : 1];
	if (!bytes.empty())
		std::copy(bytes.begin(), bytes.end(), copy);
	return Ref<io::IReadFile>::adopt(
	    io::createMemoryReadFile(copy, static_cast<s32>(bytes.size()), name, true));
}

inline Ref<video::IImage> load(video::IImageLoader* loader, const Bytes& bytes, const char* name)
{
	Ref<io::IReadFile> file = memoryFile(bytes, name);
	return Ref<video::IImage>::adopt(loader->loadImage(file.get()));
}

//! Pixels as ImageMagick decodes them: 8-bit RGBA, rows top to bottom.
struct SReference
{
	u32 width = 0, height = 0;
	Bytes rgba;

	u32 argb(u32 x, u32 y) const
	{
		const u8* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
		return (u32(p[3]) << 24) | (u32(p[0]) << 16) | (u32(p[1]) << 8) | p[2];
	}
};

//! Decodes the first frame of a file (or any ImageMagick source such as
//! "rose:") with ImageMagick. Orientation flags are applied, so rows come out
//! top to bottom whatever order the file stores them in.
inline SReference decodeWithMagick(const std::string& path, const std::string& source = "")
{
	SReference ref;
	const std::string raw = path + ".reference.rgba";
	const std::string size = path + ".reference.size";
	const std::string input = source.empty() ? "'" + path + "[0]'" : source;
	if (!run("convert " + input + " -auto-orient -depth 8 rgba:'" + raw + "'") ||
	    !run("convert " + input + " -format '%w %h' info:'" + size + "'"))
		return ref;
	const Bytes dims = readBytes(size);
	if (std::sscanf(std::string(dims.begin(), dims.end()).c_str(), "%u %u", &ref.width, &ref.height) != 2)
		return ref;
	ref.rgba = readBytes(raw);
	if (ref.rgba.size() != static_cast<size_t>(ref.width) * ref.height * 4)
		ref.rgba.clear();
	return ref;
}

//! What an ImageMagick pixel looks like after passing through our format.
inline u32 quantize(u32 argb, video::ECOLOR_FORMAT format)
{
	switch (format)
	{
	case video::ECF_A1R5G5B5:
		return video::A1R5G5B5toA8R8G8B8(video::A8R8G8B8toA1R5G5B5(argb));
	case video::ECF_R5G6B5:
		return video::R5G6B5toA8R8G8B8(video::A8R8G8B8toR5G6B5(argb));
	case video::ECF_R8G8B8:
		return argb | 0xFF000000u;
	case video::ECF_A8R8G8B8:
		return argb;
	}
	return argb;
}

//! Largest per-channel difference and the mean absolute difference between
//! the image and the reference (quantised to the image's format).
struct SDifference
{
	u32 maxChannel = 0;
	double meanChannel = 0;
	std::string firstMismatch;
};

inline SDifference compare(video::IImage* image, const SReference& ref)
{
	SDifference d;
	u64 sum = 0;
	for (u32 y = 0; y < ref.height; ++y)
		for (u32 x = 0; x < ref.width; ++x)
		{
			const u32 got = image->getPixel(x, y).color;
			const u32 want = quantize(ref.argb(x, y), image->getColorFormat());
			for (u32 s = 0; s < 32; s += 8)
			{
				const s32 a = (got >> s) & 0xFF, b = (want >> s) & 0xFF;
				const u32 diff = static_cast<u32>(a > b ? a - b : b - a);
				sum += diff;
				if (diff > d.maxChannel)
				{
					if (d.maxChannel == 0)
					{
						char text[96];
						std::snprintf(text, sizeof(text), "(%u,%u): got %08X want %08X", x, y, got, want);
						d.firstMismatch = text;
					}
					d.maxChannel = diff;
				}
			}
		}
	d.meanChannel = ref.width ? static_cast<double>(sum) / (4.0 * ref.width * ref.height) : 0;
	return d;
}

//! Installs a logger for the lifetime of the object and keeps every message.
class LogCapture : public IEventReceiver
{
public:
	LogCapture() : Logger(Ref<CLogger>::adopt(new CLogger(this)))
	{
		Logger->setLogLevel(ELL_INFORMATION);
		os::Printer::setLogger(Logger.get());
	}
	~LogCapture() override { os::Printer::setLogger(nullptr); }

	bool OnEvent(const SEvent& e) override
	{
		if (e.EventType == EET_LOG_TEXT_EVENT)
		{
			Lines.emplace_back(e.LogEvent.Text);
			Levels.push_back(e.LogEvent.Level);
		}
		return true;
	}

	//! True when some message at error level contains the text.
	bool hasError(const std::string& text) const
	{
		for (size_t i = 0; i < Lines.size(); ++i)
			if (Levels[i] == ELL_ERROR && Lines[i].find(text) != std::string::npos)
				return true;
		return false;
	}
	bool anyError() const
	{
		for (ELOG_LEVEL l : Levels)
			if (l == ELL_ERROR)
				return true;
		return false;
	}
	std::string all() const
	{
		std::string s;
		for (const std::string& l : Lines)
			s += l + "\n";
		return s;
	}

private:
	Ref<CLogger> Logger;
	std::vector<std::string> Lines;
	std::vector<ELOG_LEVEL> Levels;
};
} // namespace orv::test
