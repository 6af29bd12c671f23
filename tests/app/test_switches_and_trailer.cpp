#include <gtest/gtest.h>

#include <cstring>

#include "app/CrashReporter.h"
#include "app/SPlayerTrailer.h"
#include "app/SStartupSwitches.h"
#include "engine/core/orvString.h"

using namespace orv;
using namespace orv::app;

TEST(StartupSwitches, MatchExactlyAndTheLastScriptWins)
{
	struct Case
	{
		std::vector<std::u16string> args;
		bool debug, windowed, rift;
		std::string script;
	} cases[] = {
	    {{u"player"}, false, false, false, ""},
	    {{u"player", u"-debug", u"-windowed", u"-oculusrift"}, true, true, true, ""},
	    {{u"player", u"-Debug", u"-debugX", u"x-debug", u"-windowed "}, false, false, false, ""},
	    {{u"player", u"-script:a.js", u"-script:b.js"}, false, false, false, "b.js"},
	    {{u"player", u"-script:a.js", u"-script:"}, false, false, false, ""},
	    {{u"player", u"x-script:a.js", u"-SCRIPT:b.js"}, false, false, false, ""},
	    {{u"-debug"}, false, false, false, ""}, // argument 0 is the program
	    // Units beyond 8 bits are narrowed by dropping their high byte.
	    {{u"player", u"-script:\u0161.js"}, false, false, false, "\x61.js"},
	    {{u"player", u"-debu\u0167"}, true, false, false, ""},
	};
	for (const auto& c : cases)
	{
		// The device's argument helper narrows each argument by keeping the low
		// byte of every UTF-16 unit and drops the program name.
		core::array<core::stringc> narrowed;
		for (size_t i = 1; i < c.args.size(); ++i)
			narrowed.push_back(core::narrowLowByte(c.args[i]));
		const SStartupSwitches s = parseStartupSwitches(narrowed);
		EXPECT_EQ(s.debug, c.debug);
		EXPECT_EQ(s.windowed, c.windowed);
		EXPECT_EQ(s.oculusRift, c.rift);
		EXPECT_EQ(s.scriptPath, c.script);
	}
}

TEST(PlayerTrailer, RoundTripsEveryFieldAtItsOffset)
{
	SPlayerTrailer t;
	t.documentStart = 3810816;
	t.documentSize = 40796612;
	t.width = 800;
	t.height = 600;
	t.driverType = 4;
	t.colorBits = 32;
	t.loadingColor = 0xFF000000;
	t.loadingText = "Loading $PROGRESS$...";
	t.flags = TRAILER_FLAG_HEAD_MOUNTED_DISPLAY;
	u8 b[PLAYER_TRAILER_SIZE];
	writePlayerTrailer(t, b);

	EXPECT_EQ(b[0], 0x76);
	EXPECT_EQ(b[3], 0x12);
	EXPECT_EQ(b[4] | b[5] << 8 | b[6] << 16, 3810816);
	EXPECT_EQ(b[25], 4);
	EXPECT_EQ(b[29], 32);
	EXPECT_EQ(b[31], 0xFF);
	EXPECT_EQ(b[35], 0xFF) << "alpha is the top byte of the little-endian colour";
	EXPECT_EQ(std::memcmp(b + 36, "Loading $PROGRESS$...\0", 22), 0);
	EXPECT_EQ(b[291], 2);

	SPlayerTrailer r;
	ASSERT_TRUE(parsePlayerTrailer(b, r));
	EXPECT_EQ(r.documentStart, t.documentStart);
	EXPECT_EQ(r.documentSize, t.documentSize);
	EXPECT_EQ(r.width, 800);
	EXPECT_EQ(r.height, 600);
	EXPECT_EQ(r.colorBits, 32);
	EXPECT_EQ(r.depthBits, 16);
	EXPECT_EQ(r.loadingColor, 0xFF000000u);
	EXPECT_EQ(r.loadingText, t.loadingText);
	EXPECT_EQ(r.flags, 2);
}

TEST(PlayerTrailer, WrongMagicGivesDefaultsAndTextsStayInTheirField)
{
	u8 b[PLAYER_TRAILER_SIZE];
	std::memset(b, 0x41, sizeof(b));
	SPlayerTrailer r;
	EXPECT_FALSE(parsePlayerTrailer(b, r));
	EXPECT_EQ(r.width, 640);
	EXPECT_EQ(r.height, 480);
	EXPECT_EQ(r.driverType, 4);
	EXPECT_EQ(r.depthBits, 16);

	// A text with no NUL in its 255 bytes is taken whole, not read past.
	b[0] = 0x76, b[1] = 0x98, b[2] = 0x34, b[3] = 0x12;
	ASSERT_TRUE(parsePlayerTrailer(b, r));
	EXPECT_EQ(r.loadingText.size(), PLAYER_TRAILER_TEXT_SIZE);

	// Writing cuts an over-long text on a character boundary so the NUL fits.
	SPlayerTrailer t;
	t.loadingText = std::string(253, 'x') + "\xC3\xA9\xC3\xA9";
	writePlayerTrailer(t, b);
	ASSERT_TRUE(parsePlayerTrailer(b, r));
	EXPECT_EQ(r.loadingText, std::string(253, 'x'));
}

// Crash reports go to $XDG_STATE_HOME/vantorix, or ~/.local/state/vantorix
// when that is unset or not an absolute path.
TEST(CrashReportFolder, StateHomeOrTheDefaultBelowHome)
{
	struct Case
	{
		const char* StateHome;
		const char* Home;
		const char* Folder;
	} cases[] = {
	    {"/state", "/home/u", "/state/vantorix"},
	    {nullptr, "/home/u", "/home/u/.local/state/vantorix"},
	    {"", "/home/u", "/home/u/.local/state/vantorix"},
	    {"relative/state", "/home/u", "/home/u/.local/state/vantorix"},
	    {nullptr, nullptr, ""},
	    {nullptr, "relative", ""},
	};
	for (const Case& c : cases)
		EXPECT_EQ(crashReportFolder(c.StateHome, c.Home), c.Folder)
		    << (c.StateHome ? c.StateHome : "(unset)") << " " << (c.Home ? c.Home : "(unset)");
}
