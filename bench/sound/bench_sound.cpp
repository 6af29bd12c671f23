// Sound engine costs against reference tools:
// - mixing 32 simultaneous 3D voices into 10 s of 44.1 kHz stereo output,
//   against `sox -m` mixing the same decoded files to a null output;
// - decoding a 60 s Ogg Vorbis file through the engine, against decoding it
//   with vorbisfile alone.
// Media are made with sox and oggenc in the build folder on the first run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <sys/stat.h>

#include <vorbis/vorbisfile.h>

#include "sound/drivers/CCaptureOutput.h"
#include "sound/snd.h"

namespace
{
using namespace snd;

constexpr int VoiceCount = 32;
constexpr int OutputFrames = 44100 * 10;

// Media live under the build folder given by SND_BENCH_BINARY_DIR, so they are made once there and
// reused by later runs.
std::string mediaDir()
{
	return std::string(SND_BENCH_BINARY_DIR) + "/media";
}

bool fileExists(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0;
}

// The command's output is discarded, and the result is true only when the shell reports exit
// status 0, so a missing tool shows as false rather than as noise.
bool shell(const std::string& command)
{
	return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

//! 32 mono 10 s tones of different pitch, decoded WAV files.
const std::vector<std::string>& voiceFiles()
{
	// Filled on the first call and returned as is afterwards; each file is generated only when it
	// does not exist yet, and its path is listed either way.
	static std::vector<std::string> files;
	if (!files.empty())
		return files;
	shell("mkdir -p '" + mediaDir() + "'");
	for (int i = 0; i < VoiceCount; ++i)
	{
		const std::string path = mediaDir() + "/voice" + std::to_string(i) + ".wav";
		// Voice i gets a sine of 200 + 37·i Hz, from 200 Hz for voice 0 to 1347 Hz for voice 31,
		// so no two voices share a pitch.
		if (!fileExists(path))
			shell("sox -R -n -r 44100 -c 1 -b 16 '" + path + "' synth 10 sine " + std::to_string(200 + 37 * i) +
				" vol 0.3");
		files.push_back(path);
	}
	return files;
}

const std::string& sixtySecondOgg()
{
	static std::string path;
	if (!path.empty())
		return path;
	// The intermediate WAV stays beside the Ogg; both are made only when the Ogg itself is
	// missing.
	path = mediaDir() + "/music60s.ogg";
	if (!fileExists(path))
	{
		shell("mkdir -p '" + mediaDir() + "'");
		const std::string wav = mediaDir() + "/music60s.wav";
		shell("sox -R -n -r 44100 -c 2 -b 16 '" + wav + "' synth 60 pluck 220 pluck 330 tremolo 3 40 vol 0.5");
		shell("oggenc -Q -o '" + path + "' '" + wav + "'");
	}
	return path;
}

void BM_EngineMix32Voices3D(benchmark::State& state)
{
	const std::vector<std::string>& files = voiceFiles();
	// Logging is cut to errors so that log output does not enter the timings.
	getSoundLogger()->setLogLevel(ELL_ERROR);
	SRef<drv::CCaptureOutput> output = SRef<drv::CCaptureOutput>::adopt(new drv::CCaptureOutput());
	output->setKeepFrames(false);
	SRef<ISoundEngine> engine = SRef<ISoundEngine>::adopt(createSoundEngineWithOutput(output.get(), 0));
	for (const std::string& f : files)
		engine->addSoundSourceFromFile(f.c_str(), ESM_NO_STREAMING, true);
	engine->setListenerPosition(vec3df(0, 0, 0), vec3df(0, 0, 1));

	for (auto _ : state)
	{
		std::vector<IPlayingSound*> sounds;
		for (int i = 0; i < VoiceCount; ++i)
		{
			// The voices sit evenly on a circle of radius 8 around the listener at the origin,
			// 2π/32 apart; 8 lies between the minimum distance 2 and the maximum 50 set below, so
			// each voice is both placed and attenuated.
			const f32 angle = 6.2831853f * static_cast<f32>(i) / VoiceCount;
			IPlayingSound* s = engine->play3D(files[static_cast<size_t>(i)].c_str(),
				vec3df(8.f * std::cos(angle), 0.f, 8.f * std::sin(angle)), false, false, true);
			s->setMinDistance(2.f);
			s->setMaxDistance(50.f);
			sounds.push_back(s);
		}
		// 50 ms updates, as the worker thread does.
		for (int done = 0; done < OutputFrames; done += 2205)
		{
			// 2205 frames are 50 ms at 44.1 kHz, so the 441,000 output frames take 200
			// request-and-update steps per iteration.
			output->requestFrames(2205);
			engine->update();
		}
		for (IPlayingSound* s : sounds)
		{
			// Sounds are stopped and released each iteration so that the next one starts with no
			// voices playing.
			s->stop();
			s->drop();
		}
	}
	// Seconds of output per iteration: 441,000 frames at 44,100 per second.
	state.counters["output_s"] = 10;
}
// Wall time, as for the sox side, whose work runs in a child process that this process's CPU clock
// would not count.
BENCHMARK(BM_EngineMix32Voices3D)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SoxMix32Files(benchmark::State& state)
{
	std::string command = "sox -m";
	for (const std::string& f : voiceFiles())
		command += " '" + f + "'";
	command += " -n";
	// A failing sox marks the run as an error instead of reporting the time of a command that did
	// nothing.
	for (auto _ : state)
		if (!shell(command))
			state.SkipWithError("sox failed");
}
BENCHMARK(BM_SoxMix32Files)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EngineDecodeOgg60s(benchmark::State& state)
{
	const std::string& ogg = sixtySecondOgg();
	getSoundLogger()->setLogLevel(ELL_ERROR);
	SRef<drv::CCaptureOutput> output = SRef<drv::CCaptureOutput>::adopt(new drv::CCaptureOutput());
	SRef<ISoundEngine> engine = SRef<ISoundEngine>::adopt(createSoundEngineWithOutput(output.get(), 0));
	for (auto _ : state)
	{
		// Each iteration decodes the whole file on loading; the source is removed afterwards so
		// that the next iteration loads it again.
		ISoundSource* source = engine->addSoundSourceFromFile(ogg.c_str(), ESM_NO_STREAMING, true);
		if (!source || !source->isPreloaded())
		{
			state.SkipWithError("engine did not decode the file");
			break;
		}
		benchmark::DoNotOptimize(source->getPlayLength());
		engine->removeSoundSource(source);
	}
}
BENCHMARK(BM_EngineDecodeOgg60s)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VorbisfileDecodeOgg60s(benchmark::State& state)
{
	const std::string& ogg = sixtySecondOgg();
	std::vector<char> buffer(65536);
	for (auto _ : state)
	{
		OggVorbis_File vf;
		if (ov_fopen(ogg.c_str(), &vf) != 0)
		{
			state.SkipWithError("vorbisfile could not open the file");
			break;
		}
		long total = 0;
		int section = 0;
		for (;;)
		{
			// Asks for 16-bit signed little-endian samples; ov_read returns the bytes read, 0 at
			// the end of the file and a negative value on error, and both of these end the loop.
			const long n = ov_read(&vf, buffer.data(), static_cast<int>(buffer.size()), 0, 2, 1, &section);
			if (n <= 0)
				break;
			total += n;
		}
		benchmark::DoNotOptimize(total);
		ov_clear(&vf);
	}
}
BENCHMARK(BM_VorbisfileDecodeOgg60s)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
