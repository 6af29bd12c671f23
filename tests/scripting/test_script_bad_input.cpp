// Every function the engine has registered, called with every kind of bad
// argument (ScriptBadInputSweep.h): nothing crashes (the sanitizers watch),
// nothing runs away, and the engine goes on running scripts.
#include <string>

#include "ScriptBadInputSweep.h"
#include "ScriptEngineTestSupport.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/ISceneNode.h"
#include "engine/scene/SMesh.h"

using namespace orv;
using namespace scripttest;


TEST_F(ScriptSceneTest, EveryRegisteredFunctionSurvivesBadArguments)
{
	SSweepDirectory scratch;
	ASSERT_FALSE(scratch.Path.empty());

	// A mesh node with a material (id 1), so that the material and mesh
	// paths are reached past their node checks, and a node that is gone.
	Ref<scene::SMesh> mesh = Ref<scene::SMesh>::adopt(new scene::SMesh());
	Ref<scene::SMeshBuffer> buffer = Ref<scene::SMeshBuffer>::adopt(new scene::SMeshBuffer());
	mesh->addMeshBuffer(buffer.get());
	Manager->addMeshSceneNode(mesh.get(), nullptr, 1);
	scene::ISceneNode* doomed = Manager->addEmptySceneNode(nullptr, 2);
	ASSERT_TRUE(Engine->executeCode("var sweepNode = testNode(1); var sweepDeletedNode = testNode(2);"));
	doomed->remove();
	ASSERT_TRUE(Engine->executeCode(SweepPrelude));
	Engine->setTimeBudget(20000);

	const std::vector<std::string> names = Engine->getRegisteredFunctionNames();
	ASSERT_GE(names.size(), 21u);
	// The test's own natives keep what they are given.
	const std::set<std::string> skipped = {"testArgs", "testReturn", "testRunScript", "testNode", "testNodeValid",
		"testNodeName", "testKeep", "testKeepTwice", "testScribble"};
	u32 calls = 0;
	sweepFunctions(
		names, skipped,
		[&](const std::string& call) {
			logs().Lines.clear();
			Engine->executeCode(call.c_str(), "sweep.js");
			scratch.restore();
			++calls;
		},
		[&](const std::string& call) {
			if (!call.empty())
			{
				EXPECT_FALSE(Engine->wasLastRunStopped()) << call << allLogs();
				return;
			}
			// After each function: a plain script still runs.
			logs().Lines.clear();
			expectTrue("[1, 2, 3].map(function (x) { return x * 2; }).join() === '2,4,6'");
			EXPECT_TRUE(logs().Lines.empty()) << allLogs();
		});
	EXPECT_GT(calls, 20u * 400u);
	// The scene is still whole.
	expectTrue("vntGetSceneNodeFromId(1) !== undefined && vntGetSceneNodeType(sweepNode) === 'mesh'");
}
