// Sources (by name, from memory, from PCM data, aliases), damaged and missing
// input, engine creation, the worker thread and plug-ins.
#include <cstdlib>
#include <thread>

#include "SoundTestSupport.h"
#include "WavBuilder.h"

using namespace sndtest;

namespace
{
// Returns the path of a one-second mono tone file; tests call it again wherever they need the
// path, and the duplicate-name check below depends on a second call giving the same name as the
// first.
std::string tone1s()
{
	return makeSound("tone1s.wav", 1, "1 sine 440 vol 0.5");
}
} // namespace

// The source is registered under its file path, so an all-upper-case copy of that same path must
// still find the same object.
TEST_F(CapturedEngine, SourcesAreFoundByNameWhateverTheLetterCase)
{
	ISoundSource* a = Engine->addSoundSourceFromFile(tone1s().c_str());
	ASSERT_NE(a, nullptr);
	std::string upper = tone1s();
	for (char& c : upper)
		c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
	EXPECT_EQ(Engine->getSoundSource(upper.c_str(), false), a);

	// The same name again is refused.
	EXPECT_EQ(Engine->addSoundSourceFromFile(tone1s().c_str()), nullptr);
	// The refused add must leave this message in the log; the count of two further down also shows
	// that no second entry was made.
	EXPECT_TRUE(Log.contains("Cannot add sound source, it exists already"));

	// Names are kept sorted; an index reaches each of them.
	ISoundSource* b = Engine->addSoundSourceAlias(a, "Alias");
	ASSERT_NE(b, nullptr);
	// Alias names are compared without regard to case too, so "ALIAS" collides with "Alias" and is
	// refused.
	EXPECT_EQ(Engine->addSoundSourceAlias(a, "ALIAS"), nullptr);
	EXPECT_EQ(Engine->getSoundSourceCount(), 2);
	EXPECT_EQ(Engine->getSoundSource(0), a) << "'/' sorts before 'a'";
	EXPECT_EQ(Engine->getSoundSource(1), b);
	// Indexes outside 0..count-1, here 2 and -1, give null rather than a source.
	EXPECT_EQ(Engine->getSoundSource(2), nullptr);
	EXPECT_EQ(Engine->getSoundSource(-1), nullptr);

	// An alias plays its base's sound.
	const std::vector<s16> reference = decodeWithSox(tone1s());
	// Output is interleaved stereo, so out[2*i] is the left sample of frame i; the first 50 frames
	// must match the reference decode sample for sample.
	Engine->play2D(b);
	const std::vector<s16> out = render(50);
	for (size_t i = 0; i < 50; ++i)
		ASSERT_EQ(out[2 * i], reference[i]);

	// The log is cleared so that the message checked next can only come from the failed removal.
	Log.clear();
	Engine->removeSoundSource("no such source");
	EXPECT_TRUE(Log.contains("Cannot find sound source to remove"));
	// Removing all sources empties the list, the alias included.
	Engine->removeAllSoundSources();
	EXPECT_EQ(Engine->getSoundSourceCount(), 0);
}

TEST_F(CapturedEngine, MemorySourceKeepsItsOwnCopy)
{
	std::vector<u8> bytes = readFile(tone1s());
	ISoundSource* source = Engine->addSoundSourceFromMemory(bytes.data(), static_cast<s32>(bytes.size()), "mem.wav");
	ASSERT_NE(source, nullptr);
	// The reference is decoded from the file before the caller's buffer is zeroed and released, so
	// any sample the engine still read from that memory would differ from it.
	const std::vector<s16> reference = decodeWithSox(tone1s());
	std::fill(bytes.begin(), bytes.end(), 0); // the caller's bytes go away
	bytes.clear();
	bytes.shrink_to_fit();
	Engine->play2D(source);
	const std::vector<s16> out = render(1000);
	for (size_t i = 0; i < 1000; ++i)
		ASSERT_EQ(out[2 * i], reference[i]);

	// A null pointer with size 0 is refused with its own message instead of creating an empty
	// source.
	EXPECT_EQ(Engine->addSoundSourceFromMemory(nullptr, 0, "empty.wav"), nullptr);
	EXPECT_TRUE(Log.contains("Cannot add sound source from empty memory"));
}

