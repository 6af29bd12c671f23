// The engine's node functions on a small scene: finding nodes by name and id,
// reading and writing their properties, walking children and removing nodes,
// with the messages for wrong counts, invalid nodes and bad indices.
#include <cstdio>
#include <string>

#include "ScriptEngineTestSupport.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "engine/scene/ISceneNodeAnimator.h"

using namespace orv;
using namespace scripttest;

namespace
{
//! root -> top (1) -> first (2) -> twin (4)
//!                 -> twin (3)
//!      -> other (5)
//! Counts its restarts; its type id says whether it is a collision response.
class CRestartCounter : public scene::ISceneNodeAnimator
{
public:
	explicit CRestartCounter(s32 type) : Type(type) {}
	void animate(scene::ISceneNode*, u32) override {}
	scene::ISceneNodeAnimator* clone(scene::ISceneNode*, scene::ISceneManager*) override { return nullptr; }
	s32 typeId() const override { return Type; }
	void restart() override { ++Restarts; }

	s32 Type;
	int Restarts = 0;
};

//! A node that runs a script reading another node's property while it
//! writes its attributes and again before it reads them back, so that a
//! property call on it has another one nested inside.
class CNestingNode : public scene::ISceneNode
{
public:
	CNestingNode(scene::ISceneManager* manager, s32 id, script::IScriptEngine* engine)
		: ISceneNode(manager->getRoot(), manager, id), Engine(engine)
	{
	}
	void render() override {}
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const override
	{
		ISceneNode::writeAttributes(out, options);
		Engine->executeCode("var nestedWrite = vntGetSceneNodeProperty(vntGetSceneNodeFromId(5), 'Name');");
	}
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) override
	{
		Engine->executeCode("var nestedRead = vntGetSceneNodeProperty(vntGetSceneNodeFromId(5), 'Id');");
		ISceneNode::readAttributes(in, options);
	}

private:
	script::IScriptEngine* Engine;
	core::aabbox3df Box;
};

class ScriptNodeTest : public ScriptSceneTest
{
protected:
	void SetUp() override
	{
		ScriptSceneTest::SetUp();
		Top = add(nullptr, 1, "top");
		First = add(Top, 2, "first");
		add(First, 4, "twin");
		add(Top, 3, "twin");
		add(nullptr, 5, "other");
	}
	scene::ISceneNode* add(scene::ISceneNode* parent, s32 id, const char* name)
	{
		scene::ISceneNode* node = Manager->addEmptySceneNode(parent, id);
		node->setName(name);
		return node;
	}

	//! Runs the code (which must not fail) and returns the log lines it left.
	std::string run(const std::string& code)
	{
		logs().Lines.clear();
		EXPECT_TRUE(Engine->executeCode(code.c_str())) << allLogs();
		return allLogs();
	}

	scene::ISceneNode* Top = nullptr;
	scene::ISceneNode* First = nullptr;
};

} // namespace

