// Script-defined behaviours and actions against a script engine that only
// records: the exact script texts they generate (first frame, every frame,
// events, action runs) with their file names and the current script
// behaviour while they run, the value text of every property kind, the
// camera and editor rules, clones, node ids re-pointed, the authoring
// attributes, and their records read from documents, whole or damaged.
#include <gtest/gtest.h>

#include <algorithm>

#include "actions/CVNActionExtensionScript.h"
#include "actions/VNTestControl.h"
#include "behaviors/CKelvAnimatorExtensionScript.h"
#include "behaviors/CKelvBehaviorFactory.h"
#include "behaviors/CameraTestSupport.h"
#include "behaviors/RecordingScriptEngine.h"
#include "content/CKelvMeshSceneNode.h"
#include "actions/CVNActionMakeSceneNodeInvisible.h"
#include "document/CKelvDeserializer.h"
#include "document/KelvTestDocuments.h"
#include "engine/core/CLogCapture.h"
#include "engine/io/CAttributes.h"
#include "engine/video/ITexture.h"
#include "tools/docwriter/KelvBehaviorWriters.h"

using namespace orv;
using namespace orv::scene;
using namespace orv::scene::test;
using kelv::SExtensionScriptProperty;
using script::test::RecordingScriptEngine;

namespace
{
// A heap property with only kind and name set. The properties collection it is added to keeps it;
// these tests never free it themselves.
SExtensionScriptProperty* property(s32 kind, const char* name)
{
	auto* p = new SExtensionScriptProperty();
	p->Kind = kind;
	p->Name = name;
	return p;
}

//! A list holding one action that targets the node.
kelv::CVNActionHandler* listTargeting(s32 type, s32 nodeId)
{
	// Only a visibility action gets the node id as its target; for other types the id is unused.
	// The caller owns the returned list.
	kelv::SKelvActionRecord action = kelv::makeKelvActionRecord(type);
	if (type == kelv::EKAT_VISIBILITY)
		action.as<kelv::SKelvVisibilityAction>().Target = {nodeId, false};
	return kelv::CVNActionHandler::fromRecord(tools::makeActionList({action}), kelv::SVNActionContext());
}

// The three setup scripts expected on the first frame of instance 0. They create the shared cache
// and the instance, assign the properties inside a try, and register for mouse and key events
// depending on whether the class defines the handlers.
const char* const FirstFrameInstance0[] = {
	"if (typeof _vntScriptCache == 'undefined') _vntScriptCache = new Array(); _vntScriptCache[0] = new Spinner();",
	"try {_vntScriptCache[0].Speed = 2.000000; } catch(e) {}",
	"try { vntRegisterBehaviorEventReceiver(typeof _vntScriptCache[0].onMouseEvent != 'undefined', typeof "
	"_vntScriptCache[0].onKeyEvent != 'undefined'); } catch(e) {}",
};
} // namespace

// A control whose script engine only records each run, plus a mesh node with id 7 owned by the
// scene root.
struct ScriptBehaviorFixture : CameraSceneFixture
{
	ScriptBehaviorFixture() : Control(Manager), Engine(new RecordingScriptEngine())
	{
		// The control runs scripts through this engine; tests that set it to null check what
		// happens without one.
		Control.Engine = Engine;
		Box = new kelv::CKelvMeshSceneNode(Manager->getRoot(), Manager, 7, core::vector3df(0, 0, 0));
		Box->drop();
	}
	// The fixture holds the engine's creation reference and drops it here.
	~ScriptBehaviorFixture() override { Engine->drop(); }

	//! A behaviour of class Spinner with a float property Speed of 2 on the node.
	CKelvAnimatorExtensionScript* spinner(ISceneNode* node)
	{
		// The class name and one property are set before attaching, so the first frame already has
		// what its setup scripts need.
		auto* b = new CKelvAnimatorExtensionScript(Manager);
		b->setClassName("Spinner");
		SExtensionScriptProperty* speed = property(kelv::EESP_FLOAT, "Speed");
		speed->Float = 2.0f;
		b->getProperties().add(speed);
		return attach(node, b);
	}

	kelv::test::CTestControl Control;
	RecordingScriptEngine* Engine;
	ISceneNode* Box;
};

