// What the engine mixes: levels, looping, pausing, 3D placement, streaming,
// tracker modules and removing sources, checked on the captured output.
#include "SoundTestSupport.h"

using namespace sndtest;

namespace
{
//! Mono 1 s 440 Hz tone at half amplitude, 16-bit 44.1 kHz.
std::string tone1s()
{
	// Made once in the media folder and reused by later calls and tests.
	return makeSound("tone1s.wav", 1, "1 sine 440 vol 0.5");
}
} // namespace

TEST_F(CapturedEngine, WavAtHalfVolumeGivesHalfTheSourceLevelInBothChannels)
{
	const std::vector<s16> reference = decodeWithSox(tone1s());
	// One second of mono audio is 44100 samples.
	ASSERT_EQ(reference.size(), 44100u);

	// Started paused, so the volume is set before any frame is mixed; the last argument asks for a
	// handle, as the test that removes sources shows.
	IPlayingSound* sound = Engine->play2D(tone1s().c_str(), false, true, true);
	ASSERT_NE(sound, nullptr) << Log.dump();
	EXPECT_TRUE(sound->getSoundSource()->isPreloaded());
	sound->setVolume(0.5f);
	sound->setIsPaused(false);

	// 100 frames more than the sound lasts, so the silence after its end can be checked.
	const std::vector<s16> out = render(44100 + 100);
	ASSERT_EQ(out.size(), 2u * (44100 + 100));
	for (size_t i = 0; i < reference.size(); ++i)
	{
		// The mono sample goes to both channels at half level and is truncated by the cast, e.g.
		// 16383 * 0.5 = 8191.5 gives 8191.
		const s32 expected = static_cast<s32>(reference[i] * 0.5f);
		ASSERT_EQ(out[2 * i], expected) << "left, frame " << i;
		ASSERT_EQ(out[2 * i + 1], expected) << "right, frame " << i;
	}
	// After its end the sound is silent and finished.
	EXPECT_TRUE(isSilent(std::vector<s16>(out.begin() + 2 * 44100, out.end())));
	EXPECT_TRUE(sound->isFinished());
	sound->drop();
}

TEST_F(CapturedEngine, LoopedSoundStartsOverAtItsEnd)
{
	const std::vector<s16> reference = decodeWithSox(tone1s());
	IPlayingSound* sound = Engine->play2D(tone1s().c_str(), true, false, true);
	ASSERT_NE(sound, nullptr);
	// Two full passes and 1234 frames into the third, so every sample must repeat the reference at
	// i % 44100.
	const s32 frames = 44100 * 2 + 1234;
	const std::vector<s16> out = render(frames);
	for (s32 i = 0; i < frames; ++i)
		ASSERT_EQ(out[2 * static_cast<size_t>(i)], reference[static_cast<size_t>(i % 44100)]) << "frame " << i;
	EXPECT_FALSE(sound->isFinished());
	// Position in milliseconds with integer division: 1234 * 1000 / 44100 = 27.
	EXPECT_EQ(sound->getPlayPosition(), 1234 * 1000 / 44100);
	sound->drop();
}

TEST_F(CapturedEngine, PausedSoundIsSilentAndResumesWhereItStopped)
{
	const std::vector<s16> reference = decodeWithSox(tone1s());
	IPlayingSound* sound = Engine->play2D(tone1s().c_str(), false, false, true);
	ASSERT_NE(sound, nullptr);
	// After 1000 frames the pause must hold the position, so the first frames after resuming are
	// reference[1000] onwards.
	render(1000);
	sound->setIsPaused(true);
	EXPECT_TRUE(isSilent(render(5000)));
	Engine->setAllSoundsPaused(false);
	const std::vector<s16> out = render(10);
	for (size_t i = 0; i < 10; ++i)
		EXPECT_EQ(out[2 * i], reference[1000 + i]);
	sound->drop();
}

TEST_F(CapturedEngine, PannedSoundFadesTheOtherSide)
{
	IPlayingSound* sound = Engine->play2D(tone1s().c_str(), false, false, true);
	ASSERT_NE(sound, nullptr);
	sound->setPan(0.05f); // right of centre: the left keeps full level
	const std::vector<s16> out = render(4410);
	EXPECT_GT(rms(out, 0), 0.0);
	// Channel 1 is expected at half the level of channel 0, within 0.01.
	EXPECT_NEAR(rms(out, 1) / rms(out, 0), 0.5, 0.01);
	sound->drop();
}

