// Published executables run as separate processes: documents built with the
// writer library are published over the real player with the real publishing
// tool, started under the test's X display and observed from outside through
// the player's capture hook and through its exit status.
#include "PublishedPlayerSupport.h"

using namespace orv;
using namespace orv::apptest;

// The start scene is seen through its own camera: its background where no
// geometry is, the cube's flat colour in the middle.
TEST(PublishedPlayer, DrawsTheStartSceneThroughItsCamera)
{
	REQUIRE_DISPLAY();
	const CPublished exe("start_scene", makeTwoSceneDocument());
	const SCapture c = runAndCapture(exe.path, exe.name, {"-windowed"}, 3);
	ASSERT_TRUE(c.image);
	ASSERT_EQ(c.width(), 640u) << "the publishing tool's default window size";
	ASSERT_EQ(c.height(), 480u);
	for (const auto& corner : {std::make_pair(0u, 0u), std::make_pair(639u, 0u), std::make_pair(0u, 479u),
	                           std::make_pair(639u, 479u)})
		EXPECT_TRUE(colorNear(c.pixel(corner.first, corner.second), SceneABackground))
		    << "corner " << corner.first << "," << corner.second;
	EXPECT_TRUE(colorNear(c.pixel(320, 240), CubeColor)) << "the cube in the middle";
	// The cube is 4 units wide at 10 units distance: well inside the frame.
	EXPECT_TRUE(colorNear(c.pixel(320, 200), CubeColor));
	EXPECT_TRUE(colorNear(c.pixel(40, 240), SceneABackground)) << "left of the cube";
}

// The window title is the document's title, with the testing-mode suffix under
// "-debug" and the frame rate when the document asks for it.
TEST(PublishedPlayer, WindowTitleFollowsDebugSwitchAndFrameRateFlag)
{
	REQUIRE_DISPLAY();
	const std::string title = "Title test";
	const u32 loading = kelv::KELV_SETTINGS_FLAG_LOADING_SCREEN;
	const u32 fps = kelv::KELV_SETTINGS_FLAG_SHOW_FPS;
	struct Case
	{
		const char* name;
		u32 flags;
		std::vector<std::string> args;
		std::string expected; // the whole title, or its part before the frame rate
		bool frameRate;
	} cases[] = {
	    {"plain", loading, {"-windowed"}, title, false},
	    {"debug", loading, {"-windowed", "-debug"}, title + TestingSuffix, false},
	    {"fps", loading | fps, {"-windowed"}, title, true},
	    {"debug_fps", fps, {"-debug", "-windowed"}, title + TestingSuffix, true},
	};
	for (const Case& t : cases)
	{
		SCOPED_TRACE(t.name);
		const CPublished exe(std::string("title_") + t.name, makeTwoSceneDocument("", title, t.flags));
		const SCapture c = runAndCapture(exe.path, exe.name, t.args, 3);
		if (!t.frameRate)
		{
			EXPECT_EQ(c.title, t.expected);
			continue;
		}
		const std::string prefix = t.expected + " - FPS:";
		ASSERT_EQ(c.title.substr(0, prefix.size()), prefix);
		const std::string number = c.title.substr(prefix.size());
		EXPECT_FALSE(number.empty());
		EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << "title \"" << c.title << "\"";
	}
}

// The loading screen is drawn and presented once before the first frame of
// the loop; the capture hook only sees frames of the loop, so it cannot be
// observed from outside. Its text and colour are checked in-process.

