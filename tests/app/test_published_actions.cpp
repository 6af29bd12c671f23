// Event behaviours and actions in published executables under the X display,
// driven from outside with xdotool: clicking a mesh and an overlay, the
// mouse coming over a mesh and leaving it, keys, a web page captured instead
// of opened, a clone that keeps working after its original was deleted, a
// proximity trigger reached by a moving camera and a timer switching scenes.
// The actions print to the debug console, which the capture hook writes out.
#include "PublishedInputSupport.h"

#include <algorithm>

using namespace orv;
using namespace orv::apptest;

namespace
{
constexpr u32 Background = 0xFF203060;
constexpr u32 Red = 0xFFC02020;
constexpr u32 Blue = 0xFF2040E0;
constexpr u32 Green = 0xFF20C040;

kelv::SKelvActionRecord print(const std::string& text)
{
	kelv::SKelvActionRecord r = kelv::makeKelvActionRecord(kelv::EKAT_EXECUTE_JAVASCRIPT);
	r.as<kelv::SKelvScriptAction>().JavaScript = "print('" + text + "');";
	return r;
}

kelv::SKelvBehaviorRecord onClick(std::vector<kelv::SKelvActionRecord> actions)
{
	kelv::SKelvBehaviorRecord r = kelv::makeKelvBehaviorRecord(kelv::EKBT_ON_CLICK);
	r.as<kelv::SKelvOnClickRecord>().Action = tools::makeActionList(std::move(actions));
	return r;
}

kelv::SKelvBehaviorRecord onKey(s32 key, std::vector<kelv::SKelvActionRecord> actions)
{
	kelv::SKelvBehaviorRecord r = kelv::makeKelvBehaviorRecord(kelv::EKBT_KEY_PRESS);
	auto& f = r.as<kelv::SKelvKeyPressRecord>();
	f.Key = key;
	f.Action = tools::makeActionList(std::move(actions));
	return r;
}

kelv::SKelvBehaviorRecord onFirstFrame(std::vector<kelv::SKelvActionRecord> actions)
{
	kelv::SKelvBehaviorRecord r = kelv::makeKelvBehaviorRecord(kelv::EKBT_ON_FIRST_FRAME);
	r.as<kelv::SKelvOnFirstFrameRecord>().Action = tools::makeActionList(std::move(actions));
	return r;
}

u32 countOf(const SCapture& c, const std::string& line)
{
	return static_cast<u32>(std::count(c.console.begin(), c.console.end(), line));
}
} // namespace

TEST(PublishedActions, ClicksHoversKeysWebPagesAndAClonedNodeWorkFromOutside)
{
	REQUIRE_DISPLAY();
	// A red box in the middle of a 640 × 480 window, an overlay in the top
	// left corner, and a blue box whose clone replaces it on the first frame.
	kelv::SKelvBehaviorRecord hover = kelv::makeKelvBehaviorRecord(kelv::EKBT_MOUSE_OVER);
	hover.as<kelv::SKelvMouseOverRecord>().Enter = tools::makeActionList({print("mouse entered")});
	hover.as<kelv::SKelvMouseOverRecord>().Leave = tools::makeActionList({print("mouse left")});
	kelv::SKelvActionRecord page = kelv::makeKelvActionRecord(kelv::EKAT_OPEN_WEBPAGE);
	page.as<kelv::SKelvOpenWebpageAction>().URL = "https://example.org/vantorix?from=player";
	kelv::SKelvActionRecord badPage = kelv::makeKelvActionRecord(kelv::EKAT_OPEN_WEBPAGE);
	badPage.as<kelv::SKelvOpenWebpageAction>().URL = "file:///etc/passwd";
	kelv::SKelvActionRecord clone = kelv::makeKelvActionRecord(kelv::EKAT_CLONE);
	clone.as<kelv::SKelvCloneAction>().Target = {8, false};
	kelv::SKelvActionRecord remove = kelv::makeKelvActionRecord(kelv::EKAT_DELETE);
	remove.as<kelv::SKelvDeleteAction>().Target = {8, false};

	const CPublished exe("actions_input", makeSceneDocument("Input", Background, {{"A", [&](tools::CKelvDocumentWriter& w) {
		writeCamera(w, {0, 0, -100}, {0, 0, 0});
		writeBox(w, 7, "Target", {0, 0, 0}, {10, 10, 10}, Red,
			{onClick({print("clicked mesh")}), hover, onKey(75, {print("key K")}), onKey(85, {page, badPage})});
		writeBox(w, 8, "Original", {-40, 0, 0}, {5, 5, 5}, Blue, {onKey(67, {print("key C on a box")})});
		tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_OVERLAY, 10, "Button"));
		kelv::SKelvOverlayRecord button;
		button.Placement.InPixels = true;
		button.Placement.Pixels[0] = 10;
		button.Placement.Pixels[1] = 10;
		button.Placement.Pixels[2] = 100;
		button.Placement.Pixels[3] = 50;
		button.DrawBackground = true;
		button.BackgroundColor = video::SColor(Green);
		tools::writeOverlayData(w, button);
		tools::writeBehavior(w, onClick({print("clicked overlay")}));
		tools::writeBehavior(w, onFirstFrame({clone, remove}));
		tools::endNode(w);
	}}}), {"--width", "640", "--height", "480"});

	const std::string urls = outPath("actions_input.urls.txt");
	std::remove(urls.c_str());
	bool acted = false;
	const SCapture c = runAndCapture(exe.path, exe.name, {"-windowed", "-debug"}, 600,
		{{"VANTORIX_CAPTURE_URL", urls}}, [&](CChild& player) {
			actOnWindow(player, exe.name, [&](const std::string& id) {
				int left = 0;
				int top = 0;
				if (!windowOrigin(exe.name, id, left, top))
					return false;
				// SDL reads the pointer from a cache that, under this X
				// server, only a button refreshes: a turn of the wheel after
				// each move (no behaviour here reacts to the wheel).
				auto moveTo = [&](int x, int y) {
					return xdotool(exe.name, {"mousemove", std::to_string(left + x), std::to_string(top + y)}) &&
						xdotool(exe.name, {"click", "5"});
				};
				auto click = [&]() {
					xdotool(exe.name, {"mousedown", "1"});
					pause(100);
					xdotool(exe.name, {"mouseup", "1"});
				};
				// Over the overlay (long enough for the first frames to have
				// run; the first move into a new window may go unseen), then
				// over the box and out again twice (the mouse-over looks every
				// 201 ms), with a click on the box and on the overlay.
				if (!moveTo(58, 33))
					return false;
				pause(300);
				moveTo(60, 35);
				pause(1500);
				for (int round = 0; round < 2; ++round)
				{
					moveTo(330, 245);
					pause(700);
					if (round == 0)
						click();
					moveTo(60, 35);
					pause(700);
					if (round == 0)
						click();
				}
				pause(300);
				for (const char* key : {"k", "c", "u"})
				{
					xdotool(exe.name, {"key", key});
					pause(200);
				}
				acted = true;
				return true;
			});
		});
	ASSERT_TRUE(acted);
	EXPECT_EQ(countOf(c, "clicked mesh"), 1u) << c.consoleText();
	EXPECT_EQ(countOf(c, "clicked overlay"), 1u) << c.consoleText();
	// Two rounds over the box and out; the cursor may have started over the
	// box (the pointer starts in the middle of the screen, where the window
	// opens), which makes one more leave.
	EXPECT_EQ(countOf(c, "mouse entered"), 2u) << c.consoleText();
	EXPECT_GE(countOf(c, "mouse left"), 2u) << c.consoleText();
	EXPECT_LE(countOf(c, "mouse left"), 3u) << c.consoleText();
	EXPECT_EQ(countOf(c, "key K"), 1u) << c.consoleText();
	EXPECT_EQ(countOf(c, "key C on a box"), 1u) << "only the clone is left to answer; " << c.consoleText();
	EXPECT_EQ(readText(urls), "https://example.org/vantorix?from=player\n") << "the file address was refused";
}