TEST_F(ScriptBehaviorFixture, TheFirstFrameMakesTheInstanceAndEveryFrameCallsOnAnimate)
{
	CKelvAnimatorExtensionScript* b = spinner(Box);
	frame(1000);
	frame(1016);
	// Two frames give five runs. The first frame runs the three setup scripts, and each frame, the
	// first included, runs one onAnimate call with the node's id and the frame time.
	ASSERT_EQ(Engine->Runs.size(), 5u);
	for (u32 i = 0; i < 3; ++i)
	{
		EXPECT_EQ(Engine->Runs[i].Code, FirstFrameInstance0[i]);
		EXPECT_EQ(Engine->Runs[i].FileName, "script");
	}
	EXPECT_EQ(Engine->Runs[3].Code, "_vntScriptCache[0].onAnimate(vntGetSceneNodeFromId(7), 1000);");
	EXPECT_EQ(Engine->Runs[4].Code, "_vntScriptCache[0].onAnimate(vntGetSceneNodeFromId(7), 1016);");
	// Setup runs use the file name "script", while calls into the instance use the class name, so
	// script errors name the class.
	EXPECT_EQ(Engine->Runs[4].FileName, "Spinner") << "errors in the class name the class";
	// Every run, setup included, sees this behaviour as current, and the control holds none once
	// the frame is over.
	for (const RecordingScriptEngine::SRun& run : Engine->Runs)
		EXPECT_EQ(run.Current, b) << run.Code;
	EXPECT_EQ(Control.getCurrentScriptBehaviour(), nullptr) << "cleared after each frame";
	EXPECT_EQ(b->getInstanceId(), 0);
	// By default the recording engine answers the register call in a way that turns both event
	// kinds on.
	EXPECT_TRUE(b->receivesMouseEvents());
	EXPECT_TRUE(b->receivesKeyEvents());
}

// Instance numbers follow the order of first frames, not node ids. Box's behaviour gets 0 and the
// behaviour on the node with id -5 gets 1; the negative id goes into the call text unchanged.
TEST_F(ScriptBehaviorFixture, TwoBehavioursGetInstancesInTheOrderOfTheirFirstFrames)
{
	ISceneNode* other = new kelv::CKelvMeshSceneNode(Manager->getRoot(), Manager, -5, core::vector3df(0, 0, 0));
	other->drop();
	CKelvAnimatorExtensionScript* first = spinner(Box);
	CKelvAnimatorExtensionScript* second = spinner(other);
	frame(1000);
	EXPECT_EQ(first->getInstanceId(), 0);
	EXPECT_EQ(second->getInstanceId(), 1);
	EXPECT_EQ(Engine->Runs.back().Code, "_vntScriptCache[1].onAnimate(vntGetSceneNodeFromId(-5), 1000);");
}

TEST_F(ScriptBehaviorFixture, NothingRunsInTheEditorWithoutClassControlOrEngine)
{
	CKelvAnimatorExtensionScript* b = spinner(Box);
	// In the editor nothing runs. The flag is cleared again so the next checks test only their own
	// condition.
	Manager->getParameters()->setAttribute("ORV_Editor", true);
	frame(1000);
	EXPECT_TRUE(Engine->Runs.empty());
	Manager->getParameters()->setAttribute("ORV_Editor", false);

	// An empty class name is enough to skip the frame; the name is restored before the engine
	// check.
	b->setClassName("");
	frame(1010);
	EXPECT_TRUE(Engine->Runs.empty());
	b->setClassName("Spinner");

	// With no engine no instance is made, so the id stays -1. The history still shows the
	// behaviour being made current and then cleared.
	Control.Engine = nullptr;
	frame(1020);
	EXPECT_EQ(b->getInstanceId(), -1);
	EXPECT_EQ(Control.History, (std::vector<const ISceneNodeAnimator*>{b, nullptr}))
		<< "without an engine the behaviour is still made current, then cleared";
}