// A frame event switches to scene "B" on the third frame. Later frames show
// B's geometry through B's default camera, but the frame is still cleared
// with the start scene's background.
TEST(PublishedPlayer, SwitchedSceneIsDrawnOnTheStartScenesBackground)
{
	REQUIRE_DISPLAY();
	const std::string script = "var frames = 0;\n"
	                           "vntRegisterOnFrameEvent(function() {\n"
	                           "  if (++frames == 3) { vntSwitchToScene(\"B\"); print(\"switched\"); }\n"
	                           "});\n";
	const CPublished exe("switch", makeTwoSceneDocument(script, "Switch"));
	const SCapture c = runAndCapture(exe.path, exe.name, {"-windowed", "-debug"}, 8);
	ASSERT_TRUE(c.image);
	EXPECT_TRUE(c.consoleHas("switched")) << c.consoleText();
	// B's white cube lies straight ahead of B's default camera; A's red cube
	// is gone.
	EXPECT_TRUE(colorNear(c.pixel(320, 240), 0xFFFFFFFF)) << "B's cube in the middle";
	EXPECT_TRUE(colorNear(c.pixel(320, 200), SceneABackground)) << "where A's cube was";
	for (const auto& p : {std::make_pair(0u, 479u), std::make_pair(639u, 479u), std::make_pair(100u, 300u)})
	{
		EXPECT_TRUE(colorNear(c.pixel(p.first, p.second), SceneABackground)) << p.first << "," << p.second;
		EXPECT_FALSE(colorNear(c.pixel(p.first, p.second), SceneBBackground)) << p.first << "," << p.second;
	}
}

// In testing mode the Escape key ends the player normally.
TEST(PublishedPlayer, EscapeClosesThePlayerInTestingMode)
{
	REQUIRE_DISPLAY();
	const CPublished exe("escape", makeTwoSceneDocument("", "Escape test"));
	// The capture of the first frame tells that the loop is drawing, that is
	// that the window exists and has the input focus; no exit is asked for.
	const std::string image = outPath(exe.name + ".started.png");
	std::remove((image + ".txt").c_str());
	auto env = playerEnvironment();
	env["VANTORIX_CAPTURE_FRAME"] = "1";
	env["VANTORIX_CAPTURE_FILE"] = image;
	CChild player(exe.path, {"-windowed", "-debug"}, env, outPath(exe.name + ".run.log"));
	ASSERT_TRUE(player.started());
	const auto deadline = std::chrono::steady_clock::now() + ChildTimeout;
	while (!fileExists(image + ".txt") && !player.poll() && std::chrono::steady_clock::now() < deadline)
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
	ASSERT_TRUE(fileExists(image + ".txt")) << "the player never drew a frame: " << player.describe();
	ASSERT_FALSE(player.poll()) << "the player ended by itself: " << player.describe();

	// Find the player's window, give it the focus and press Escape; repeated
	// (within the timeout) in case the window was not yet known to the X
	// server's clients or the key went elsewhere.
	std::string log;
	while (!player.poll() && std::chrono::steady_clock::now() < deadline)
	{
		std::string windows;
		if (runToEnd("xdotool", {"search", "--pid", std::to_string(player.pid())}, outPath(exe.name + ".xdotool.log"), windows))
		{
			std::istringstream ids(windows);
			std::string id;
			while (ids >> id)
			{
				std::string out;
				runToEnd("xdotool", {"windowfocus", id}, outPath(exe.name + ".xdotool.log"), out);
				runToEnd("xdotool", {"key", "Escape"}, outPath(exe.name + ".xdotool.log"), out);
				log += out;
			}
		}
		for (int i = 0; i < 20 && !player.poll(); ++i)
			std::this_thread::sleep_for(std::chrono::milliseconds(50));
	}
	ASSERT_TRUE(player.wait(std::chrono::seconds(1))) << "Escape did not close the player; xdotool: " << log;
	EXPECT_TRUE(player.exitedWith(0)) << player.describe();
}