TEST_F(ScriptNodeTest, FindingNodes)
{
	const SCallCase cases[] = {
		// Depth-first from the root: the twin below "first" comes before the
		// one that is a later child of "top".
		{"vntGetSceneNodeFromName('twin')", "vntGetSceneNodeProperty(r, 'Id') === 4", ""},
		{"vntGetSceneNodeFromName('top', 'extra')", "vntGetSceneNodeProperty(r, 'Id') === 1", ""},
		{"vntGetSceneNodeFromName('TOP')", "r === undefined", ""},
		{"vntGetSceneNodeFromName()", "r === undefined", ""},
		{"vntGetSceneNodeFromId(3)", "vntGetSceneNodeProperty(r, 'Name') === 'twin'", ""},
		{"vntGetSceneNodeFromId('5')", "vntGetSceneNodeProperty(r, 'Name') === 'other'", ""},
		{"vntGetSceneNodeFromId(5.9)", "vntGetSceneNodeProperty(r, 'Name') === 'other'", ""},
		{"vntGetSceneNodeFromId(99)", "r === undefined", ""},
		{"vntGetSceneNodeFromId()", "r === undefined", ""},
		{"vntGetRootSceneNode()", "vntGetSceneNodeChildCount(r) === 2", ""},
		{"vntGetSceneNodeChildCount(vntGetSceneNodeFromId(1))", "r === 2", ""},
		{"vntGetSceneNodeChildCount(vntGetSceneNodeFromId(4))", "r === 0", ""},
		{"vntGetSceneNodeChildCount()", "r === 0", "[Could not get child count, wrong amount of parameters.]"},
		{"vntGetSceneNodeChildCount(7)", "r === 0", "[Could not get child count, provided scene node is invalid.]"},
		{"vntGetChildSceneNode(vntGetSceneNodeFromId(1), 1)", "vntGetSceneNodeProperty(r, 'Id') === 3", ""},
		{"vntGetChildSceneNode(vntGetSceneNodeFromId(1), 2)", "r === undefined",
			"[Could not get child, provided index is invalid.]"},
		{"vntGetChildSceneNode(vntGetSceneNodeFromId(1), -1)", "r === undefined",
			"[Could not get child, provided index is invalid.]"},
		{"vntGetChildSceneNode(vntGetSceneNodeFromId(1))", "r === undefined",
			"[Could not get child, wrong amount of parameters.]"},
		{"vntGetChildSceneNode(null, 0)", "r === undefined", "[Could not get child, provided scene node is invalid.]"},
		{"vntGetChildSceneNode({x: 1}, 0)", "r === undefined", "[Could not get child, provided scene node is invalid.]"},
	};
	expectCalls(cases);
}

TEST_F(ScriptNodeTest, ReadingAndWritingProperties)
{
	const SCallCase cases[] = {
		{"vntGetSceneNodeProperty(vntGetSceneNodeFromId(2), 'Name')", "r === 'first'", ""},
		{"vntGetSceneNodeProperty(vntGetSceneNodeFromId(2), 'Id')", "r === 2", ""},
		{"vntGetSceneNodeProperty(vntGetSceneNodeFromId(2), 'Visible')", "r === true", ""},
		{"vntGetSceneNodeProperty(vntGetSceneNodeFromId(2), 'Position')",
			"r instanceof vector3d && r.x === 0 && r.y === 0 && r.z === 0", ""},
		{"vntGetSceneNodeProperty(vntGetSceneNodeFromId(2), 'AutomaticCulling')", "typeof r === 'string'", ""},
		{"vntGetSceneNodeProperty(vntGetSceneNodeFromId(2), 'Nope')", "r === false", "[Property does not exist: Nope]"},
		{"vntGetSceneNodeProperty(vntGetSceneNodeFromId(2))", "r === false",
			"[Could get property, wrong amount of parameters.]"},
		{"vntGetSceneNodeProperty(vntGetSceneNodeFromId(2), 'Name', 1)", "r === false",
			"[Could get property, wrong amount of parameters.]"},
		{"vntGetSceneNodeProperty(undefined, 'Name')", "r === false",
			"[Could not get property, provided scene node is invalid.]"},
		{"vntSetSceneNodeProperty(vntGetSceneNodeFromId(2), 'Position', 1, 2, 3)", "r === undefined", ""},
		{"vntSetSceneNodeProperty(vntGetSceneNodeFromId(2), 'Nope', 1)", "r === undefined",
			"[Property does not exist: Nope]"},
		{"vntSetSceneNodeProperty(vntGetSceneNodeFromId(2), 'Name')", "r === undefined",
			"[Could not set property, wrong amount of parameters.]"},
		{"vntSetSceneNodeProperty(vntGetSceneNodeFromId(2), 'Name', 1, 2)", "r === undefined",
			"[Could not set property, wrong amount of parameters.]"},
		{"vntSetSceneNodeProperty('first', 'Name', 'x')", "r === undefined",
			"[Could not set property, provided scene node is invalid.]"},
	};
	expectCalls(cases);

	// Five numbers and a vector object move the node to the same place; a
	// value for any other property is read as that property's text.
	run("var n = vntGetSceneNodeFromId(2); vntSetSceneNodeProperty(n, 'Position', 1, 2, 3);");
	EXPECT_EQ(First->getPosition(), core::vector3df(1, 2, 3));
	run("vntSetSceneNodeProperty(vntGetSceneNodeFromId(2), 'Position', new vector3d(-4, 5.5, 6));");
	EXPECT_EQ(First->getPosition(), core::vector3df(-4, 5.5f, 6));
	run("vntSetSceneNodeProperty(vntGetSceneNodeFromId(2), 'Visible', false);"
		"vntSetSceneNodeProperty(vntGetSceneNodeFromId(2), 'Name', 42);"
		"vntSetSceneNodeProperty(vntGetSceneNodeFromName(42), 'Id', '7');");
	EXPECT_FALSE(First->isVisible());
	EXPECT_STREQ(First->getName(), "42");
	EXPECT_EQ(First->getId(), 7);
	// Flags and integers of their own kind, and the texts of other kinds.
	run("var n = vntGetSceneNodeFromId(7); vntSetSceneNodeProperty(n, 'Visible', true);"
		"vntSetSceneNodeProperty(n, 'IsDebugObject', 'True'); vntSetSceneNodeProperty(n, 'Id', -12);"
		"vntSetSceneNodeProperty(vntGetSceneNodeFromId(-12), 'DebugDataVisible', 2.75);");
	EXPECT_TRUE(First->isVisible());
	EXPECT_FALSE(First->isDebugObject()) << "only the text 'true' is true";
	EXPECT_EQ(First->getId(), -12);
	EXPECT_EQ(First->getDebugDataVisible(), 2u) << "a number is read as its text";
}