TEST_F(ScriptBehaviorFixture, EventsBecomeCallsOfTheInstance)
{
	CKelvAnimatorExtensionScript* b = spinner(Box);
	// Each supported event becomes one handler call on the instance; middle-button events map to
	// nothing. The moved event's 2.0 is not passed on, while the wheel's -1.5 is, printed with six
	// decimals.
	const struct
	{
		SEvent Event;
		const char* Call;
	} cases[] = {
		{mouse(EMIE_LMOUSE_PRESSED_DOWN), "_vntScriptCache[0].onMouseEvent(3,0.000000);"},
		{mouse(EMIE_RMOUSE_PRESSED_DOWN), "_vntScriptCache[0].onMouseEvent(5,0.000000);"},
		{mouse(EMIE_LMOUSE_LEFT_UP), "_vntScriptCache[0].onMouseEvent(2,0.000000);"},
		{mouse(EMIE_RMOUSE_LEFT_UP), "_vntScriptCache[0].onMouseEvent(4,0.000000);"},
		{mouse(EMIE_MOUSE_MOVED, 2.0f), "_vntScriptCache[0].onMouseEvent(0,0.000000);"},
		{mouse(EMIE_MOUSE_WHEEL, -1.5f), "_vntScriptCache[0].onMouseEvent(1,-1.500000);"},
		{mouse(EMIE_MMOUSE_PRESSED_DOWN), nullptr},
		{mouse(EMIE_MMOUSE_LEFT_UP), nullptr},
		{key(65, true), "_vntScriptCache[0].onKeyEvent(65, true);"},
		{key(32, false), "_vntScriptCache[0].onKeyEvent(32, false);"},
	};
	// Before the first frame there is no instance to call.
	EXPECT_FALSE(Manager->postUserEvent(cases[0].Event));
	// Before the first frame there is no instance, so nothing runs, whether the event is posted
	// through the manager or sent straight to the behaviour.
	EXPECT_FALSE(b->OnEvent(cases[0].Event));
	EXPECT_TRUE(Engine->Runs.empty());

	frame(1000);
	for (const auto& c : cases)
	{
		Engine->Runs.clear();
		// The manager reports every event as not consumed, so other receivers still get it.
		EXPECT_FALSE(Manager->postUserEvent(c.Event)) << "events are never consumed";
		if (!c.Call)
		{
			// The streamed message is built only when the check fails, so the first run is read
			// there only when one exists.
			EXPECT_TRUE(Engine->Runs.empty()) << Engine->Runs[0].Code;
			continue;
		}
		ASSERT_EQ(Engine->Runs.size(), 1u) << c.Call;
		EXPECT_EQ(Engine->Runs[0].Code, c.Call);
		EXPECT_EQ(Engine->Runs[0].FileName, "Spinner");
		EXPECT_EQ(Engine->Runs[0].Current, b);
		EXPECT_EQ(Control.getCurrentScriptBehaviour(), nullptr);
	}

	// The class takes only key events now.
	b->setEventReceiving(false, true);
	// With mouse reception off and key reception on, only the key event reaches the script.
	Engine->Runs.clear();
	Manager->postUserEvent(mouse(EMIE_LMOUSE_PRESSED_DOWN));
	Manager->postUserEvent(key(13, true));
	EXPECT_EQ(Engine->codes(), std::vector<std::string>{"_vntScriptCache[0].onKeyEvent(13, true);"});
}

// The recording engine passes a single argument to the register function. With fewer than two,
// registration is ignored and the behaviour receives no events.
TEST_F(ScriptBehaviorFixture, TheRegisterFunctionNeedsTwoArgumentsAndACurrentScriptBehaviour)
{
	CKelvAnimatorExtensionScript* b = spinner(Box);
	Engine->RegisterArguments = {true};
	frame(1000);
	EXPECT_FALSE(b->receivesMouseEvents());
	Engine->Runs.clear();
	Manager->postUserEvent(key(65, true));
	EXPECT_TRUE(Engine->Runs.empty()) << "not registered for events";
}

// On a camera node the behaviour still stores the switches from registration but forwards no
// event.
TEST_F(ScriptBehaviorFixture, ABehaviourOnADocumentCameraReceivesNoEvents)
{
	CKelvCameraSceneNode* camera = addCamera({0, 0, -50}, {0, 0, 0});
	CKelvAnimatorExtensionScript* b = spinner(camera);
	frame(1000);
	EXPECT_TRUE(b->isOnCamera());
	EXPECT_TRUE(b->receivesKeyEvents()) << "the switches are stored all the same";
	Engine->Runs.clear();
	Manager->postUserEvent(key(65, true));
	Manager->postUserEvent(mouse(EMIE_LMOUSE_PRESSED_DOWN));
	EXPECT_TRUE(Engine->Runs.empty());
}