TEST_F(CapturedEngine, ThreeDSoundsArePlacedFromTheListener)
{
	const std::string tone = makeSound("tone1s_full.wav", 1, "1 sine 440 vol 0.5");
	Engine->setListenerPosition(vec3df(0, 0, 0), vec3df(0, 0, 1));

	struct SCase
	{
		const char* What;
		vec3df Position;
	};
	// Plays a looped, tracked tone at the position, mixes a tenth of a second, then stops and
	// releases it and returns the levels of channel 0 and channel 1.
	auto levels = [&](vec3df position, f32 minDistance, f32 maxDistance) {
		IPlayingSound* sound = Engine->play3D(tone.c_str(), position, true, false, true);
		EXPECT_NE(sound, nullptr);
		sound->setMinDistance(minDistance);
		sound->setMaxDistance(maxDistance);
		const std::vector<s16> out = render(4410);
		sound->stop();
		sound->drop();
		return std::make_pair(rms(out, 0), rms(out, 1));
	};

	const auto right = levels(vec3df(3, 0, 0), 5, 100);
	const auto left = levels(vec3df(-3, 0, 0), 5, 100);
	const auto ahead = levels(vec3df(0, 0, 3), 5, 100);
	// The listener at the origin faces +z, so +x is its right side.
	EXPECT_GT(right.second, 2 * right.first) << "a sound on the right is louder on the right";
	EXPECT_GT(left.first, 2 * left.second) << "a sound on the left is louder on the left";
	EXPECT_NEAR(ahead.first, ahead.second, 1.0);

	// Distance 2 is inside the minimal distance 5. Distances 50 and 400 must come out equal, so
	// the level stops falling at the maximal distance.
	const auto near = levels(vec3df(0, 0, 2), 5, 50);
	const auto atMax = levels(vec3df(0, 0, 50), 5, 50);
	const auto pastMax = levels(vec3df(0, 0, 400), 5, 50);
	EXPECT_LT(pastMax.first, near.first / 5) << "quieter past the maximal distance";
	EXPECT_NEAR(pastMax.first, atMax.first, 1.0) << "no further attenuation past the maximal distance";

	// A turned listener hears the same sound on the other side.
	Engine->setListenerPosition(vec3df(0, 0, 0), vec3df(0, 0, -1));
	const auto turned = levels(vec3df(3, 0, 0), 5, 100);
	EXPECT_GT(turned.first, 2 * turned.second);

	// The roll-off factor steepens the fall with distance.
	Engine->setListenerPosition(vec3df(0, 0, 0), vec3df(0, 0, 1));
	const auto gentle = levels(vec3df(0, 0, 20), 5, 100);
	Engine->setRolloffFactor(4.f);
	const auto steep = levels(vec3df(0, 0, 20), 5, 100);
	EXPECT_LT(steep.first, gentle.first * 0.6);
}

// Uses its own engine, created with the linear roll-off option instead of the fixture's 0. At 60
// the sound is past the maximal distance 50, so nothing must be heard.
TEST(SoundEngineRolloff, LinearRolloffIsSilentAtTheMaximalDistance)
{
	SRef<drv::CCaptureOutput> output = SRef<drv::CCaptureOutput>::adopt(new drv::CCaptureOutput());
	SRef<ISoundEngine> engine = SRef<ISoundEngine>::adopt(createSoundEngineWithOutput(output.get(), ESEO_LINEAR_ROLLOFF));
	const std::string tone = makeSound("tone1s.wav", 1, "1 sine 440 vol 0.5");
	IPlayingSound* sound = engine->play3D(tone.c_str(), vec3df(0, 0, 60), false, false, true);
	ASSERT_NE(sound, nullptr);
	sound->setMinDistance(5);
	sound->setMaxDistance(50);
	output->requestFrames(1000);
	engine->update();
	EXPECT_TRUE(isSilent(output->getCaptured()));
	sound->drop();
}

TEST_F(CapturedEngine, StreamedOggOfThreeSecondsPlaysCompletely)
{
	const std::string ogg = makeSound("tone3s.ogg", 2, "3 sine 300-900 vol 0.5");
	const std::vector<s16> reference = decodeWithSox(ogg);
	const size_t frames = reference.size() / 2;
	// About 132300 frames; the 10-frame tolerance allows for a slightly different length after ogg
	// encoding.
	ASSERT_NEAR(static_cast<f64>(frames), 3 * 44100.0, 10.0);

	IPlayingSound* sound = Engine->play2D(ogg.c_str(), false, false, true);
	ASSERT_NE(sound, nullptr) << Log.dump();
	// 3 s * 44100 frames * 2 channels * 2 bytes = 529200 bytes.
	EXPECT_FALSE(sound->getSoundSource()->isPreloaded()) << "529200 decoded bytes are streamed";

	// Pull it in update-sized pieces, as the worker thread would.
	std::vector<s16> all;
	// 80 pieces of 2205 frames add up to 4 s, more than the 3 s sound; the loop stops early once
	// the sound is finished.
	for (s32 i = 0; i < 80 && !sound->isFinished(); ++i)
	{
		const std::vector<s16> part = render(2205);
		all.insert(all.end(), part.begin(), part.end());
	}
	EXPECT_TRUE(sound->isFinished());
	ASSERT_GE(all.size(), reference.size());
	for (size_t i = 0; i < reference.size(); ++i)
		ASSERT_EQ(all[i], reference[i]) << "sample " << i;
	// Everything mixed after the reference's last sample must be silent.
	EXPECT_TRUE(isSilent(std::vector<s16>(all.begin() + static_cast<long>(reference.size()), all.end())));
	sound->drop();
}

