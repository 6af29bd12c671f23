// Script-defined behaviours and actions run by the real script engine: the
// classes are JavaScript run into the engine as a document's scripts are,
// the behaviours animate nodes of a scene and take events posted to its
// scene manager. What the scripts see is reported through a test function
// (testLog), so each test checks what arrived in the script: separate
// instances per behaviour, every property kind with its value, mouse and key
// events (none on a camera, none for the middle button), a fresh instance
// for every run of an action, and the errors of broken classes.
//
// SpiderMonkey runs one context per process here: one engine serves every
// test, the script tests' engine on a device with the null driver.
#include <gtest/gtest.h>

#include "actions/CVNActionExtensionScript.h"
#include "actions/VNTestControl.h"
#include "app/PlayerScriptFunctions.h"
#include "behaviors/CKelvAnimatorExtensionScript.h"
#include "content/CKelvCameraSceneNode.h"
#include "content/CKelvMeshSceneNode.h"
#include "behaviors/CameraTestSupport.h"
#include "engine/io/IAttributes.h"
#include "engine/video/IVideoDriver.h"
#include "scripting/ScriptEngineTestSupport.h"
#include "tools/docwriter/KelvBehaviorWriters.h"

using namespace orv;
using namespace orv::scene;
using kelv::SExtensionScriptProperty;

namespace
{
//! What the scripts passed to testLog, in order.
std::vector<std::string> Seen;

s32 testLog(script::IScriptEngine* engine)
{
	io::IAttributes* args = engine->getCallArguments();
	Seen.push_back(args->getAttributeAsString(0));
	args->drop();
	return 0;
}

//! The classes of the tests, written as documents of the authoring tool's
//! time write them (constructor functions and prototypes).
const char* const Classes = R"(
function Counter() { this.frames = 0; }
Counter.prototype.onAnimate = function(node, time) {
	this.frames++;
	testLog(this.Label + " " + this.frames + " " + vntGetSceneNodeProperty(node, "Name") + " " + time);
}

function Probe() {}
Probe.prototype.onAnimate = function(node, time) {
	var v = this.Vector;
	testLog([this.Integer, typeof this.Integer, this.Float, this.Bool, typeof this.Bool, this.Second,
		this.White, v instanceof vector3d, v.x, v.y, v.z, "[" + this.NoTexture + "]", this.Texture,
		typeof this.Node, vntGetSceneNodeProperty(this.Node, "Name"), typeof this.NoNode,
		typeof this.List, this.List].join("|"));
	testLog(this.Text);
}

function Listener() {}
Listener.prototype.onAnimate = function(node, time) {}
Listener.prototype.onMouseEvent = function(code, wheel) { testLog("mouse " + code + " " + wheel); }
Listener.prototype.onKeyEvent = function(key, down) { testLog("key " + key + " " + down); }

function KeysOnly() {}
KeysOnly.prototype.onAnimate = function(node, time) {}
KeysOnly.prototype.onKeyEvent = function(key, down) { testLog("keys only " + key + " " + down); }

function Stepper() { this.count = 0; }
Stepper.prototype.execute = function(node) {
	this.count += this.Step;
	testLog("count " + this.count + " on " + vntGetSceneNodeProperty(node, "Name"));
}

function Silent() {}
)";
} // namespace

struct ScriptExtensionEngineTest : scripttest::ScriptTest
{
	void SetUp() override
	{
		ScriptTest::SetUp();
		static bool registered = false;
		if (!registered)
		{
			ASSERT_TRUE(Engine->registerFunction(testLog, "testLog"));
			// The player's own function, as the player registers it.
			ASSERT_TRUE(Engine->registerFunction(app::registerBehaviorEventReceiver,
				"vntRegisterBehaviorEventReceiver"));
			registered = true;
		}
		Seen.clear();
		Manager = scripttest::device()->getSceneManager();
		Manager->clear();
		Engine->setSceneManager(Manager);
		Control = std::make_unique<kelv::test::CTestControl>(Manager);
		Control->Engine = Engine;
		ASSERT_TRUE(Engine->executeCode(Classes, "classes.js")) << logs();
	}
	void TearDown() override
	{
		Control.reset();
		Manager->clear();
		Manager->getRoot()->setId(-1);
		Engine->setSceneManager(nullptr);
	}

