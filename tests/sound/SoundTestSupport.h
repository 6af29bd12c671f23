// Shared pieces of the sound tests: reference media made at test time with
// sox and oggenc, a log recorder, and an engine that mixes into a capture
// output one update at a time.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>
#include <unistd.h>

#include "sound/drivers/CCaptureOutput.h"
#include "sound/snd.h"

namespace sndtest
{
using namespace snd;

inline std::string mediaDir()
{
	return std::string(ORV_TEST_BINARY_DIR) + "/media";
}

//! Runs a shell command; fails the test when it does not succeed.
inline bool run(const std::string& command)
{
	const int rc = std::system((command + " >/dev/null 2>&1").c_str());
	EXPECT_EQ(rc, 0) << command;
	return rc == 0;
}

inline bool exists(const std::string& path)
{
	std::ifstream f(path, std::ios::binary);
	return f.good();
}

inline std::vector<u8> readFile(const std::string& path)
{
	std::ifstream f(path, std::ios::binary);
	return std::vector<u8>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::vector<u8>& data)
{
	std::ofstream f(path, std::ios::binary);
	f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

//! A sound made by sox's synthesiser (and oggenc for .ogg names), once per
//! build folder. `synth` is the sox effect text, e.g. "1 sine 440 vol 0.5".
inline std::string makeSound(const std::string& name, s32 channels, const std::string& synth, s32 rate = 44100)
{
	const std::string dir = mediaDir();
	const std::string path = dir + "/" + name;
	if (exists(path))
		return path;
	run("mkdir -p '" + dir + "'");
	const bool ogg = name.size() > 4 && name.compare(name.size() - 4, 4, ".ogg") == 0;
	// Test processes may run side by side: each writes its own temporary
	// files and renames the result into place.
	const std::string unique = "." + std::to_string(getpid());
	const std::string wav = ogg ? path + unique + ".src.wav" : path;
	const std::string tmp = wav + unique + ".tmp.wav";
	run("sox -R -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -b 16 -e signed '" + tmp +
		"' synth " + synth);
	if (ogg)
	{
		run("mv '" + tmp + "' '" + wav + "'");
		run("oggenc -Q -o '" + path + unique + ".tmp' '" + wav + "'");
		run("rm -f '" + wav + "'");
		run("mv '" + path + unique + ".tmp' '" + path + "'");
	}
	else
		run("mv '" + tmp + "' '" + path + "'");
	return path;
}

//! The samples of any file sox reads, as signed 16-bit values at the file's
//! own rate and channel count: an independent reference for the engine.
inline std::vector<s16> decodeWithSox(const std::string& path)
{
	const std::string raw = path + ".ref.raw";
	if (!exists(raw))
	{
		const std::string tmp = raw + "." + std::to_string(getpid());
		run("sox '" + path + "' -t raw -e signed -b 16 -L '" + tmp + "'");
		run("mv '" + tmp + "' '" + raw + "'");
	}
	const std::vector<u8> bytes = readFile(raw);
	std::vector<s16> samples(bytes.size() / 2);
	for (size_t i = 0; i < samples.size(); ++i)
		samples[i] = static_cast<s16>(bytes[2 * i] | bytes[2 * i + 1] << 8);
	return samples;
}

//! A freely licensed tracker module from a Debian game package (GPL-3+).
inline std::string trackerModulePath()
{
	return "/usr/share/games/tecnoballz/musics/high-score.mod";
}

struct SLogLine
{
	std::string Text;
	std::string Hint;
	E_LOG_LEVEL Level;
};

//! Collects the sound engine's log lines while it exists.
class CLogRecorder : public ILogReceiver
{
public:
	CLogRecorder() { getSoundLogger()->setReceiver(this); }
	~CLogRecorder() override { getSoundLogger()->setReceiver(nullptr); }

	bool onLogMessage(const c8* text, const c8* hint, E_LOG_LEVEL level) override
	{
		std::lock_guard<std::mutex> lock(Mutex);
		Lines.push_back({text, hint ? hint : "", level});
		return true;
	}

	bool contains(const std::string& text) const
	{
		std::lock_guard<std::mutex> lock(Mutex);
		for (const SLogLine& l : Lines)
			if (l.Text.find(text) != std::string::npos)
				return true;
		return false;
	}

	bool hasError() const
	{
		std::lock_guard<std::mutex> lock(Mutex);
		for (const SLogLine& l : Lines)
			if (l.Level == ELL_ERROR)
				return true;
		return false;
	}

	std::string dump() const
	{
		std::lock_guard<std::mutex> lock(Mutex);
		std::string all;
		for (const SLogLine& l : Lines)
			all += l.Text + " [" + l.Hint + "]\n";
		return all;
	}

	void clear()
	{
		std::lock_guard<std::mutex> lock(Mutex);
		Lines.clear();
	}

private:
	mutable std::mutex Mutex;
	std::vector<SLogLine> Lines;
};

//! An engine without worker thread whose mix the test pulls frame by frame.
class CapturedEngine : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Output = SRef<drv::CCaptureOutput>::adopt(new drv::CCaptureOutput());
		Engine = SRef<ISoundEngine>::adopt(createSoundEngineWithOutput(Output.get(), 0));
		ASSERT_TRUE(Engine);
	}

	//! Mixes `frames` more frames and returns just those (stereo).
	std::vector<s16> render(s32 frames)
	{
		Output->clearCaptured();
		Output->requestFrames(frames);
		Engine->update();
		return Output->getCaptured();
	}

	CLogRecorder Log;
	SRef<drv::CCaptureOutput> Output;
	SRef<ISoundEngine> Engine;
};

inline f64 rms(const std::vector<s16>& stereo, s32 channel)
{
	f64 sum = 0;
	size_t n = 0;
	for (size_t i = static_cast<size_t>(channel); i < stereo.size(); i += 2, ++n)
		sum += static_cast<f64>(stereo[i]) * stereo[i];
	return n ? std::sqrt(sum / n) : 0.0;
}

inline bool isSilent(const std::vector<s16>& samples)
{
	for (s16 s : samples)
		if (s != 0)
			return false;
	return true;
}
} // namespace sndtest