TEST_F(CapturedEngine, StreamModeFollowsTheDecodedSize)
{
	const std::string shortTone = makeSound("stereo1s.wav", 2, "1 sine 500 vol 0.3");
	const std::string longTone = makeSound("stereo10s.wav", 2, "10 sine 500 vol 0.3");

	ISoundSource* shortSource = Engine->addSoundSourceFromFile(shortTone.c_str(), ESM_AUTO_DETECT, true);
	ASSERT_NE(shortSource, nullptr);
	EXPECT_TRUE(shortSource->isPreloaded());
	// 44100 frames * 2 channels * 2 bytes = 176400 bytes; the ten-second file is 1764000 bytes,
	// and that size alone decides whether the source is preloaded or streamed.
	EXPECT_EQ(shortSource->getAudioFormat().getSampleDataSize(), 176400);

	ISoundSource* longSource = Engine->addSoundSourceFromFile(longTone.c_str(), ESM_AUTO_DETECT, true);
	ASSERT_NE(longSource, nullptr);
	EXPECT_FALSE(longSource->isPreloaded());
	EXPECT_EQ(longSource->getAudioFormat().getSampleDataSize(), 1764000);
	EXPECT_EQ(longSource->getPlayLength(), 10000);

	// Not streamed unless a forced-streaming threshold says otherwise.
	Engine->removeSoundSource(longSource);
	// Streaming is switched off here, but a forced threshold of 1000000, below the 1764000 bytes,
	// still makes it stream and log the message. With the threshold set to 0, the same source
	// plays preloaded.
	longSource = Engine->addSoundSourceFromFile(longTone.c_str(), ESM_NO_STREAMING, false);
	longSource->setForcedStreamingThreshold(1000000);
	IPlayingSound* sound = Engine->play2D(longSource, false, false, true);
	ASSERT_NE(sound, nullptr);
	EXPECT_FALSE(longSource->isPreloaded());
	EXPECT_TRUE(Log.contains("No streaming was specified, but forcing to play sound streamed"));
	sound->drop();

	longSource->setForcedStreamingThreshold(0);
	sound = Engine->play2D(longSource, false, false, true);
	ASSERT_NE(sound, nullptr);
	EXPECT_TRUE(longSource->isPreloaded());
	sound->drop();
}

TEST_F(CapturedEngine, TrackerModuleRenders)
{
	const std::string module = trackerModulePath();
	// The test is skipped when the package that provides the module is missing.
	if (!exists(module))
		GTEST_SKIP() << "tracker module package not installed: " << module;
	IPlayingSound* sound = Engine->play2D(module.c_str(), false, false, true);
	ASSERT_NE(sound, nullptr) << Log.dump();
	EXPECT_GT(sound->getPlayLength(), 1000);
	std::vector<s16> out;
	// 20 pieces of 4410 frames give 2 s of audio. That is less than the play length, which is over
	// 1000 ms, so both channels must carry sound and the module must still be playing.
	for (s32 i = 0; i < 20; ++i)
	{
		const std::vector<s16> part = render(4410);
		out.insert(out.end(), part.begin(), part.end());
	}
	EXPECT_GT(rms(out, 0), 100.0);
	EXPECT_GT(rms(out, 1), 100.0);
	EXPECT_FALSE(sound->isFinished());
	sound->drop();
}