// Each row sets one property of a kind and checks its script text. Integers are signed, floats
// have six decimals, text is quoted with its quotes escaped, and vectors become constructor calls.
// Textures appear by name, nodes by id lookup and action lists by index.
TEST(ScriptProperties, EveryKindHasItsScriptText)
{
	kelv::test::CTestControl control;
	RecordingDriver* driver = new RecordingDriver();
	video::ITexture* wood = driver->addTexture(core::dimension2du(2, 2), "wood.png");
	kelv::CVNActionHandler* list = listTargeting(kelv::EKAT_QUIT, -1);
	kelv::CVNActionHandler* list2 = listTargeting(kelv::EKAT_QUIT, -1);

	struct SCase
	{
		s32 Kind;
		std::function<void(SExtensionScriptProperty&)> Set;
		const char* Text;
	};
	// 1e20f prints as the exact value of the nearest float. The all-ones colour prints as -1
	// because the colour is read as a signed integer. An unset text or texture prints as an empty
	// quoted string.
	const SCase cases[] = {
		{0, [](auto& p) { p.Integer = -5; }, "-5"},
		{4, [](auto& p) { p.Integer = 2147483647; }, "2147483647"},
		{1, [](auto& p) { p.Float = 2.0f; }, "2.000000"},
		{1, [](auto& p) { p.Float = -0.125f; }, "-0.125000"},
		{1, [](auto& p) { p.Float = 1e20f; }, "100000002004087734272.000000"},
		{2, [](auto& p) { p.Text = "say \"hi\"\\n"; }, "\"say \\\"hi\\\"\\n\""},
		{2, [](auto&) {}, "\"\""},
		{3, [](auto& p) { p.Integer = 1; }, "true"},
		{3, [](auto& p) { p.Integer = 0; }, "false"},
		{5, [](auto& p) { p.Integer = static_cast<s32>(0xFFFFFFFFu); }, "-1"},
		{5, [](auto& p) { p.Integer = 0x00FF8000; }, "16744448"},
		{6, [](auto& p) { p.Vector.set(1, 2.5f, -3); }, "new vector3d(1.000000, 2.500000, -3.000000)"},
		{7, [](auto&) {}, "\"\""},
		{7, [&](auto& p) { p.setTexture(wood); }, "\"wood.png\""},
		{8, [](auto& p) { p.Integer = 12; }, "vntGetSceneNodeFromId(12)"},
		{8, [](auto& p) { p.Integer = -1; }, "vntGetSceneNodeFromId(-1)"},
		{9, [&](auto& p) { p.setActionList(list->clone()); }, "0"},
		{9, [&](auto& p) { p.setActionList(list2->clone()); }, "1"},
		{9, [](auto&) {}, "-1"},
	};
	// A fresh property per case, so no value carries over between rows.
	for (const SCase& c : cases)
	{
		SExtensionScriptProperty p;
		p.Kind = c.Kind;
		c.Set(p);
		EXPECT_EQ(kelv::makeExtensionScriptValueText(p), c.Text) << "kind " << c.Kind;
	}

	// A list registered once keeps its index; without a control interface
	// a list has none.
	SExtensionScriptProperty withList;
	// The grab gives the property its own reference, since list is still dropped at the end.
	withList.Kind = kelv::EESP_ACTION_LIST;
	list->grab();
	withList.setActionList(list);
	// This is the third list numbered by this control, so it gets 2, and asking again returns the
	// same number rather than registering it twice.
	EXPECT_EQ(kelv::makeExtensionScriptValueText(withList), "2");
	EXPECT_EQ(kelv::makeExtensionScriptValueText(withList), "2");
	{
		// Clearing the current edit services leaves nothing to number lists, so the same property
		// now prints -1.
		kelv::COrvEditServices::setCurrent(nullptr);
		EXPECT_EQ(kelv::makeExtensionScriptValueText(withList), "-1");
	}

	kelv::CExtensionScriptProperties all;
	SExtensionScriptProperty* speed = property(kelv::EESP_FLOAT, "Speed");
	speed->Float = 2.0f;
	all.add(speed);
	SExtensionScriptProperty* label = property(kelv::EESP_TEXT, "Label");
	label->Text = "a";
	all.add(label);
	// Assignments follow the order the properties were added, each prefixed name and value ending
	// in "; ". An empty collection gives an empty string.
	EXPECT_EQ(all.makeAssignments("_vntScriptCache[0]."),
		"_vntScriptCache[0].Speed = 2.000000; _vntScriptCache[0].Label = \"a\"; ");
	EXPECT_EQ(kelv::CExtensionScriptProperties().makeAssignments("x."), "");
	list->drop();
	list2->drop();
	driver->drop();
}

