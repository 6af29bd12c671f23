// Plug-in libraries found by their name rule add stream loaders (here: a
// stand-in MP3 loader); libraries without the entry point are reported.
#include "SoundTestSupport.h"
#include "sound/CPluginLoader.h"

using namespace sndtest;

TEST(SoundPluginNames, FollowTheNameRule)
{
	EXPECT_TRUE(CPluginLoader::isPluginFileName("vlpmp3.so"));
	EXPECT_TRUE(CPluginLoader::isPluginFileName("VLPMP3.so.1"));
	EXPECT_FALSE(CPluginLoader::isPluginFileName("libvlpmp3.so"));
	EXPECT_FALSE(CPluginLoader::isPluginFileName("vlpmp3.dll"));
	EXPECT_FALSE(CPluginLoader::isPluginFileName("vlp.so"));
}

TEST_F(CapturedEngine, PluginAddsAnMp3LoaderAndBrokenPluginsAreReported)
{
	const std::vector<u8> data = {'F', 'A', 'K', 'E', 'M', 'P', '3', 0, 0, 0};
	Engine->addSoundSourceFromMemory(data.data(), static_cast<s32>(data.size()), "beep.mp3");
	EXPECT_EQ(Engine->play2D("beep.mp3", false, false, true), nullptr);
	EXPECT_TRUE(Log.contains("maybe the Sonavel mp3 plugin is missing?"));

	Log.clear();
	EXPECT_TRUE(Engine->loadPlugins(SND_TEST_PLUGIN_DIR));
	EXPECT_TRUE(Log.contains("Loaded plugin")) << Log.dump();
	EXPECT_TRUE(Log.contains("Could not find function 'SonavelPluginInit' in plugin")) << Log.dump();

	// Loaded once per engine: a second scan finds nothing new.
	EXPECT_FALSE(Engine->loadPlugins(SND_TEST_PLUGIN_DIR));

	IPlayingSound* sound = Engine->play2D("beep.mp3", false, false, true);
	ASSERT_NE(sound, nullptr) << Log.dump();
	const std::vector<s16> out = render(4420);
	EXPECT_EQ(out[0], 1000);
	EXPECT_EQ(out[2 * 4409 + 1], 1000);
	EXPECT_EQ(out[2 * 4410], 0);
	sound->drop();
}