// The bare player without a document opens a window and clears every frame
// to opaque black. Without a trailer the player asks for driver type 4, so
// its window comes from the device fall-back to OpenGL.
TEST(PublishedPlayer, PlayerWithoutDocumentShowsBlackWindow)
{
	REQUIRE_DISPLAY();
	const SCapture c = runAndCapture(VANTORIX_PLAYER_EXE, "bare_player", {"-windowed"}, 3);
	ASSERT_TRUE(c.image);
	EXPECT_EQ(c.width(), 640u) << "the default window size";
	EXPECT_EQ(c.height(), 480u);
	u32 nonBlack = 0;
	for (u32 y = 0; y < c.height(); y += 4)
		for (u32 x = 0; x < c.width(); x += 4)
			nonBlack += !colorNear(c.pixel(x, y), 0xFF000000, 2);
	EXPECT_EQ(nonBlack, 0u);
	EXPECT_EQ(c.title, "") << "no document, no title";
}

// A document made for a newer player is refused: the window still opens and
// runs, with nothing in it.
TEST(PublishedPlayer, DocumentWithTooNewVersionLeavesTheWindowBlack)
{
	REQUIRE_DISPLAY();
	std::vector<u8> exeBytes;
	const CPublished exe("too_new", makeTwoSceneDocument("print('ran');", "Too new"));
	{
		std::ifstream in(exe.path, std::ios::binary);
		exeBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}
	// The publishing tool refuses such documents, so the version is changed
	// in the published file: the header's four digits follow the magic.
	app::SPlayerTrailer trailer;
	ASSERT_GE(exeBytes.size(), app::PLAYER_TRAILER_SIZE);
	ASSERT_TRUE(app::parsePlayerTrailer(exeBytes.data() + exeBytes.size() - app::PLAYER_TRAILER_SIZE, trailer));
	ASSERT_EQ(std::string(exeBytes.begin() + trailer.documentStart, exeBytes.begin() + trailer.documentStart + 4),
	          "kelv");
	std::memcpy(exeBytes.data() + trailer.documentStart + 4, "9999", 4);
	writeBytes(exe.path, exeBytes);
	exeBytes.clear();

	const SCapture c = runAndCapture(exe.path, exe.name, {"-windowed", "-debug"}, 3);
	ASSERT_TRUE(c.image);
	for (const auto& p : {std::make_pair(5u, 475u), std::make_pair(320u, 240u), std::make_pair(100u, 300u)})
		EXPECT_TRUE(colorNear(c.pixel(p.first, p.second), 0xFF000000, 2)) << p.first << "," << p.second;
	// The reader's complaint, logged while the document loads, reaches the
	// console once it exists.
	ASSERT_FALSE(c.console.empty()) << "-debug gives a console";
	EXPECT_EQ(c.console.front(), "Vantorix Debug Console");
	EXPECT_TRUE(std::any_of(c.console.begin(), c.console.end(),
	                        [](const std::string& line) { return line.find("9999") != std::string::npos; }))
		<< c.consoleText();
	EXPECT_FALSE(c.consoleHas("ran")) << "the refused document's script must not run";
	EXPECT_EQ(c.title, TestingSuffix) << "the refused document has no title";
}

// print() in the document script writes a line to the debug console.
TEST(PublishedPlayer, DocumentScriptPrintsToTheDebugConsole)
{
	REQUIRE_DISPLAY();
	const CPublished exe("print",
	                     makeTwoSceneDocument("print('hello from the document'); print('second ' + (6 * 7));"));
	const SCapture c = runAndCapture(exe.path, exe.name, {"-windowed", "-debug"}, 3);
	ASSERT_FALSE(c.console.empty());
	EXPECT_EQ(c.console.front(), "Vantorix Debug Console");
	const auto hello = std::find(c.console.begin(), c.console.end(), "hello from the document");
	ASSERT_NE(hello, c.console.end()) << c.consoleText();
	ASSERT_NE(hello + 1, c.console.end()) << c.consoleText();
	EXPECT_EQ(*(hello + 1), "second 42") << c.consoleText();
}