// A clone keeps the class name and properties but none of the run state: no instance, no event
// switches, not on a camera.
TEST_F(ScriptBehaviorFixture, ClonesCopyThePropertiesAndStartWithoutInstance)
{
	CKelvAnimatorExtensionScript* b = spinner(Box);
	video::ITexture* wood = Driver->addTexture(core::dimension2du(2, 2), "wood.png");
	SExtensionScriptProperty* texture = property(kelv::EESP_TEXTURE, "Skin");
	texture->setTexture(wood);
	b->getProperties().add(texture);
	SExtensionScriptProperty* target = property(kelv::EESP_SCENE_NODE, "Target");
	target->Integer = 7;
	b->getProperties().add(target);
	SExtensionScriptProperty* onHit = property(kelv::EESP_ACTION_LIST, "OnHit");
	onHit->setActionList(listTargeting(kelv::EKAT_VISIBILITY, 7));
	b->getProperties().add(onHit);
	frame(1000);

	// Textures are shared, not copied: the clone points at the same texture and takes one more
	// reference.
	const s32 referencesBefore = wood->getReferenceCount();
	ISceneNodeAnimator* copy = b->clone(Box, Manager);
	auto* c = static_cast<CKelvAnimatorExtensionScript*>(copy);
	EXPECT_EQ(c->getClassName(), "Spinner");
	EXPECT_EQ(c->getInstanceId(), -1);
	EXPECT_FALSE(c->receivesMouseEvents() || c->receivesKeyEvents() || c->isOnCamera());
	ASSERT_EQ(c->getProperties().size(), 4u);
	// Only the first three are compared by text. An action list's text is its registration number,
	// and the clone's list is a different object.
	for (u32 i = 0; i < 3; ++i)
		EXPECT_EQ(kelv::makeExtensionScriptValueText(*c->getProperties().get(i)),
			kelv::makeExtensionScriptValueText(*b->getProperties().get(i)));
	EXPECT_EQ(c->getProperties().get(1)->Texture, wood);
	EXPECT_EQ(wood->getReferenceCount(), referencesBefore + 1);
	EXPECT_NE(c->getProperties().get(3)->ActionList, onHit->ActionList) << "lists are cloned";

	// Re-pointing a clone leaves the original alone.
	c->replaceSceneNodeId(7, 70);
	// Re-pointing changes only the clone's node property; the original still targets 7.
	EXPECT_EQ(c->getProperties().get(2)->Integer, 70);
	EXPECT_EQ(target->Integer, 7);
	// The clone's list still holds its visibility action. The original finds the action in its own
	// list, and finds none of a type it lacks.
	auto* hide = static_cast<kelv::IVNAction*>(c->findActionOfType(kelv::EKAT_VISIBILITY));
	ASSERT_NE(hide, nullptr);
	EXPECT_EQ(b->findActionOfType(kelv::EKAT_VISIBILITY), onHit->ActionList->getAction(0));
	EXPECT_EQ(b->findActionOfType(kelv::EKAT_QUIT), nullptr);
	copy->drop();
}

// One property of each kind, named after its kind. Writing gives one attribute per property, ten
// in all.
TEST_F(ScriptBehaviorFixture, AttributesGoByPositionAndNodesByName)
{
	auto* b = new CKelvAnimatorExtensionScript(Manager);
	Ref<ISceneNodeAnimator> keep = Ref<ISceneNodeAnimator>::adopt(b);
	Box->setName("Box");
	for (s32 kind = 0; kind <= kelv::KELV_SCRIPT_PROPERTY_KIND_MAX; ++kind)
		b->getProperties().add(property(kind, ("p" + std::to_string(kind)).c_str()));
	kelv::CExtensionScriptProperties& p = b->getProperties();
	p.get(0)->Integer = 3;
	p.get(1)->Float = 0.5f;
	p.get(2)->Text = "t";
	p.get(3)->Integer = 1;
	p.get(5)->Integer = static_cast<s32>(0xFF102030u);
	p.get(6)->Vector.set(1, 2, 3);
	p.get(8)->Integer = 7;

	Ref<io::CAttributes> bag = Ref<io::CAttributes>::adopt(new io::CAttributes());
	b->writeAttributes(bag.get());
	ASSERT_EQ(bag->getAttributeCount(), 10u);
	EXPECT_STREQ(bag->getAttributeName(0), "p0");
	// The node property becomes an enumeration showing the node's name, and the action list
	// becomes a reference-counted pointer.
	EXPECT_EQ(bag->getAttributeType(8), io::EAT_ENUM);
	EXPECT_STREQ(bag->getAttributeAsEnumeration(8), "Box");
	EXPECT_EQ(bag->getAttributeType(9), io::EAT_REFCOUNTED_USER_POINTER);

	// Attributes are read by position whatever their names.
	bag->setAttribute(0, 9);
	// The bag is changed by index, and reading back assigns each value to the property at the same
	// position.
	bag->setAttribute(1, 1.5f);
	bag->setAttribute(2, "u");
	bag->setAttribute(3, false);
	bag->setAttribute(5, video::SColor(0xFFFFFFFF));
	bag->setAttribute(6, core::vector3df(4, 5, 6));
	kelv::CVNActionHandler* list = listTargeting(kelv::EKAT_QUIT, -1);
	bag->setRefCountedUserPointer(9, list);
	list->drop();
	b->readAttributes(bag.get());
	EXPECT_EQ(p.get(0)->Integer, 9);
	EXPECT_EQ(p.get(1)->Float, 1.5f);
	EXPECT_EQ(p.get(2)->Text, "u");
	// false reads as 0, and white reads as -1, its bits taken as a signed integer.
	EXPECT_EQ(p.get(3)->Integer, 0);
	EXPECT_EQ(p.get(5)->Integer, -1);
	EXPECT_EQ(p.get(6)->Vector, core::vector3df(4, 5, 6));
	// The node attribute still reads "Box", the current node's name, so the id stays 7.
	EXPECT_EQ(p.get(8)->Integer, 7) << "the node's name keeps its id";
	// The property now points at the list. The local drop above leaves the bag and the property
	// holding it.
	EXPECT_EQ(p.get(9)->ActionList, list);

	// The node choice: ids from 10 up, nothing for small or negative
	// numbers and the empty entry, the current id for names.
	const struct
	{
		const char* Text;
		s32 Id;
	} choices[] = {{"12", 12}, {"10", 10}, {"9", -1}, {"1", -1}, {"-4", -1}, {"", -1}, {"<select>", 7}, {"Box", 7},
		{"0", 7}, {"99999999999", -1}};
	// From this table: numbers of 10 and above are taken as ids. 1 to 9, negatives, the empty text
	// and a number too large give -1, while "<select>", a node name and "0" keep the current id 7.
	for (const auto& c : choices)
		EXPECT_EQ(kelv::readExtensionScriptNodeChoice(c.Text, 7), c.Id) << c.Text;

	// Without the node the enumeration selects nothing by name.
	p.get(8)->Integer = 4444;
	// No node has id 4444, so the enumeration written for it is empty.
	Ref<io::CAttributes> again = Ref<io::CAttributes>::adopt(new io::CAttributes());
	b->writeAttributes(again.get());
	EXPECT_STREQ(again->getAttributeAsEnumeration(8), "");
}