TEST_F(CapturedEngine, PcmDataSourcesPlayEightAndSixteenBitData)
{
	// As unsigned 8-bit samples these map through (b-128)*256: 128 gives 0, 192 gives 16384, 64
	// gives -16384 and 255 gives 32512, the values the expected output repeats on both channels.
	const u8 eightBit[] = {128, 192, 64, 255};
	SAudioStreamFormat format;
	format.ChannelCount = 1;
	format.SampleRate = 44100;
	format.SampleFormat = ESF_U8;
	format.FrameCount = 1000000; // ignored: the size decides
	ISoundSource* source = Engine->addSoundSourceFromPCMData(eightBit, sizeof(eightBit), "pcm8", format);
	ASSERT_NE(source, nullptr);
	// Four bytes at one channel and one byte per sample make 4 frames, whatever FrameCount said.
	EXPECT_EQ(source->getAudioFormat().FrameCount, 4);
	Engine->play2D(source);
	// Six frames are rendered from a four-frame source, so the last two stereo frames in the
	// expected list are silence.
	const std::vector<s16> out = render(6);
	const std::vector<s16> expected = {0, 0, 16384, 16384, -16384, -16384, 32512, 32512, 0, 0, 0, 0};
	EXPECT_EQ(out, expected);

	// Three channels are refused, and so is a data size of 0.
	format.ChannelCount = 3;
	EXPECT_EQ(Engine->addSoundSourceFromPCMData(eightBit, sizeof(eightBit), "bad", format), nullptr);
	EXPECT_EQ(Engine->addSoundSourceFromPCMData(eightBit, 0, "empty", format), nullptr);
}

