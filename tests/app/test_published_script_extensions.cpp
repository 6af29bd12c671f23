// Script-defined behaviours and actions in a published executable under the
// X display. The classes are JavaScript files of a script folder that the
// document writer embeds, as the authoring tool does. A behaviour of class
// Slider places its red box every frame at the x its property gives and
// mirrors it when the M key goes down; a key-press behaviour runs an action
// of class Hider, which hides the node its node property names and prints
// its text property. Checked by probed pixels of captured frames and the
// debug console.
#include "PublishedInputSupport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace orv;
using namespace orv::apptest;

namespace
{
constexpr u32 Background = 0xFF203060;
constexpr u32 Red = 0xFFC02020;
constexpr u32 Blue = 0xFF2040E0;
constexpr u32 Green = 0xFF20C040;

const char* const SliderClass = R"(function Slider() { this.frames = 0; }
Slider.prototype.onAnimate = function(node, time) {
	vntSetSceneNodeProperty(node, "Position", new vector3d(this.X, 0, 0));
	if (++this.frames == 3) print("slider animates " + vntGetSceneNodeProperty(node, "Name"));
}
Slider.prototype.onKeyEvent = function(key, down) {
	if (key == this.Key && down) { this.X = -this.X; print("slider mirrored"); }
}
)";

const char* const HiderClass = R"(function Hider() { this.runs = 0; }
Hider.prototype.execute = function(node) {
	this.runs++;
	vntSetSceneNodeProperty(this.Target, "Visible", false);
	print(this.Label + " run " + this.runs + " by " + vntGetSceneNodeProperty(node, "Name"));
}
)";

kelv::SKelvScriptProperty scriptProperty(s32 kind, const char* name)
{
	kelv::SKelvScriptProperty p;
	p.Kind = kind;
	p.Name = name;
	return p;
}

//! The red box's behaviour: Slider with X = 30 and Key = 77 (M).
kelv::SKelvBehaviorRecord slider()
{
	kelv::SKelvBehaviorRecord r = kelv::makeKelvBehaviorRecord(kelv::EKBT_EXTENSION_SCRIPT);
	auto& s = r.as<kelv::SKelvExtensionScriptRecord>();
	s.ClassName = "Slider";
	s.Properties.push_back(scriptProperty(1, "X"));
	s.Properties.back().Float = 30.0f;
	s.Properties.push_back(scriptProperty(0, "Key"));
	s.Properties.back().Integer = 77;
	return r;
}

//! Key C runs a Hider that hides node 9 and says "hider".
kelv::SKelvBehaviorRecord hideOnKeyC()
{
	kelv::SKelvActionRecord hider = kelv::makeKelvActionRecord(kelv::EKAT_EXTENSION_SCRIPT);
	auto& s = hider.as<kelv::SKelvExtensionScriptRecord>();
	s.ClassName = "Hider";
	s.Properties.push_back(scriptProperty(8, "Target"));
	s.Properties.back().Integer = 9;
	s.Properties.push_back(scriptProperty(2, "Label"));
	s.Properties.back().Text = "hider";
	kelv::SKelvBehaviorRecord r = kelv::makeKelvBehaviorRecord(kelv::EKBT_KEY_PRESS);
	auto& f = r.as<kelv::SKelvKeyPressRecord>();
	f.Key = 67;
	f.Action = tools::makeActionList({hider});
	return r;
}

//! The script folder with the two class files.
std::string writeScriptFolder()
{
	const std::string folder = outPath("script_classes");
	std::remove((folder + "/Slider.js").c_str());
	std::remove((folder + "/Hider.js").c_str());
	std::filesystem::create_directories(folder);
	std::ofstream(folder + "/Slider.js") << SliderClass;
	std::ofstream(folder + "/Hider.js") << HiderClass;
	return folder;
}

//! The red box (7) with the Slider in the middle, a green box (9) above it
//! and a blue box (8) below it that hides the green one on key C; the
//! camera looks at them from (0, 0, -100).
std::vector<u8> scriptDocument()
{
	return makeSceneDocument("Script classes", Background,
		{{"A", [](tools::CKelvDocumentWriter& w) {
			  writeCamera(w, {0, 0, -100}, {0, 0, 0});
			  writeBox(w, 7, "Slider box", {0, 0, 0}, {10, 10, 10}, Red, {slider()});
			  writeBox(w, 9, "Green", {0, 30, 0}, {8, 8, 8}, Green);
			  writeBox(w, 8, "Blue", {0, -30, 0}, {8, 8, 8}, Blue, {hideOnKeyC()});
		  }}},
		"", {}, writeScriptFolder());
}

u32 countOf(const SCapture& c, const std::string& line)
{
	return static_cast<u32>(std::count(c.console.begin(), c.console.end(), line));
}

// Where the boxes appear in a 640 × 480 window: 30 units at a distance of
// 100 lie 99 pixels from the middle.
constexpr u32 Mid = 320;
constexpr u32 MidY = 240;
constexpr u32 Offset = 99;
} // namespace

TEST(PublishedScriptExtensions, AScriptBehaviourMovesItsNodeEveryFrameAndAKeyMirrorsIt)
{
	REQUIRE_DISPLAY();
	const CPublished exe("script_extensions", scriptDocument(), {"--width", "640", "--height", "480"});

	// Untouched: the Slider has put the red box 30 units to the right.
	const SCapture still = runAndCapture(exe.path, exe.name + "_still", {"-windowed", "-debug"}, 20);
	ASSERT_TRUE(still.image);
	EXPECT_TRUE(colorNear(still.pixel(Mid + Offset, MidY), Red));
	EXPECT_TRUE(colorNear(still.pixel(Mid, MidY), Background)) << "the box left the middle";
	EXPECT_TRUE(colorNear(still.pixel(Mid - Offset, MidY), Background));
	EXPECT_TRUE(colorNear(still.pixel(Mid, MidY - Offset), Green));
	EXPECT_TRUE(colorNear(still.pixel(Mid, MidY + Offset), Blue));
	EXPECT_EQ(countOf(still, "slider animates Slider box"), 1u) << still.consoleText();

	// M mirrors the red box to the left (the script class asked for keys);
	// C runs the script action, which hides the green box.
	bool acted = false;
	const SCapture moved = runAndCapture(exe.path, exe.name, {"-windowed", "-debug"}, 400, {}, [&](CChild& player) {
		actOnWindow(player, exe.name, [&](const std::string&) {
			pause(500);
			for (const char* key : {"m", "c", "c"})
			{
				xdotool(exe.name, {"key", key});
				pause(300);
			}
			acted = true;
			return true;
		});
	});
	ASSERT_TRUE(acted);
	ASSERT_TRUE(moved.image);
	EXPECT_TRUE(colorNear(moved.pixel(Mid - Offset, MidY), Red)) << moved.consoleText();
	EXPECT_TRUE(colorNear(moved.pixel(Mid + Offset, MidY), Background));
	EXPECT_TRUE(colorNear(moved.pixel(Mid, MidY - Offset), Background)) << "the green box is hidden";
	EXPECT_TRUE(colorNear(moved.pixel(Mid, MidY + Offset), Blue));
	EXPECT_EQ(countOf(moved, "slider mirrored"), 1u) << moved.consoleText();
	// Each run of the action has a new instance: both runs count 1.
	EXPECT_EQ(countOf(moved, "hider run 1 by Blue"), 2u) << moved.consoleText();
}
