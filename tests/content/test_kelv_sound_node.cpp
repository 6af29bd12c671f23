// The 3D sound node through the sound engine mixing into a capture output:
// its play modes, the random pause, failures and property changes.
#include <gtest/gtest.h>

#include <cmath>

#include "content/CKelv3DSoundSceneNode.h"
#include "content/COrvEditServices.h"
#include "engine/io/CAttributes.h"
#include "engine/scene/SceneTestSupport.h"
#include "sound/drivers/CCaptureOutput.h"
#include "sound/snd.h"

using namespace orv;
using namespace orv::kelv;

namespace
{
constexpr s32 Rate = 44100;
//! The test sound lasts 0.1 s.
constexpr s32 SoundFrames = Rate / 10;

//! Root mean square of the left channel.
f64 level(const std::vector<s16>& stereo)
{
	f64 sum = 0;
	size_t n = 0;
	for (size_t i = 0; i < stereo.size(); i += 2, ++n)
		sum += static_cast<f64>(stereo[i]) * stereo[i];
	return n ? std::sqrt(sum / static_cast<f64>(n)) : 0.0;
}

//! A sound engine without worker thread mixing into a capture output, and
//! a sound node in a scene, with the engine reached through the services.
class SoundNodeTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Output = snd::SRef<snd::drv::CCaptureOutput>::adopt(new snd::drv::CCaptureOutput());
		Engine = snd::SRef<snd::ISoundEngine>::adopt(snd::createSoundEngineWithOutput(Output.get(), 0));
		ASSERT_TRUE(Engine);
		std::vector<s16> samples(SoundFrames, 8000);
		snd::SAudioStreamFormat format;
		format.ChannelCount = 1;
		format.FrameCount = SoundFrames;
		format.SampleRate = Rate;
		Engine->addSoundSourceFromPCMData(samples.data(), static_cast<s32>(samples.size() * 2), "beep.wav", format);
		Services = new COrvEditServices(nullptr, Engine.get());
		COrvEditServices::setCurrent(Services);
		Driver = new video::CNullDriver(nullptr, core::dimension2du(64, 64));
		Manager = new scene::CSceneManager(Driver, nullptr, nullptr, nullptr);
		Node = new CKelv3DSoundSceneNode(Manager, Manager, 1, core::vector3df(0, 0, 0));
		Node->drop();
		Node->setSoundFileName("beep.wav");
	}
	void TearDown() override
	{
		Manager->drop();
		Driver->drop();
		COrvEditServices::setCurrent(nullptr);
		Services->drop();
	}

	bool playing() { return Engine->isCurrentlyPlaying("beep.wav"); }
	//! Mixes that many more frames and returns them (stereo).
	std::vector<s16> render(s32 frames)
	{
		Output->clearCaptured();
		Output->requestFrames(frames);
		Engine->update();
		return Output->getCaptured();
	}

	snd::SRef<snd::drv::CCaptureOutput> Output;
	snd::SRef<snd::ISoundEngine> Engine;

	COrvEditServices* Services = nullptr;
	video::CNullDriver* Driver = nullptr;
	scene::CSceneManager* Manager = nullptr;
	CKelv3DSoundSceneNode* Node = nullptr;
};
} // namespace

// Looping: nothing before the node is animated, then the sound plays on
// past its own length.
TEST_F(SoundNodeTest, LoopingStartsOnTheFirstAnimationAndKeepsPlaying)
{
	EXPECT_EQ(Node->getPlayMode(), static_cast<u32>(EKSPM_LOOPING)) << "the default";
	EXPECT_FALSE(playing());
	Node->animateTree(1000);
	ASSERT_NE(Node->getPlayingSound(), nullptr);
	EXPECT_TRUE(Node->getPlayingSound()->isLooped());
	EXPECT_TRUE(Node->getPlayingSound()->is3D());
	render(SoundFrames * 3);
	EXPECT_GT(level(render(SoundFrames / 2)), 1000.0) << "still playing after three lengths";
	Node->animateTree(1100);
	EXPECT_TRUE(playing());
}