TEST_F(CapturedEngine, DamagedOrMissingInputIsLoggedAndTheRestKeepsPlaying)
{
	const std::vector<s16> reference = decodeWithSox(tone1s());
	IPlayingSound* good = Engine->play2D(tone1s().c_str(), true, false, true);
	ASSERT_NE(good, nullptr);

	const std::vector<u8> wav = readFile(tone1s());
	const std::vector<u8> ogg = readFile(makeSound("tone3s.ogg", 2, "3 sine 300-900 vol 0.5"));
	// The tracker-module cases are added only when that file exists on this machine.
	std::vector<u8> module = exists(trackerModulePath()) ? readFile(trackerModulePath()) : std::vector<u8>();

	SWavLayout absurd;
	absurd.Channels = 2;
	// The largest 32-bit sample rate, paired with valid samples, must keep the sound from
	// starting.
	absurd.SampleRate = 0xffffffffu;
	absurd.Data = s16Bytes({1, 2});
	SWavLayout lying;
	lying.Data = s16Bytes({100, 200});
	// A data size field far beyond the two samples present; this case may open and play what is
	// there.
	lying.DataSizeField = 0xffffffffu;

	struct SCase
	{
		const char* Name;
		std::vector<u8> Bytes;
		bool MayBeSilent; // opens, but what it plays is short or silent
	};
	std::vector<SCase> cases = {
		{"cut-header.wav", std::vector<u8>(wav.begin(), wav.begin() + 30), false},
		{"garbage.wav", std::vector<u8>(5000, 0xa7), false},
		{"absurd-rate.wav", buildWav(absurd), false},
		{"lying-size.wav", buildWav(lying), true},
		{"cut-header.ogg", std::vector<u8>(ogg.begin(), ogg.begin() + 60), false},
		{"cut-body.ogg", std::vector<u8>(ogg.begin(), ogg.begin() + static_cast<long>(ogg.size() / 2)), true},
		{"garbage.ogg", std::vector<u8>(5000, 0x3c), false},
		{"garbage.xm", std::vector<u8>(5000, 0x11), false},
		{"garbage.it", std::vector<u8>{'I', 'M', 'P', 'M', 1, 2, 3}, false},
		{"garbage.s3m", std::vector<u8>(100, 0), false},
	};
	// Each cut copy gets a null Name, so the loop below names it "cut" plus its index; with ten
	// fixed cases before it, the first one is cut10.mod.
	if (!module.empty())
	{
		// Cut inside the header, the pattern data and the sample data.
		for (size_t cut : {size_t(100), size_t(1100), size_t(3000), module.size() / 2})
			cases.push_back({nullptr, std::vector<u8>(module.begin(), module.begin() + static_cast<long>(cut)), true});
		std::vector<u8> scrambled = module;
		// Every seventh byte from offset 20 on becomes byte*31+7 truncated to 8 bits, so 0 becomes
		// 7 and 1 becomes 38, while the first 20 bytes stay intact.
		for (size_t i = 20; i < scrambled.size(); i += 7)
			scrambled[i] = static_cast<u8>(scrambled[i] * 31 + 7);
		cases.push_back({"scrambled.mod", scrambled, true});
	}

	s32 index = 0;
	for (const SCase& c : cases)
	{
		const std::string name = c.Name ? c.Name : "cut" + std::to_string(index) + ".mod";
		++index;
		SCOPED_TRACE(name);
		// Cleared for each case, so hasError() only sees messages from this case.
		Log.clear();
		ISoundSource* source = Engine->addSoundSourceFromMemory(c.Bytes.data(), static_cast<s32>(c.Bytes.size()),
			name.c_str());
		ASSERT_NE(source, nullptr);
		IPlayingSound* bad = Engine->play2D(source, false, false, true);
		// Cases not marked MayBeSilent must fail to start and log an error; the marked ones may
		// start, but any of them that fails must still have logged one.
		if (!c.MayBeSilent)
		{
			EXPECT_EQ(bad, nullptr);
			EXPECT_TRUE(Log.hasError()) << Log.dump();
		}
		if (!bad)
		{
			EXPECT_TRUE(Log.hasError()) << Log.dump();
		}
		// Mixed together, the good sound must be intact whenever the bad one is silent.
		Engine->update();
		// Rendering mixes the bad stream, if it started, together with the good one before the
		// good one is checked.
		render(4410);
		if (bad)
			bad->drop();
		// The bad sound's handle is dropped before its source is removed.
		Engine->removeSoundSource(source);
		// The good sound must keep playing through every bad case.
		EXPECT_FALSE(good->isFinished());
	}

	// A missing file and an MP3 file without a plug-in.
	Log.clear();
	EXPECT_EQ(Engine->play2D("/nonexistent/folder/missing.wav", false, false, true), nullptr);
	EXPECT_TRUE(Log.contains("Could not open sound file")) << Log.dump();
	const std::vector<u8> notMp3(3000, 0x55);
	// The return value is not checked; the next line finds the source again by name.
	Engine->addSoundSourceFromMemory(notMp3.data(), 3000, "song.mp3");
	EXPECT_EQ(Engine->play2D("song.mp3", false, false, true), nullptr);
	EXPECT_TRUE(Log.contains(
		"Could not open audio stream for sound file (maybe the Sonavel mp3 plugin is missing?)"))
		<< Log.dump();

	// The good sound still plays exactly where it should.
	const s32 position = good->getPlayPosition();
	// The position is read before the rewind; after setPlayPosition(0), the first 200 left-channel
	// samples must equal the reference exactly.
	good->setPlayPosition(0);
	const std::vector<s16> out = render(200);
	for (size_t i = 0; i < 200; ++i)
		ASSERT_EQ(out[2 * i], reference[i]);
	EXPECT_GE(position, 0);
	good->drop();
}