TEST(PublishedActions, AMovingCameraTriggersProximityAndATimerSwitchesScenes)
{
	REQUIRE_DISPLAY();
	// The camera flies towards the red box; within 100 units of it the box's
	// proximity behaviour speaks. After 2.5 s a timer switches to scene B,
	// whose green box fills the middle of the view.
	kelv::SKelvBehaviorRecord fly = kelv::makeKelvBehaviorRecord(kelv::EKBT_FLY_STRAIGHT);
	fly.as<kelv::SKelvFlyStraightRecord>() = {{0, 0, -400}, {0, 0, -50}, 1500, false};
	kelv::SKelvBehaviorRecord near = kelv::makeKelvBehaviorRecord(kelv::EKBT_ON_COLLIDE);
	auto& nearFields = near.as<kelv::SKelvProximityRecord>();
	nearFields.Distance = 100.0f;
	nearFields.Action = tools::makeActionList({print("camera came near")});
	kelv::SKelvBehaviorRecord timer = kelv::makeKelvBehaviorRecord(kelv::EKBT_TIMER);
	kelv::SKelvActionRecord toB = kelv::makeKelvActionRecord(kelv::EKAT_SWITCH_TO_SCENE);
	toB.as<kelv::SKelvSceneAction>().Scene = "B";
	timer.as<kelv::SKelvTimerRecord>() = {2500, tools::makeActionList({print("timer"), toB})};

	const CPublished exe("actions_scenes", makeSceneDocument("Scenes", Background,
		{{"A", [&](tools::CKelvDocumentWriter& w) {
			 writeCamera(w, {0, 0, -400}, {0, 0, 0}, {fly});
			 writeBox(w, 7, "Goal", {0, 0, 0}, {10, 10, 10}, Red, {near, timer});
		 }},
			{"B", [&](tools::CKelvDocumentWriter& w) {
				 writeCamera(w, {0, 0, -50}, {0, 0, 0});
				 writeBox(w, 7, "Green", {0, 0, 0}, {20, 20, 20}, Green);
			 }}}),
		{"--width", "640", "--height", "480"});
	const SCapture c = runAndCapture(exe.path, exe.name, {"-windowed", "-debug"}, 250);
	ASSERT_TRUE(c.image);
	EXPECT_EQ(countOf(c, "camera came near"), 1u) << c.consoleText();
	EXPECT_EQ(countOf(c, "timer"), 1u) << "scene A's timer stops with its scene; " << c.consoleText();
	EXPECT_TRUE(colorNear(c.pixel(c.width() / 2, c.height() / 2), Green));
}
