// Every function registered with the running player's script engine (the
// engine's own and the player's), called with every kind of bad argument
// (scripting/ScriptBadInputSweep.h) on the player's active scene; the
// drawing functions also inside a frame callback, where they draw. Nothing
// crashes (the sanitizers watch), nothing runs away, and the player goes on
// running scripts and drawing frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "PlayerTestDocuments.h"
#include "app/CPlayer.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "scripting/CSpidermonkeyScriptEngine.h"
#include "scripting/ScriptBadInputSweep.h"

using namespace orv;
using namespace orv::app;
using namespace orv::apptest;
using namespace scripttest;

TEST(PlayerBadInput, EveryRegisteredFunctionSurvivesBadArguments)
{
	SPlayerTrailer t;
	t.driverType = 0;
	t.width = 640;
	t.height = 480;
	const std::string path = std::string(ORV_TEST_BINARY_DIR) + "/bad_input_player";
	writeBytes(path, makeExecutableBytes(makeTwoSceneDocument("print('started');"), t));
	SStartupSwitches debug;
	debug.debug = true;
	CPlayer player(debug, path);
	auto* engine = dynamic_cast<script::CSpidermonkeyScriptEngine*>(player.getScriptEngine());
	ASSERT_NE(engine, nullptr);
	engine->setTimeBudget(20000);
	SSweepDirectory scratch;
	ASSERT_FALSE(scratch.Path.empty());

	// The cube of scene A (id 7) and a node that is gone.
	scene::ISceneNode* doomed = engine->getSceneManager()->addEmptySceneNode(nullptr, 4242);
	ASSERT_TRUE(engine->executeCode("var sweepNode = vntGetSceneNodeFromId(7);\n"
									"var sweepDeletedNode = vntGetSceneNodeFromId(4242);\n"
									"var sweepChecks = 0;\n"));
	doomed->remove();
	ASSERT_TRUE(engine->executeCode(SweepPrelude));

	const std::vector<std::string> names = engine->getRegisteredFunctionNames();
	ASSERT_GE(names.size(), 48u);
	// vntEndProgram would end the player; it takes no arguments to check.
	const std::set<std::string> skipped = {"vntEndProgram"};
	u32 checks = 0;
	auto check = [&](const std::string& call) {
		if (!call.empty())
		{
			EXPECT_FALSE(engine->wasLastRunStopped()) << call;
			return;
		}
		ASSERT_TRUE(engine->executeCode("print('still running ' + (++sweepChecks));"));
		const auto lines = player.getConsoleLines();
		ASSERT_GT(lines.size(), 0u);
		EXPECT_EQ(std::string(lines[lines.size() - 1].c_str()), "still running " + std::to_string(++checks));
	};
	sweepFunctions(
		names, skipped,
		[&](const std::string& call) {
			engine->executeCode(call.c_str(), "sweep.js");
			scratch.restore();
		},
		check);

	// The drawing functions draw only inside frame callbacks: there each
	// call is a frame function of its own. The huge string stays out of
	// these calls, as does any line it left on the console: the console
	// draws every line in full each frame, which for lines of megabytes
	// takes seconds a frame.
	std::vector<std::string> values = sweepValues();
	values.erase(std::find(values.begin(), values.end(), "sweepHuge"));
	ASSERT_TRUE(engine->executeCode("for (var i = 0; i < 40; ++i) print('before drawing ' + i);"));
	sweepFunctions(
		{"vntDrawColoredRectangle", "vntDrawTextureRectangle", "vntDrawTextureRectangleWithAlpha"}, {},
		[&](const std::string& call) {
			ASSERT_TRUE(engine->executeCode(
				("vntRegisteredFunctionArray = [function () { " + call + " }];").c_str()));
			player.drawFrame();
		},
		check, values);

	// The player still draws frames with its frame functions.
	ASSERT_TRUE(engine->executeCode("vntRegisteredFunctionArray = [];\n"
									"vntRegisterOnFrameEvent(function () { print('frame after the sweep'); });"));
	player.drawFrame();
	const auto lines = player.getConsoleLines();
	EXPECT_EQ(std::string(lines[lines.size() - 1].c_str()), "frame after the sweep");
}