TEST_F(CapturedEngine, RemovingASourceStopsItsSoundsButNotOthers)
{
	const std::vector<s16> reference = decodeWithSox(tone1s());
	const std::string other = makeSound("stereo1s.wav", 2, "1 sine 500 vol 0.3");
	IPlayingSound* a = Engine->play2D(tone1s().c_str(), true, false, true);
	// Same file without a handle: it still plays, and removing the source must stop it as well.
	IPlayingSound* b = Engine->play2D(tone1s().c_str(), true, false, false);
	EXPECT_EQ(b, nullptr) << "no handle unless one is asked for";
	ASSERT_NE(a, nullptr);
	IPlayingSound* keeps = Engine->play2D(other.c_str(), true, false, true);
	ASSERT_NE(keeps, nullptr);
	render(100);
	EXPECT_TRUE(Engine->isCurrentlyPlaying(tone1s().c_str()));

	// Removing by name finishes every sound of that file and forgets the source.
	Engine->removeSoundSource(tone1s().c_str());
	EXPECT_TRUE(a->isFinished());
	EXPECT_FALSE(Engine->isCurrentlyPlaying(tone1s().c_str()));
	EXPECT_EQ(Engine->getSoundSource(tone1s().c_str(), false), nullptr);
	EXPECT_FALSE(keeps->isFinished());
	const std::vector<s16> otherRef = decodeWithSox(other);
	const std::vector<s16> out = render(100);
	for (size_t i = 0; i < out.size(); ++i)
		ASSERT_EQ(out[i], otherRef[200 + i]) << "only the other sound remains, sample " << i;
	a->drop();
	keeps->drop();
}

TEST_F(CapturedEngine, MasterVolumeAndStopAllApplyToEverySound)
{
	const std::vector<s16> reference = decodeWithSox(tone1s());
	Engine->play2D(tone1s().c_str(), true);
	Engine->setSoundVolume(0.25f);
	EXPECT_FLOAT_EQ(Engine->getSoundVolume(), 0.25f);
	const std::vector<s16> out = render(100);
	for (size_t i = 0; i < 100; ++i)
		ASSERT_EQ(out[2 * i], static_cast<s32>(reference[i] * 0.25f));
	Engine->stopAllSounds();
	EXPECT_TRUE(isSilent(render(100)));
	EXPECT_FALSE(Engine->isCurrentlyPlaying(tone1s().c_str()));
}

TEST_F(CapturedEngine, SpeedAndRateConversionKeepThePitchRelation)
{
	// A 22050 Hz source plays at the output's 44100 Hz: twice as many frames.
	const std::string slow = makeSound("tone22k.wav", 1, "0.5 sine 440 vol 0.5", 22050);
	// 0.5 s at 22050 Hz is 11025 source frames. Played at the output's 44100 Hz they last about
	// 22050 frames, so the last non-zero frame must lie within 4 of 22050.
	IPlayingSound* sound = Engine->play2D(slow.c_str(), false, false, true);
	ASSERT_NE(sound, nullptr);
	std::vector<s16> out = render(30000);
	size_t last = 0;
	for (size_t i = 0; i < out.size(); i += 2)
		if (out[i] != 0)
			last = i / 2;
	EXPECT_NEAR(static_cast<f64>(last), 22050.0, 4.0);
	sound->drop();

	sound = Engine->play2D(tone1s().c_str(), false, false, true);
	// Doubling the speed of the one-second tone also ends it after about 22050 output frames.
	ASSERT_TRUE(sound->setPlaybackSpeed(2.f));
	out = render(30000);
	last = 0;
	for (size_t i = 0; i < out.size(); i += 2)
		if (out[i] != 0)
			last = i / 2;
	EXPECT_NEAR(static_cast<f64>(last), 22050.0, 4.0);
	EXPECT_TRUE(sound->isFinished());
	sound->drop();
}

TEST_F(CapturedEngine, PlayPositionCanBeSetAndRead)
{
	const std::vector<s16> reference = decodeWithSox(tone1s());
	IPlayingSound* sound = Engine->play2D(tone1s().c_str(), false, false, true);
	// 500 ms at 44.1 kHz is frame 22050, so the first mixed sample must be reference[22050].
	ASSERT_TRUE(sound->setPlayPosition(500));
	EXPECT_EQ(sound->getPlayPosition(), 500);
	const std::vector<s16> out = render(10);
	EXPECT_EQ(out[0], reference[22050]);
	// 5000 ms is past the one-second length, so the call fails.
	EXPECT_FALSE(sound->setPlayPosition(5000));
	sound->stop();
	sound->drop();

	const std::string ogg = makeSound("tone3s.ogg", 2, "3 sine 300-900 vol 0.5");
	const std::vector<s16> oggRef = decodeWithSox(ogg);
	sound = Engine->play2D(ogg.c_str(), false, false, true);
	ASSERT_NE(sound, nullptr);
	ASSERT_TRUE(sound->setPlayPosition(2000));
	const std::vector<s16> oggOut = render(100);
	// 2000 ms is frame 88200, which is sample 2 * 88200 in the interleaved stereo reference.
	EXPECT_EQ(oggOut[0], oggRef[2 * 88200]);
	// After 100 more frames: (88200 + 100) * 1000 / 44100 = 2002 with integer division.
	EXPECT_EQ(sound->getPlayPosition(), (88200 + 100) * 1000 / 44100);
	sound->drop();
}