struct ScriptActionFixture : ScriptBehaviorFixture
{
	// An action of class Greeter with a text property "hello"; the caller owns it.
	kelv::CVNActionExtensionScript* makeAction()
	{
		auto* a = new kelv::CVNActionExtensionScript();
		a->setClassName("Greeter");
		SExtensionScriptProperty* text = property(kelv::EESP_TEXT, "Text");
		text->Text = "hello";
		a->getProperties().add(text);
		return a;
	}
};

TEST_F(ScriptActionFixture, EveryRunMakesANewInstanceSetsItsPropertiesAndCallsExecute)
{
	Ref<kelv::CVNActionExtensionScript> action = Ref<kelv::CVNActionExtensionScript>::adopt(makeAction());
	// Each run writes three scripts using a temporary: a new instance, its property assignments,
	// and the execute call with the node. Two runs repeat the same three, so no instance is kept
	// between runs.
	action->execute(Box, Manager);
	action->execute(Box, Manager);
	const std::vector<std::string> once = {"_vntScriptTmp = new Greeter();", "_vntScriptTmp.Text = \"hello\"; ",
		"_vntScriptTmp.execute(vntGetSceneNodeFromId(7));"};
	std::vector<std::string> twice = once;
	twice.insert(twice.end(), once.begin(), once.end());
	EXPECT_EQ(Engine->codes(), twice);
	// Setup runs use "script" and the execute call uses the class name. An action never becomes
	// the current script behaviour.
	EXPECT_EQ(Engine->Runs[0].FileName, "script");
	EXPECT_EQ(Engine->Runs[1].FileName, "script");
	EXPECT_EQ(Engine->Runs[2].FileName, "Greeter");
	EXPECT_EQ(Engine->Runs[2].Current, nullptr) << "an action is no current script behaviour";
	EXPECT_TRUE(Control.History.empty());

	// Nothing without a node, a manager, a class or an engine.
	Engine->Runs.clear();
	// A missing node, manager, class or engine each leaves the engine untouched.
	action->execute(nullptr, Manager);
	action->execute(Box, nullptr);
	// The copy is taken before the class name is cleared, so it keeps "Greeter".
	Ref<kelv::IVNAction> copy = Ref<kelv::IVNAction>::adopt(action->clone());
	action->setClassName("");
	action->execute(Box, Manager);
	Control.Engine = nullptr;
	copy->execute(Box, Manager);
	EXPECT_TRUE(Engine->Runs.empty());

	// The clone is a separate action with the same class and properties.
	Control.Engine = Engine;
	// With the engine back, the copy runs the same three scripts, showing it kept the class and
	// properties.
	copy->execute(Box, Manager);
	EXPECT_EQ(Engine->codes(), once);
}

