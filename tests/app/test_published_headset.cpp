// Published executables on a head-mounted display: the simulated headset
// chosen by the environment, the detection dialog answered by the
// environment, observed from outside through the capture hook and the
// player's log.
#include "PublishedPlayerSupport.h"

using namespace orv;
using namespace orv::apptest;

namespace
{
//! How many times the text occurs in the player's log.
size_t countInLog(const std::string& name, const std::string& text)
{
	const std::string log = readText(outPath(name + ".run.log"));
	size_t n = 0;
	for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
		++n;
	return n;
}
} // namespace

// The trailer's flag turns the headset on: the window takes the simulated
// headset's 640 × 400, each half shows the cube through its lens on the
// scene's background, and the corners outside the lenses stay black.
TEST(PublishedHeadset, TrailerFlagDrawsBothEyesThroughTheLenses)
{
	REQUIRE_DISPLAY();
	const CPublished exe("headset", makeTwoSceneDocument(), {"--head-mounted-display"});
	const SCapture c = runAndCapture(exe.path, exe.name, {}, 3, {{"VANTORIX_HEADSET", "simulated"}});
	ASSERT_TRUE(c.image);
	ASSERT_EQ(c.width(), 640u);
	ASSERT_EQ(c.height(), 400u);
	// Each lens centre lies 0.152 of a half width toward the nose.
	EXPECT_TRUE(colorNear(c.pixel(184, 200), CubeColor)) << "left eye";
	EXPECT_TRUE(colorNear(c.pixel(456, 200), CubeColor)) << "right eye";
	EXPECT_TRUE(colorNear(c.pixel(184, 100), SceneABackground));
	EXPECT_TRUE(colorNear(c.pixel(456, 300), SceneABackground));
	for (const auto& corner : {std::make_pair(1u, 1u), std::make_pair(638u, 1u), std::make_pair(1u, 398u),
	                           std::make_pair(638u, 398u)})
		EXPECT_TRUE(colorNear(c.pixel(corner.first, corner.second), 0xFF000000))
		    << "corner " << corner.first << "," << corner.second;
}

// "-oculusrift" without a headset: the detection dialog, answered by the
// environment. Continue plays in the trailer's own window; Try Again looks
// again a bounded number of times and then goes on the same way; Cancel ends
// the player at once, without a window and without failing. A headset
// reporting no resolution is not used, without a dialog.
TEST(PublishedHeadset, DetectionDialogAnsweredByTheEnvironment)
{
	REQUIRE_DISPLAY();
	const CPublished exe("headset_dialog", makeTwoSceneDocument());
	const std::string answered = "Message box \"Oculus Rift Detection\": \"Oculus Rift not detected.";
	struct Case
	{
		const char* name;
		const char* kit;
		const char* answer;
		size_t boxes;
		const char* logLine;
	} cases[] = {
	    {"continue", "none", "continue", 1, "answered continue (automatic)"},
	    {"tryagain", "none", "tryagain", 10, "No head-mounted display found after 10 attempts"},
	    {"no_resolution", "simulated:width=0,height=0", "cancel", 0,
	     "The head-mounted display reports an unusable resolution of 0 x 0"},
	};
	for (const Case& t : cases)
	{
		SCOPED_TRACE(t.name);
		const std::string name = exe.name + "_" + t.name;
		const SCapture c = runAndCapture(exe.path, name, {"-oculusrift"}, 3,
		                                 {{"VANTORIX_HEADSET", t.kit}, {"VANTORIX_MESSAGEBOX_ANSWER", t.answer}});
		ASSERT_TRUE(c.image);
		EXPECT_EQ(c.width(), 640u) << "the trailer's window";
		EXPECT_EQ(c.height(), 480u);
		EXPECT_TRUE(colorNear(c.pixel(320, 240), CubeColor)) << "one picture, the cube in the middle";
		EXPECT_TRUE(colorNear(c.pixel(2, 2), SceneABackground));
		EXPECT_EQ(countInLog(name, answered), t.boxes);
		EXPECT_EQ(countInLog(name, t.logLine), 1u) << readText(outPath(name + ".run.log"));
	}

	const std::string name = exe.name + "_cancel";
	const std::string image = outPath(name + ".png");
	std::remove(image.c_str());
	auto env = playerEnvironment();
	env["VANTORIX_MESSAGEBOX_ANSWER"] = "cancel";
	env["VANTORIX_CAPTURE_FRAME"] = "1";
	env["VANTORIX_CAPTURE_FILE"] = image;
	CChild player(exe.path, {"-oculusrift"}, env, outPath(name + ".run.log"));
	ASSERT_TRUE(player.wait()) << player.describe();
	EXPECT_TRUE(player.exitedWith(0)) << player.describe();
	EXPECT_FALSE(fileExists(image)) << "no frame is drawn";
	EXPECT_EQ(countInLog(name, "answered cancel (automatic)"), 1u) << player.describe();
}