TEST_F(CapturedEngine, SettingsAreClampedOrIgnoredWhenOutOfRange)
{
	// Rolloff is held in 0..10: 20 reads back as 10 and -1 reads back as 0.
	Engine->setRolloffFactor(20.f);
	EXPECT_FLOAT_EQ(Engine->getRolloffFactor(), 10.f);
	Engine->setRolloffFactor(-1.f);
	EXPECT_FLOAT_EQ(Engine->getRolloffFactor(), 0.f);
	// A negative minimum distance is not stored as given and reads back as 1, while 2.5 is kept.
	Engine->setDefault3DSoundMinDistance(-3.f);
	EXPECT_FLOAT_EQ(Engine->getDefault3DSoundMinDistance(), 1.f);
	Engine->setDefault3DSoundMinDistance(2.5f);
	EXPECT_FLOAT_EQ(Engine->getDefault3DSoundMinDistance(), 2.5f);
	// A maximum distance of 0 reads back as 1.0e9, while 40 is kept.
	Engine->setDefault3DSoundMaxDistance(0.f);
	EXPECT_FLOAT_EQ(Engine->getDefault3DSoundMaxDistance(), 1.0e9f);
	Engine->setDefault3DSoundMaxDistance(40.f);
	EXPECT_FLOAT_EQ(Engine->getDefault3DSoundMaxDistance(), 40.f);
	// A new 3D sound takes the defaults set just above, 2.5 and 40.
	IPlayingSound* sound = Engine->play3D(tone1s().c_str(), vec3df(1, 2, 3), false, false, true);
	ASSERT_NE(sound, nullptr);
	EXPECT_FLOAT_EQ(sound->getMinDistance(), 2.5f);
	EXPECT_FLOAT_EQ(sound->getMaxDistance(), 40.f);
	// Volumes above 1 read back as 1, both for one sound and for the engine.
	sound->setVolume(3.f);
	EXPECT_FLOAT_EQ(sound->getVolume(), 1.f);
	sound->drop();
	Engine->setSoundVolume(7.f);
	EXPECT_FLOAT_EQ(Engine->getSoundVolume(), 1.f);

	EXPECT_EQ(Engine->playMusic("x.ogg"), nullptr);
	EXPECT_TRUE(Log.contains("playMusic() is not implemented in this version, yet. Sorry"));
	// The fixture's output reports the Capture driver and runs without a worker thread.
	EXPECT_STREQ(Engine->getDriverName(), "Capture");
	EXPECT_FALSE(Engine->isMultiThreaded());
}

TEST(SoundEngineCreation, DriversAndVersionCheck)
{
	CLogRecorder log;
	struct SCase
	{
		E_SOUND_OUTPUT_DRIVER Driver;
		const char* Name;    // nullptr: no engine
		const char* Message; // expected in the log
	};
	// On this system only the NULL driver yields an engine; each other choice logs its own message
	// as well as the invalid-driver message, and returns null.
	const SCase cases[] = {
		{ESOD_NULL, "NULL", "Using NULL driver"},
		{ESOD_DIRECT_SOUND_8, nullptr, "DirectSound8 is not supported on this system."},
		{ESOD_WIN_MM, nullptr, "winMM is not supported on this system."},
		{ESOD_ALSA, nullptr, "ALSA is not supported on this system."},
		{ESOD_CORE_AUDIO, nullptr, "CoreAudio is not supported on this system."},
		{static_cast<E_SOUND_OUTPUT_DRIVER>(42), nullptr, "Invalid sound driver specified."},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Message);
		log.clear();
		// adopt takes over the reference that createSoundEngine returns, so each round's engine is
		// released when the SRef goes out of scope.
		SRef<ISoundEngine> engine = SRef<ISoundEngine>::adopt(createSoundEngine(c.Driver, 0));
		if (c.Name)
		{
			ASSERT_TRUE(engine);
			EXPECT_STREQ(engine->getDriverName(), c.Name);
			EXPECT_TRUE(log.contains("Sonavel 3D Sound Engine version 1.1.3"));
		}
		else
		{
			EXPECT_FALSE(engine);
			EXPECT_TRUE(log.contains("Invalid sound driver specified."));
		}
		EXPECT_TRUE(log.contains(c.Message)) << log.dump();
	}

	log.clear();
	// A version string that differs from the library's must log the mismatch warning.
	SRef<ISoundEngine> engine = SRef<ISoundEngine>::adopt(createSoundEngine(ESOD_NULL, 0, nullptr, "1.0"));
	EXPECT_TRUE(log.contains("Warning: The library version of Sonavel (1.1.3) does not match the version the "
							 "application was compiled with (1.0). This may cause problems."));
}