TEST_F(ScriptNodeTest, PropertiesOfNodesOfDifferentTypesInTurn)
{
	// Each node writes its own list of attributes; calls that alternate
	// between them see each node's own list and values.
	scene::ICameraSceneNode* camera =
		Manager->addCameraSceneNode(nullptr, core::vector3df(1, 2, 3), core::vector3df(0, 0, 100), 6);
	camera->setName("eye");
	camera->setFieldOfView(0.5f);
	const SCallCase cases[] = {
		{"vntGetSceneNodeProperty(vntGetSceneNodeFromId(6), 'Fovy')", "r === 0.5", ""},
		{"vntGetSceneNodeProperty(vntGetSceneNodeFromId(2), 'Fovy')", "r === false", "[Property does not exist: Fovy]"},
		{"vntGetSceneNodeProperty(vntGetSceneNodeFromId(6), 'Target')", "r.x === 0 && r.y === 0 && r.z === 100", ""},
		{"vntGetSceneNodeProperty(vntGetSceneNodeFromId(2), 'Name')", "r === 'first'", ""},
		{"vntGetSceneNodeProperty(vntGetSceneNodeFromId(6), 'Name')", "r === 'eye'", ""},
		{"vntGetSceneNodeProperty(vntGetSceneNodeFromId(2), 'Position')", "r.x === 0 && r.y === 0 && r.z === 0", ""},
		{"vntGetSceneNodeProperty(vntGetSceneNodeFromId(6), 'Position')", "r.x === 1 && r.y === 2 && r.z === 3", ""},
		{"vntGetSceneNodeProperty(vntGetSceneNodeFromId(6), 'Binding')", "typeof r === 'boolean'", ""},
	};
	expectCalls(cases);

	run("vntSetSceneNodeProperty(vntGetSceneNodeFromId(6), 'Fovy', '0.75');"
		"vntSetSceneNodeProperty(vntGetSceneNodeFromId(2), 'Name', 'renamed');"
		"vntSetSceneNodeProperty(vntGetSceneNodeFromId(6), 'Position', 4, 5, 6);"
		"vntSetSceneNodeProperty(vntGetSceneNodeFromId(2), 'Visible', false);");
	EXPECT_EQ(camera->getFieldOfView(), 0.75f);
	EXPECT_EQ(camera->getPosition(), core::vector3df(4, 5, 6));
	EXPECT_STREQ(camera->getName(), "eye");
	EXPECT_TRUE(camera->isVisible());
	EXPECT_EQ(camera->getTarget(), core::vector3df(0, 0, 100));
	EXPECT_STREQ(First->getName(), "renamed");
	EXPECT_FALSE(First->isVisible());
	EXPECT_EQ(First->getPosition(), core::vector3df(0, 0, 0));
	EXPECT_EQ(First->getId(), 2);
}