// Play once: the sound plays to its end and is not started again.
TEST_F(SoundNodeTest, PlayOnceStartsOnce)
{
	Node->setPlayMode(EKSPM_PLAY_ONCE);
	Node->setPlayAs2D(true);
	Node->animateTree(1000);
	ASSERT_NE(Node->getPlayingSound(), nullptr);
	EXPECT_FALSE(Node->getPlayingSound()->is3D());
	EXPECT_GT(level(render(SoundFrames / 2)), 1000.0);
	render(SoundFrames);
	Node->animateTree(1200);
	EXPECT_FALSE(playing());
	EXPECT_LT(level(render(SoundFrames)), 1.0);
}

// Random mode with both pauses at 1000 ms waits 1000 or 1001 ms after the
// sound ended (the range is widened to 2), then plays again.
TEST_F(SoundNodeTest, RandomModeWaitsThePauseBetweenPlays)
{
	Node->setPlayMode(EKSPM_RANDOM);
	Node->setIntervals(1000, 1000);
	Node->animateTree(1000);
	ASSERT_TRUE(playing());
	EXPECT_FALSE(Node->getPlayingSound()->isLooped());
	render(SoundFrames * 2);
	Node->animateTree(2000);
	EXPECT_EQ(Node->getPlayingSound(), nullptr);
	const u32 next = Node->getNextStartTime();
	EXPECT_TRUE(next == 3000 || next == 3001) << next;
	Node->animateTree(next - 1);
	EXPECT_FALSE(playing());
	Node->animateTree(next);
	EXPECT_TRUE(playing());
}

// A file that cannot be played stops the node, with a log line; an empty
// name never plays.
TEST_F(SoundNodeTest, AMissingFileStopsTheNode)
{
	scene::test::CapturingLogger log;
	Node->setSoundFileName("missing.wav");
	Node->animateTree(1000);
	EXPECT_EQ(Node->getPlayMode(), static_cast<u32>(EKSPM_NOTHING));
	EXPECT_EQ(Node->getPlayingSound(), nullptr);
	EXPECT_TRUE(log.has("missing.wav", ELL_WARNING));

	Node->setSoundFileName("");
	Node->setPlayMode(EKSPM_RANDOM);
	Node->animateTree(1100);
	EXPECT_EQ(Node->getPlayingSound(), nullptr);
	EXPECT_EQ(Node->getPlayMode(), static_cast<u32>(EKSPM_RANDOM));
}

// Changing what is played stops the sound; the volume reaches a playing
// sound at once; "Volume" is in percent and clamped; removing the node
// stops its sound.
TEST_F(SoundNodeTest, PropertyChangesAndRemovalStopTheSound)
{
	Node->animateTree(1000);
	ASSERT_TRUE(playing());
	Ref<io::CAttributes> bag = Ref<io::CAttributes>::adopt(new io::CAttributes());
	Node->writeAttributes(bag.get());
	EXPECT_STREQ(bag->getAttributeAsEnumeration("PlayMode"), "looping");
	EXPECT_FLOAT_EQ(bag->getAttributeAsFloat("Volume"), 100.0f);
	bag->setAttribute("Volume", 150.0f);
	bag->setAttribute("3DRadius", 40.0f);
	Node->readAttributes(bag.get());
	EXPECT_TRUE(playing()) << "neither volume nor distances stop it";
	Ref<io::CAttributes> back = Ref<io::CAttributes>::adopt(new io::CAttributes());
	Node->writeAttributes(back.get());
	EXPECT_FLOAT_EQ(back->getAttributeAsFloat("Volume"), 100.0f);
	EXPECT_FLOAT_EQ(Node->getMinDistance(), 40.0f);
	EXPECT_FLOAT_EQ(Node->getMaxDistance(), 10000000.0f);

	Node->setVolume(0.25f);
	EXPECT_FLOAT_EQ(Node->getPlayingSound()->getVolume(), 0.25f);
	bag->setAttribute("PlayMode", "play_once", KelvSoundPlayModeNames);
	Node->readAttributes(bag.get());
	EXPECT_FALSE(playing());
	Node->animateTree(1100);
	EXPECT_TRUE(playing()) << "play once starts afresh";

	auto* copy = dynamic_cast<CKelv3DSoundSceneNode*>(Node->clone());
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->getPlayingSound(), nullptr);
	EXPECT_EQ(copy->getPlayMode(), static_cast<u32>(EKSPM_PLAY_ONCE));
	Node->remove();
	EXPECT_FALSE(playing());
}