// A damaged and hostile document plays on: a mesh buffer with an index past
// its vertices is drawn without that triangle (the mesh is named on the
// console), and a script that uses promises, async functions and screen
// numbers no integer can hold runs every frame (its rectangles are fully
// transparent, so that the scene stays visible).
TEST(PublishedPlayer, AHostileDocumentPlaysOn)
{
	REQUIRE_DISPLAY();
	const std::string script = "var frames = 0;\n"
	                           "vntRegisterOnFrameEvent(async function () {\n"
	                           "  await null;\n"
	                           "  if (++frames == 2) print('async frames');\n"
	                           "  vntDrawColoredRectangle(0, -2147483648, -2147483648, 2147483647, 2147483647);\n"
	                           "});\n"
	                           "vntRegisterOnFrameEvent(function () {\n"
	                           "  vntDrawColoredRectangle(0, 1e38, NaN, -Infinity, 2147483648);\n"
	                           "  vntDrawColoredRectangle(0, -2147483648, 0, 2147483647, 1e38);\n"
	                           "});\n"
	                           "var p = vntGet2DPosFrom3DPos(NaN, Infinity, 1e38);\n"
	                           "Promise.resolve(p).then(function (q) { print('promise ' + q.x + ',' + q.y); });\n";
	const CPublished exe("hostile", makeBadIndexDocument(script));
	const SCapture c = runAndCapture(exe.path, exe.name, {"-windowed", "-debug"}, 4);
	ASSERT_TRUE(c.image);
	EXPECT_TRUE(colorNear(c.pixel(320, 240), CubeColor)) << "the cube";
	EXPECT_TRUE(colorNear(c.pixel(485, 240), BadMeshColor)) << "the good triangles of the damaged mesh";
	EXPECT_TRUE(c.consoleHas("Mesh \"Bad mesh\": removed 1 triangle whose indices lie past their buffer's vertices"))
		<< c.consoleText();
	EXPECT_TRUE(c.consoleHas("promise -10000,-10000")) << c.consoleText();
	EXPECT_TRUE(c.consoleHas("async frames")) << c.consoleText();
}

// With the null driver (driver type 0) there is no window: the frames run
// all the same, so the exit and capture hooks work and a document can be run
// headless, for example in an author's own checks.
TEST(PublishedPlayer, NullDriverRunsFramesWithoutAWindow)
{
	const CPublished exe("headless", makeTwoSceneDocument("vntRegisterOnFrameEvent(function () { print('frame'); "
	                                                      "});", "Headless"), {"--driver", "0"});
	const std::string image = outPath("headless.frame3.png");
	std::remove((image + ".txt").c_str());
	auto env = playerEnvironment();
	env["VANTORIX_CAPTURE_FRAME"] = "3";
	env["VANTORIX_CAPTURE_FILE"] = image;
	env["VANTORIX_EXIT_AFTER_FRAME"] = "3";
	env["DISPLAY"] = ":9876"; // no display is needed, nor used
	CChild child(exe.path, {"-debug"}, env, outPath("headless.run.log"));
	ASSERT_TRUE(child.wait()) << child.describe();
	EXPECT_TRUE(child.exitedWith(0)) << child.describe();
	const SCapture c = readCapture(image);
	EXPECT_TRUE(c.titleFound) << child.describe();
	EXPECT_EQ(c.title, "Headless" + TestingSuffix);
	EXPECT_TRUE(c.consoleHas("frame")) << c.consoleText();
}

// A player that cannot create any device (here: no display to open a window
// on) says so and ends with a failure status.
TEST(PublishedPlayer, APlayerThatCannotStartExitsWithAFailure)
{
	const CPublished exe("no_device", makeTwoSceneDocument("", "No device"));
	auto env = playerEnvironment();
	env["DISPLAY"] = ":9876";
	env["SDL_VIDEODRIVER"] = "x11";
	CChild child(exe.path, {"-windowed"}, env, outPath("no_device.run.log"));
	ASSERT_TRUE(child.wait()) << child.describe();
	EXPECT_TRUE(child.exitedWith(1)) << child.describe();
	EXPECT_NE(child.output().find("Could not create device."), std::string::npos) << child.describe();
}