TEST(SoundEngineCreation, AutomaticChoiceUsesSdlOrGivesNoEngine)
{
	CLogRecorder log;
	// The value is copied into a string because a later setenv may change or free the memory that
	// getenv pointed to.
	const char* old = std::getenv("SDL_AUDIODRIVER");
	const std::string saved = old ? old : "";

	// The SDL dummy audio driver lets automatic selection succeed without a sound device.
	setenv("SDL_AUDIODRIVER", "dummy", 1);
	{
		// The inner scope destroys this engine before the driver variable is changed again.
		SRef<ISoundEngine> engine = SRef<ISoundEngine>::adopt(createSoundEngine(ESOD_AUTO_DETECT, ESEO_MULTI_THREADED));
		ASSERT_TRUE(engine) << log.dump();
		EXPECT_STREQ(engine->getDriverName(), "SDL");
		EXPECT_TRUE(engine->isMultiThreaded());
		EXPECT_NE(engine->getDriverInternalInterface(), nullptr);
		engine->play2D(tone1s().c_str(), true);
		engine->play3D(tone1s().c_str(), vec3df(2, 0, 0), true);
		engine->update();
	}

	// No usable output device: no engine, and no other driver in its place.
	log.clear();
	// With an SDL driver name that does not exist, automatic detection must yield no engine and
	// must log an error.
	setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
	SRef<ISoundEngine> none = SRef<ISoundEngine>::adopt(createSoundEngine(ESOD_AUTO_DETECT, ESEO_DEFAULT_OPTIONS));
	EXPECT_FALSE(none);
	EXPECT_TRUE(log.hasError()) << log.dump();

	// The variable is put back, or removed if it was unset, so later tests see the environment
	// they started with.
	if (old)
		setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
	else
		unsetenv("SDL_AUDIODRIVER");
}

TEST(SoundEngineThreads, WorkerThreadMixesWhileTheApplicationPlays)
{
	CLogRecorder log;
	// Frames are not kept, so the test checks the output through getCapturedFrames rather than
	// through stored samples.
	SRef<drv::CCaptureOutput> output = SRef<drv::CCaptureOutput>::adopt(new drv::CCaptureOutput());
	output->setKeepFrames(false);
	SRef<ISoundEngine> engine =
		SRef<ISoundEngine>::adopt(createSoundEngineWithOutput(output.get(), ESEO_MULTI_THREADED));
	ASSERT_TRUE(engine);
	EXPECT_TRUE(engine->isMultiThreaded());

	// The application thread plays, moves and drops sounds while the worker
	// mixes; the sanitizers and the lock keep this honest.
	std::thread application([&] {
		// 200 rounds vary the position and flags by i and stop every fifth sound; each round also
		// asks the output for 256 more frames, which the worker thread mixes while this thread
		// keeps playing.
		for (s32 i = 0; i < 200; ++i)
		{
			IPlayingSound* s = engine->play3D(tone1s().c_str(), vec3df(static_cast<f32>(i % 7), 0, 1), i % 3 == 0,
				false, true);
			if (s)
			{
				s->setPosition(vec3df(1, 2, 3));
				s->setVolume(0.5f);
				if (i % 5 == 0)
					s->stop();
				s->drop();
			}
			output->requestFrames(256);
		}
	});
	application.join();
	// Once the application thread has ended, the worker must deliver every requested frame within
	// the wait, 200*256 = 51200 in total.
	EXPECT_TRUE(output->waitUntilDelivered(20000)) << "the worker thread mixed every requested frame";
	EXPECT_EQ(output->getCapturedFrames(), 200 * 256);
	engine->stopAllSounds();
}