	ISceneNode* addBox(s32 id, const char* name)
	{
		ISceneNode* node = new kelv::CKelvMeshSceneNode(Manager->getRoot(), Manager, id, core::vector3df(0, 0, 0));
		node->setName(name);
		node->drop();
		return node;
	}
	CKelvAnimatorExtensionScript* attach(ISceneNode* node, const char* className)
	{
		auto* b = new CKelvAnimatorExtensionScript(Manager);
		b->setClassName(className);
		node->addAnimator(b);
		b->drop();
		return b;
	}
	static SExtensionScriptProperty* add(kelv::CExtensionScriptProperties& to, s32 kind, const char* name)
	{
		auto* p = new SExtensionScriptProperty();
		p->Kind = kind;
		p->Name = name;
		to.add(p);
		return p;
	}
	void frame(u32 time) { Manager->getRoot()->animateTree(time); }
	std::string logs() const { return allLogs(); }
	static const std::vector<std::string>& seen() { return Seen; }
	static const std::vector<std::string>& logLines() { return scripttest::logs().Lines; }

	ISceneManager* Manager = nullptr;
	std::unique_ptr<kelv::test::CTestControl> Control;
};

TEST_F(ScriptExtensionEngineTest, TwoBehavioursOfOneClassHaveTheirOwnInstances)
{
	CKelvAnimatorExtensionScript* a = attach(addBox(11, "left"), "Counter");
	add(a->getProperties(), kelv::EESP_TEXT, "Label")->Text = "A";
	CKelvAnimatorExtensionScript* b = attach(addBox(12, "right"), "Counter");
	add(b->getProperties(), kelv::EESP_TEXT, "Label")->Text = "B";
	frame(100);
	frame(116);
	EXPECT_EQ(seen(), (std::vector<std::string>{"A 1 left 100", "B 1 right 100", "A 2 left 116", "B 2 right 116"}))
		<< logs();
	EXPECT_GE(a->getInstanceId(), 0);
	EXPECT_EQ(b->getInstanceId(), a->getInstanceId() + 1);
	EXPECT_TRUE(logLines().empty()) << logs();
}

TEST_F(ScriptExtensionEngineTest, EveryPropertyKindArrivesWithItsValue)
{
	video::ITexture* wood = scripttest::device()->getVideoDriver()->addTexture(core::dimension2du(2, 2), "wood.png");
	// As in documents, no node has the id -1 (the engine's own root has).
	Manager->getRoot()->setId(1);
	ISceneNode* target = addBox(44, "target");
	CKelvAnimatorExtensionScript* probe = attach(addBox(12, "probe"), "Probe");
	kelv::CExtensionScriptProperties& p = probe->getProperties();
	add(p, kelv::EESP_INTEGER, "Integer")->Integer = -5;
	add(p, kelv::EESP_FLOAT, "Float")->Float = 2.5f;
	add(p, kelv::EESP_TEXT, "Text")->Text = "say \"hi\"\\nthere";
	add(p, kelv::EESP_BOOL, "Bool")->Integer = 1;
	add(p, kelv::EESP_INTEGER2, "Second")->Integer = 7;
	add(p, kelv::EESP_COLOR, "White")->Integer = static_cast<s32>(0xFFFFFFFFu);
	add(p, kelv::EESP_VECTOR, "Vector")->Vector.set(1, -2.5f, 3);
	add(p, kelv::EESP_TEXTURE, "NoTexture");
	add(p, kelv::EESP_TEXTURE, "Texture")->setTexture(wood);
	add(p, kelv::EESP_SCENE_NODE, "Node")->Integer = target->getId();
	add(p, kelv::EESP_SCENE_NODE, "NoNode")->Integer = -1;
	kelv::SKelvActionRecord quit = kelv::makeKelvActionRecord(kelv::EKAT_QUIT);
	add(p, kelv::EESP_ACTION_LIST, "List")
		->setActionList(kelv::CVNActionHandler::fromRecord(tools::makeActionList({quit}), {}));
	frame(100);
	ASSERT_EQ(seen().size(), 2u) << logs();
	const s32 index = Control->registerActionHandler(p.get(11)->ActionList);
	EXPECT_EQ(seen()[0], "-5|number|2.5|true|boolean|7|-1|true|1|-2.5|3|[]|wood.png|object|target|undefined|number|" +
		std::to_string(index));
	EXPECT_EQ(seen()[1], "say \"hi\"\nthere") << "the quote arrives intact and \\n is a line break";
	EXPECT_TRUE(logLines().empty()) << logs();
}