namespace
{
kelv::SKelvActionRecord scriptAction(const std::string& script)
{
	kelv::SKelvActionRecord r = kelv::makeKelvActionRecord(kelv::EKAT_EXECUTE_JAVASCRIPT);
	r.as<kelv::SKelvScriptAction>().JavaScript = script;
	return r;
}

kelv::SKelvActionRecord variableAction(const std::string& name, s32 operation, const std::string& value,
                                       s32 valueType = 0)
{
	kelv::SKelvActionRecord r = kelv::makeKelvActionRecord(kelv::EKAT_SET_VARIABLE);
	r.as<kelv::SKelvSetVariableAction>() = {name, operation, valueType, value};
	return r;
}

kelv::SKelvActionRecord storeAction(const std::string& name, bool load)
{
	kelv::SKelvActionRecord r = kelv::makeKelvActionRecord(kelv::EKAT_STORE_LOAD_VARIABLE);
	r.as<kelv::SKelvStoreLoadVariableAction>() = {name, load};
	return r;
}

//! One scene whose on-first-frame behaviour loads "best", computes a score
//! of 5 + 3, compares it, keeps it as the best and stores that, printing
//! each step.
std::vector<u8> makeVariableDocument()
{
	kelv::SKelvActionRecord check = kelv::makeKelvActionRecord(kelv::EKAT_IF);
	check.as<kelv::SKelvIfAction>().VariableName = "Score";
	check.as<kelv::SKelvIfAction>().Value = "8";
	check.as<kelv::SKelvIfAction>().Then =
	    tools::makeActionList({scriptAction("print('score ' + vntGetVantorixVariable('score'));")});
	check.as<kelv::SKelvIfAction>().Else = tools::makeActionList({scriptAction("print('score is wrong');")});
	kelv::SKelvBehaviorRecord first = kelv::makeKelvBehaviorRecord(kelv::EKBT_ON_FIRST_FRAME);
	first.as<kelv::SKelvOnFirstFrameRecord>().Action = tools::makeActionList({storeAction("best", true),
	    scriptAction("print('loaded best ' + vntGetVantorixVariable('best'));"), variableAction("score", 0, "5"),
	    variableAction("score", 1, "3"), check, variableAction("best", 0, "score", 1), storeAction("best", false)});

	return makeOneSceneDocument("Variables", SceneABackground,
		[&](tools::CKelvDocumentWriter& w) { tools::writeBehavior(w, first); });
}
} // namespace

// The on-first-frame actions set, change and compare variables; what they
// found is printed through their script actions (the overlay that would show
// it draws with its node type). The stored best score reaches the next run
// of the player through the user's settings.
TEST(PublishedPlayer, FirstFrameActionsComputeAndStoreVariablesAcrossRuns)
{
	REQUIRE_DISPLAY();
	const CPublished exe("variables", makeVariableDocument());
	char home[] = "/tmp/vantorix-config-XXXXXX";
	ASSERT_TRUE(::mkdtemp(home));
	::setenv("XDG_CONFIG_HOME", home, 1);
	const SCapture first = runAndCapture(exe.path, exe.name + "1", {"-windowed", "-debug"}, 3);
	EXPECT_TRUE(first.consoleHas("loaded best 0")) << first.consoleText();
	EXPECT_TRUE(first.consoleHas("score 8")) << first.consoleText();
	const std::string stored = readText(std::string(home) + "/Quillmora/VantorixApp/values.reg");
	EXPECT_EQ(stored, "\"best\"=\"8\"\n");

	const SCapture second = runAndCapture(exe.path, exe.name + "2", {"-windowed", "-debug"}, 3);
	EXPECT_TRUE(second.consoleHas("loaded best 8")) << second.consoleText();
	::unsetenv("XDG_CONFIG_HOME");
	std::remove((std::string(home) + "/Quillmora/VantorixApp/values.reg").c_str());
	::rmdir((std::string(home) + "/Quillmora/VantorixApp").c_str());
	::rmdir((std::string(home) + "/Quillmora").c_str());
	::rmdir(home);
}