TEST_F(ScriptNodeTest, PropertyCallsNestedInANodesAttributeExchange)
{
	// The nested calls read another node while the outer call's bag is in
	// use: each has its own values, and the outer set reads back exactly
	// what its node wrote with the one property changed.
	CNestingNode* nesting = new CNestingNode(Manager, 9, Engine);
	nesting->setName("nesting");
	nesting->drop();
	expectTrue("vntGetSceneNodeProperty(vntGetSceneNodeFromId(9), 'Name') === 'nesting' && nestedWrite === 'other'");
	run("vntSetSceneNodeProperty(vntGetSceneNodeFromId(9), 'Position', 1, 2, 3);");
	expectTrue("nestedRead === 5");
	EXPECT_EQ(nesting->getPosition(), core::vector3df(1, 2, 3));
	EXPECT_STREQ(nesting->getName(), "nesting");
	EXPECT_EQ(nesting->getId(), 9);
	EXPECT_TRUE(nesting->isVisible());
}

TEST_F(ScriptNodeTest, RemovedNodesGoWhenTheDeletionQueueIsProcessed)
{
	const std::string messages = run("var gone = vntGetSceneNodeFromId(2); vntRemoveSceneNode(gone);"
									 "testArgs(vntGetSceneNodeFromId(2) !== undefined);"
									 "vntRemoveSceneNode(); vntRemoveSceneNode(gone, 1); vntRemoveSceneNode(0);");
	EXPECT_EQ(messages, "[Could not remove node, wrong amount of parameters.]"
						"[Could not remove node, wrong amount of parameters.]"
						"[Could not remove node, provided scene node is invalid.]");
	EXPECT_TRUE(lastArgs()->getAttributeAsBool(0));
	Manager->processDeletionQueue(true);
	expectTrue("vntGetSceneNodeFromId(2) === undefined && vntGetSceneNodeFromId(4) === undefined");
	// The script still holds the removed node: every function refuses it.
	EXPECT_EQ(run("vntGetSceneNodeProperty(gone, 'Name'); vntGetSceneNodeChildCount(gone);"),
		"[Could not get property, provided scene node is invalid.]"
		"[Could not get child count, provided scene node is invalid.]");
}

TEST_F(ScriptNodeTest, PositionWithoutCollisionRestartsOnlyCollisionResponses)
{
	Ref<CRestartCounter> response = Ref<CRestartCounter>::adopt(new CRestartCounter(103));
	Ref<CRestartCounter> other = Ref<CRestartCounter>::adopt(new CRestartCounter(104));
	First->addAnimator(response.get());
	First->addAnimator(other.get());
	EXPECT_EQ(run("vntSetSceneNodePositionWithoutCollision(vntGetSceneNodeFromId(2), 1, '2', 3.5);"), "");
	EXPECT_EQ(First->getPosition(), core::vector3df(1, 2, 3.5f));
	EXPECT_EQ(First->getAbsolutePosition(), core::vector3df(1, 2, 3.5f));
	EXPECT_EQ(response->Restarts, 1);
	EXPECT_EQ(other->Restarts, 0);
	EXPECT_EQ(run("vntSetSceneNodePositionWithoutCollision(vntGetSceneNodeFromId(2), 1, 2);"
				  "vntSetSceneNodePositionWithoutCollision(null, 1, 2, 3);"),
		"[Could not set property, wrong amount of parameters.]"
		"[Could not set property, provided scene node is invalid.]");
	EXPECT_EQ(response->Restarts, 1);
}

TEST_F(ScriptNodeTest, SystemRunsTheCommandAndWaitsForIt)
{
	const std::string marker = std::string(ORV_TEST_BINARY_DIR) + "/script_system_marker";
	std::remove(marker.c_str());
	EXPECT_EQ(run("system('touch " + marker + "'); system(); system('a', 'b');"),
		"[Could not call system(), wrong amount of parameters.]"
		"[Could not call system(), wrong amount of parameters.]");
	// The command has ended when the call returns.
	FILE* f = std::fopen(marker.c_str(), "rb");
	EXPECT_NE(f, nullptr);
	if (f)
		std::fclose(f);
	std::remove(marker.c_str());
}