namespace
{
//! A script behaviour record with one property of every kind.
kelv::SKelvBehaviorRecord everyKindRecord()
{
	// Every kind gets the same filler values, except that the node kind gets 42 and the texture
	// kind names "wood.png". The list property's hide action also targets 42, so re-pointing 42
	// shows in both places.
	kelv::SKelvBehaviorRecord r = kelv::makeKelvBehaviorRecord(kelv::EKBT_EXTENSION_SCRIPT);
	auto& s = r.as<kelv::SKelvExtensionScriptRecord>();
	s.ClassName = "Spinner";
	for (s32 kind = 0; kind <= kelv::KELV_SCRIPT_PROPERTY_KIND_MAX; ++kind)
	{
		kelv::SKelvScriptProperty p;
		p.Kind = kind;
		p.Name = "p" + std::to_string(kind);
		p.Integer = kind == 8 ? 42 : kind;
		p.Float = 0.25f;
		p.Vector.set(1, 2, 3);
		p.Text = kind == 7 ? "wood.png" : "say \"hi\"";
		if (kind == 9)
		{
			kelv::SKelvActionRecord hide = kelv::makeKelvActionRecord(kelv::EKAT_VISIBILITY);
			hide.as<kelv::SKelvVisibilityAction>().Target = {42, false};
			p.List = tools::makeActionList({hide});
		}
		s.Properties.push_back(p);
	}
	return r;
}

//! The behaviour record followed by a rotation behaviour's record.
std::vector<u8> behaviorBytes(const kelv::SKelvBehaviorRecord& record)
{
	// A rotation record is written after the one under test, so reading can be shown to go on past
	// it.
	tools::CKelvDocumentWriter w;
	tools::writeBehavior(w, record);
	kelv::SKelvBehaviorRecord rotation = kelv::makeKelvBehaviorRecord(kelv::EKBT_ROTATION);
	tools::writeBehavior(w, rotation);
	return w.takeData();
}
} // namespace

struct ScriptRecordFixture : ScriptBehaviorFixture
{
	//! Reads every behaviour chunk of the bytes onto a fresh node.
	std::vector<ISceneNodeAnimator*> read(const std::vector<u8>& bytes)
	{
		// A new node with id 50 is made on each call, so the returned behaviours are only those
		// read this time.
		Ref<io::IReadFile> file = orv::test::memoryFile(bytes);
		Ref<kelv::CKelvDeserializer> in =
			Ref<kelv::CKelvDeserializer>::adopt(new kelv::CKelvDeserializer(file.get(), nullptr, nullptr));
		Node = new kelv::CKelvMeshSceneNode(Manager->getRoot(), Manager, 50, core::vector3df(0, 0, 0));
		Node->drop();
		CKelvBehaviorReader reader;
		while (!in->atEnd())
		{
			// Reading stops at the first chunk whose tag is not 25, the behaviour chunk tag.
			if (in->readChunkHeader() != 25)
				break;
			reader.readBehavior(*in, Node, Manager);
		}
		return std::vector<ISceneNodeAnimator*>(Node->getAnimators().begin(), Node->getAnimators().end());
	}
	ISceneNode* Node = nullptr;
};