TEST_F(ScriptExtensionEngineTest, EventsReachTheClassThatAsksForThem)
{
	CKelvAnimatorExtensionScript* listener = attach(addBox(11, "listener"), "Listener");
	CKelvAnimatorExtensionScript* keysOnly = attach(addBox(12, "keys"), "KeysOnly");
	auto* camera = new CKelvCameraSceneNode(Manager->getRoot(), Manager, 13, core::vector3df(0, 0, -10),
		core::vector3df(0, 0, 0));
	camera->drop();
	Manager->setActiveCamera(camera);
	CKelvAnimatorExtensionScript* onCamera = attach(camera, "Listener");
	frame(100);
	EXPECT_TRUE(listener->receivesMouseEvents() && listener->receivesKeyEvents());
	EXPECT_TRUE(!keysOnly->receivesMouseEvents() && keysOnly->receivesKeyEvents());
	EXPECT_TRUE(onCamera->isOnCamera());

	auto mouse = &test::CameraSceneFixture::mouse;
	auto key = &test::CameraSceneFixture::key;
	for (const SEvent& e : {mouse(EMIE_LMOUSE_PRESSED_DOWN, 0), mouse(EMIE_MMOUSE_PRESSED_DOWN, 0),
			 mouse(EMIE_MMOUSE_LEFT_UP, 0), mouse(EMIE_RMOUSE_LEFT_UP, 0), mouse(EMIE_MOUSE_WHEEL, -2),
			 key(65, true), key(65, false)})
		EXPECT_FALSE(Manager->postUserEvent(e));
	EXPECT_EQ(seen(), (std::vector<std::string>{"mouse 3 0", "mouse 4 0", "mouse 1 -2", "key 65 true",
		"keys only 65 true", "key 65 false", "keys only 65 false"}))
		<< "the middle button and the camera's behaviour stay out; " << logs();
	EXPECT_TRUE(logLines().empty()) << logs();
}

TEST_F(ScriptExtensionEngineTest, EveryRunOfAnActionMakesAFreshInstance)
{
	ISceneNode* box = addBox(21, "box");
	kelv::CVNActionExtensionScript action;
	action.setClassName("Stepper");
	add(action.getProperties(), kelv::EESP_INTEGER, "Step")->Integer = 3;
	action.execute(box, Manager);
	action.execute(box, Manager);
	EXPECT_EQ(seen(), (std::vector<std::string>{"count 3 on box", "count 3 on box"})) << logs();
	ASSERT_TRUE(Engine->executeCode("testLog('' + (_vntScriptTmp instanceof Stepper) + ' ' + _vntScriptTmp.count);"));
	EXPECT_EQ(seen().back(), "true 3") << "the last instance stays in _vntScriptTmp";
}

TEST_F(ScriptExtensionEngineTest, BrokenClassesReportErrorsAndTheRestRunsOn)
{
	attach(addBox(11, "silent"), "Silent");
	attach(addBox(12, "nobody"), "NoSuchClass");
	CKelvAnimatorExtensionScript* counter = attach(addBox(13, "counter"), "Counter");
	add(counter->getProperties(), kelv::EESP_TEXT, "Label")->Text = "C";
	frame(100);
	EXPECT_EQ(seen(), std::vector<std::string>{"C 1 counter 100"}) << logs();
	// A class without onAnimate reports under its name; a class that does
	// not exist fails to construct (the error names the default file) and
	// then has no instance to call.
	bool silentReported = false;
	bool constructionReported = false;
	bool missingReported = false;
	for (const std::string& line : logLines())
	{
		silentReported |= line.rfind("Silent:1:", 0) == 0;
		constructionReported |= line.rfind("script:1:", 0) == 0 && line.find("NoSuchClass") != std::string::npos;
		missingReported |= line.rfind("NoSuchClass:1:", 0) == 0;
	}
	EXPECT_TRUE(silentReported) << logs();
	EXPECT_TRUE(constructionReported) << logs();
	EXPECT_TRUE(missingReported) << logs();
}