TEST_F(ScriptRecordFixture, ARecordOfEveryKindReadsBackIntoTheBehaviour)
{
	// The texture must exist before reading so the texture property resolves to it.
	Driver->addTexture(core::dimension2du(2, 2), "wood.png");
	const std::vector<ISceneNodeAnimator*> read = ScriptRecordFixture::read(behaviorBytes(everyKindRecord()));
	ASSERT_EQ(read.size(), 2u);
	ASSERT_EQ(read[0]->typeId(), kelv::EKBT_EXTENSION_SCRIPT);
	EXPECT_EQ(read[1]->typeId(), kelv::EKBT_ROTATION) << "the record after it reads on";
	auto* b = static_cast<CKelvAnimatorExtensionScript*>(read[0]);
	EXPECT_EQ(b->getClassName(), "Spinner");
	// Kind 3 holds integer 3, which prints true. p9 prints 0, as the first list numbered in this
	// control.
	EXPECT_EQ(b->getProperties().makeAssignments("o."),
		"o.p0 = 0; o.p1 = 0.250000; o.p2 = \"say \\\"hi\\\"\"; o.p3 = true; o.p4 = 4; o.p5 = 5; "
		"o.p6 = new vector3d(1.000000, 2.000000, 3.000000); o.p7 = \"wood.png\"; "
		"o.p8 = vntGetSceneNodeFromId(42); o.p9 = 0; ");
	// Re-pointing 42 to 43 changes both the node property and the target of the hide action inside
	// the list property.
	b->replaceSceneNodeId(42, 43);
	auto* hide = static_cast<kelv::CVNActionMakeSceneNodeInvisible*>(b->findActionOfType(kelv::EKAT_VISIBILITY));
	ASSERT_NE(hide, nullptr);
	EXPECT_EQ(hide->getRecord().Target.Id, 43);
	EXPECT_EQ(b->getProperties().get(8)->Integer, 43);

	// The same block inside an action of a list.
	kelv::SKelvActionRecord action = kelv::makeKelvActionRecord(kelv::EKAT_EXTENSION_SCRIPT);
	// The same property block inside an action record, with another class name, reads all ten
	// properties.
	action.as<kelv::SKelvExtensionScriptRecord>() = everyKindRecord().as<kelv::SKelvExtensionScriptRecord>();
	action.as<kelv::SKelvExtensionScriptRecord>().ClassName = "Greeter";
	kelv::CVNActionHandler* list = kelv::CVNActionHandler::fromRecord(tools::makeActionList({action}), {});
	auto* a = static_cast<kelv::CVNActionExtensionScript*>(list->getAction(0));
	EXPECT_EQ(a->getClassName(), "Greeter");
	EXPECT_EQ(a->getProperties().size(), 10u);
	list->drop();
}

// Each case patches one 32-bit value in a copy of the good bytes. The behaviour keeps the
// properties read before the damage, and the rotation after it is still read.
TEST_F(ScriptRecordFixture, ADamagedPropertyBlockKeepsWhatItReadAndLogsAnError)
{
	// Offsets inside the behaviour chunk: header 6, type 4, class name
	// 4 + 7, reserved 4, then the count.
	constexpr size_t CountAt = 6 + 4 + 4 + 7 + 4;
	const std::vector<u8> whole = behaviorBytes(everyKindRecord());
	auto patched = [&](size_t at, u32 value) {
		// The value is written low byte first into the four bytes at the offset.
		std::vector<u8> bytes = whole;
		for (u32 i = 0; i < 4; ++i)
			bytes[at + i] = static_cast<u8>(value >> (8 * i));
		return bytes;
	};
	// Property 0: kind 4, name "p0" 4 + 2, value 4; property 1 starts after.
	constexpr size_t Property1 = CountAt + 4 + 4 + 6 + 4;
	// The list of the last property: chunk 29 of 23 bytes (one hide action).
	const u8 listHeader[] = {29, 0, 23, 0, 0, 0};
	// The list chunk is found by its header, and the assertion checks that the search found it.
	// The case below patches the length two bytes in.
	const size_t listAt =
		static_cast<size_t>(std::search(whole.begin(), whole.end(), listHeader, listHeader + 6) - whole.begin());
	ASSERT_LT(listAt, whole.size());
	// In the cases below, a count of 1000 keeps all ten real properties and a count with the top
	// bit set keeps none. An unknown kind at property 1 keeps only property 0, and a list overrun
	// keeps the nine before it.
	const struct
	{
		const char* What;
		std::vector<u8> Bytes;
		u32 Kept;
	} cases[] = {
		{"a count beyond the properties", patched(CountAt, 1000), 10},
		{"a huge negative count", patched(CountAt, 0x80000000u), 0},
		{"an unknown kind", patched(Property1, 77), 1},
		{"a name longer than the record", patched(Property1 + 4, 0x7FFFFFF0u), 1},
		{"a text longer than the record", patched(Property1 + 24, 5000), 2},
		{"an action list longer than the record", patched(listAt + 2, 5000), 9},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.What);
		// The log is captured only around reading, and only error lines are collected.
		os::CLogCapture log;
		log.begin();
		const std::vector<ISceneNodeAnimator*> read = ScriptRecordFixture::read(c.Bytes);
		log.end();
		std::string errors;
		for (const os::CLogCapture::SLine& line : log.getLines())
			if (line.Level == ELL_ERROR)
				errors += line.Text + "\n";
		ASSERT_EQ(read.size(), 2u) << "the behaviour and the one after it are there";
		auto* b = static_cast<CKelvAnimatorExtensionScript*>(read[0]);
		EXPECT_EQ(b->getClassName(), "Spinner");
		EXPECT_EQ(b->getProperties().size(), c.Kept);
		// A case that keeps nothing is not required to log the block error.
		if (c.Kept > 0)
		{
			EXPECT_NE(errors.find("Script property block"), std::string::npos) << errors;
		}
	}
}
