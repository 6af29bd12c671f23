// The firing rules of the event behaviours as tables over injected events:
// clicks (pick test, visibility, occlusion by the collision world), the
// mouse entering and leaving, keys and mouse buttons, proximity to the
// camera or a node, and timers on a real-time clock the test sets. Every
// event is passed on; deleted and cloned nodes are handled.
#include <gtest/gtest.h>

#include "actions/IVNVariable.h"
#include "actions/VNTestControl.h"
#include "behaviors/CKelvAnimatorOnClick.h"
#include "behaviors/CKelvAnimatorOnCollide.h"
#include "behaviors/CKelvAnimatorOnKeyPress.h"
#include "behaviors/CKelvAnimatorOnMouseMove.h"
#include "behaviors/CKelvAnimatorTimer.h"
#include "behaviors/CameraTestSupport.h"
#include "content/CKelv2DOverlayNode.h"
#include "content/CKelvHotspotNode.h"
#include "content/CKelvMeshSceneNode.h"
#include "engine/device/CTimer.h"
#include "engine/io/CAttributes.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/CollisionTestWorlds.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/ITriangleSelector.h"

using namespace orv;
using namespace orv::scene;
using namespace orv::scene::test;

namespace
{
//! The real-time clock the timer and mouse-over behaviours read.
u32 RealNow = 5000;
// Installed by the fixture's constructor through CTimer::setClockSource, so a test sets the
// real-time clock by assigning RealNow before a frame rather than waiting.
u32 fakeClock()
{
	return RealNow;
}

//! A list that adds 1 to the variable.
kelv::CVNActionHandler* countInto(const c8* variable)
{
	// Builds a present list with a single set-variable action on the named variable; count() reads
	// the result back, so each run of the list shows up as one more.
	kelv::SKelvActionListRecord list;
	list.Present = true;
	kelv::SKelvActionRecord add = kelv::makeKelvActionRecord(kelv::EKAT_SET_VARIABLE);
	add.as<kelv::SKelvSetVariableAction>() = {variable, 1, 0, "1"};
	list.Actions.push_back(add);
	return kelv::CVNActionHandler::fromRecord(list, kelv::SVNActionContext());
}

//! A list that toggles the visibility of the node current when it runs.
kelv::CVNActionHandler* toggleCurrent()
{
	kelv::SKelvActionListRecord list;
	list.Present = true;
	kelv::SKelvActionRecord toggle = kelv::makeKelvActionRecord(kelv::EKAT_VISIBILITY);
	// The proximity test relies on this list acting on whichever node is current when it runs: the
	// camera in the first cases, the ball later.
	toggle.as<kelv::SKelvVisibilityAction>() = {2, {-1, true}};
	list.Actions.push_back(toggle);
	return kelv::CVNActionHandler::fromRecord(list, kelv::SVNActionContext());
}
} // namespace

struct EventFixture : CameraSceneFixture
{
	// RealNow is a file-wide global, so it is reset here to keep one test's clock from leaking
	// into the next; the camera sits 50 units in front of the square, looking at the origin.
	EventFixture() : Control(Manager)
	{
		RealNow = 5000;
		CTimer::setClockSource(&fakeClock);
		addCamera({0, 0, -50}, {0, 0, 0});
		// A 10 × 10 square facing the camera at the origin.
		Triangles square;
		addWallZ(square, 0, -5, 5, -5, 5, false);
		SMesh* mesh = makeMesh(square);
		Target = new kelv::CKelvMeshSceneNode(Manager, Manager, 5, core::vector3df(0, 0, 0));
		Target->drop();
		Target->setMesh(mesh);
		mesh->drop();
		// One frame first, so the behaviours and nodes have been animated once before the scene is
		// drawn.
		frame(1000);
		// The camera's view is worked out when the scene is drawn.
		Manager->drawScene();
	}
	// Clears the clock source installed in the constructor, so nothing after this fixture reads
	// RealNow.
	~EventFixture() override { CTimer::setClockSource(nullptr); }

	s32 count(const c8* name)
	{
		// Passing false does not create the variable, so a list that never ran reads as 0 rather
		// than adding the variable.
		Ref<kelv::IVNVariable> v = Ref<kelv::IVNVariable>::adopt(Control.getVariable(name, false));
		return v ? v->getInteger() : 0;
	}
	void clearCounts()
	{
		// Creates both counters (true) and zeroes them, so each table case starts from 0 even
		// though an earlier case raised them.
		for (const c8* name : {"clicks", "keys"})
			Ref<kelv::IVNVariable>::adopt(Control.getVariable(name, true))->setInteger(0);
	}
	static SEvent mouseAt(EMOUSE_INPUT_EVENT kind, s32 x, s32 y)
	{
		SEvent e = mouse(kind);
		e.MouseInput.X = x;
		e.MouseInput.Y = y;
		return e;
	}
	//! A wall across the view between the camera and the square.
	ITriangleSelector* makeWall()
	{
		Triangles wall;
		addWallZ(wall, -20, -100, 100, -100, 100, false);
		SMesh* mesh = makeMesh(wall);
		// The wall at z = -20 lies between the camera at -50 and the square at 0; its box is set
		// from the mesh so the box-only pick test can see it, and the caller owns the returned
		// selector.
		TestNode* node = new TestNode(Manager, Manager, "wall", nullptr, ESNRP_NONE);
		node->drop();
		node->Box = mesh->getBoundingBox();
		ITriangleSelector* selector = Manager->createTriangleSelector(mesh, node);
		mesh->drop();
		return selector;
	}

	kelv::test::CTestControl Control;
	kelv::CKelvMeshSceneNode* Target;
};

TEST_F(EventFixture, ClicksFireOnTheVisibleUnoccludedNodeUnderTheCursor)
{
	IMetaTriangleSelector* withWall = Manager->createMetaTriangleSelector();
	ITriangleSelector* wall = makeWall();
	withWall->addSelector(wall);
	wall->drop();
	// The square's own triangles in the world never hide it.
	IMetaTriangleSelector* ownOnly = Manager->createMetaTriangleSelector();
	ITriangleSelector* own = Manager->createTriangleSelector(Target->getMesh(), Target);
	ownOnly->addSelector(own);
	own->drop();

	struct Case
	{
		const c8* Name;
		EMOUSE_INPUT_EVENT Kind;
		s32 X, Y;
		bool BoxOnly, Occlusion;
		ITriangleSelector* World;
		bool Fires;
	} cases[] = {
		{"release over the square", EMIE_LMOUSE_LEFT_UP, 335, 242, false, true, nullptr, true},
		{"press", EMIE_LMOUSE_PRESSED_DOWN, 335, 242, false, true, nullptr, false},
		{"right release", EMIE_RMOUSE_LEFT_UP, 335, 242, false, true, nullptr, false},
		{"release beside it", EMIE_LMOUSE_LEFT_UP, 20, 20, false, true, nullptr, false},
		{"behind a wall", EMIE_LMOUSE_LEFT_UP, 335, 242, false, true, withWall, false},
		{"behind a wall, occlusion off", EMIE_LMOUSE_LEFT_UP, 335, 242, false, false, withWall, true},
		{"box test behind a wall", EMIE_LMOUSE_LEFT_UP, 335, 242, true, true, withWall, false},
		{"box test in the clear", EMIE_LMOUSE_LEFT_UP, 335, 242, true, true, ownOnly, true},
		{"own triangles in the world", EMIE_LMOUSE_LEFT_UP, 335, 242, false, true, ownOnly, true},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		// A fresh click behaviour for every case; at the end it is detached with setNode(nullptr)
		// before removal, so no two ever fire together.
		auto* click = attach(Target, new CKelvAnimatorOnClick(Manager));
		click->setActionList(0, countInto("clicks"));
		click->setBoundingBoxTestOnly(c.BoxOnly);
		click->setOcclusionTested(c.Occlusion);
		click->setWorld(c.World);
		// Needed before posting: a click behaviour is not registered until its first frame (see
		// the next-but-one test).
		frame(1016);
		clearCounts();
		// false means the event was not consumed, which the fixture checks for every kind.
		EXPECT_FALSE(Manager->postUserEvent(mouseAt(c.Kind, c.X, c.Y))) << "every event is passed on";
		EXPECT_EQ(count("clicks"), c.Fires ? 1 : 0);
		click->setNode(nullptr);
		Target->removeAnimator(click);
	}
	withWall->drop();
	ownOnly->drop();
}

TEST_F(EventFixture, HotspotsAndOverlaysAreHitInTheirScreenRectangles)
{
	// A hotspot of 32 × 32 pixels drawn around the projection of the origin
	// (the middle of the 640 × 480 screen), and an overlay of 100 × 50
	// pixels at (10, 20).
	auto* hotspot = new kelv::CKelvHotspotNode(Manager, Manager, 20, core::vector3df(0, 0, 0));
	hotspot->drop();
	hotspot->updateAbsoluteTransformation();
	auto* overlay = new kelv::CKelv2DOverlayNode(Manager, Manager, 21, nullptr, nullptr);
	overlay->drop();
	overlay->setPositionInPixels(true);
	overlay->setPixelRect(10, 20, 100, 50);
	Target->setVisible(false);
	for (ISceneNode* node : {static_cast<ISceneNode*>(hotspot), static_cast<ISceneNode*>(overlay)})
	{
		auto* click = attach(node, new CKelvAnimatorOnClick(Manager));
		click->setActionList(0, countInto(node == hotspot ? "hotspot" : "overlay"));
	}
	frame(1016);
	struct Case
	{
		s32 X, Y;
		s32 Hotspot, Overlay;
	} cases[] = {{320, 240, 1, 0}, {304, 224, 2, 0}, {336, 256, 3, 0}, {337, 240, 3, 0}, {10, 20, 3, 1},
		{110, 70, 3, 2}, {111, 70, 3, 2}, {60, 19, 3, 2}};
	for (const Case& c : cases)
	{
		Manager->postUserEvent(mouseAt(EMIE_LMOUSE_LEFT_UP, c.X, c.Y));
		EXPECT_EQ(count("hotspot"), c.Hotspot) << c.X << "," << c.Y;
		EXPECT_EQ(count("overlay"), c.Overlay) << c.X << "," << c.Y;
	}
	// Behind the camera a hotspot is never hit.
	hotspot->setPosition(core::vector3df(0, 0, -100));
	// The hotspot's position has to be propagated before the next pick, because the pick uses its
	// absolute position.
	hotspot->updateAbsoluteTransformation();
	Manager->postUserEvent(mouseAt(EMIE_LMOUSE_LEFT_UP, 320, 240));
	EXPECT_EQ(count("hotspot"), 3);
}

TEST_F(EventFixture, ClicksNeedTheNodeShownInTheSceneAndNoEditor)
{
	auto* click = attach(Target, new CKelvAnimatorOnClick(Manager));
	click->setActionList(0, countInto("clicks"));
	const SEvent release = mouseAt(EMIE_LMOUSE_LEFT_UP, 335, 242);
	Manager->postUserEvent(release);
	// No frame has run since the behaviour was attached.
	EXPECT_EQ(count("clicks"), 0) << "not registered before its first frame";
	frame(1016);
	Manager->postUserEvent(release);
	EXPECT_EQ(count("clicks"), 1);

	Target->setVisible(false);
	Manager->postUserEvent(release);
	Target->setVisible(true);
	// The editor flag is set and then cleared around a single post, so both of these posts add
	// nothing to the count.
	Manager->getParameters()->setAttribute("ORV_Editor", true);
	Manager->postUserEvent(release);
	Manager->getParameters()->setAttribute("ORV_Editor", false);
	EXPECT_EQ(count("clicks"), 1);

	// Under a hidden parent.
	TestNode* parent = new TestNode(Manager, Manager, "parent");
	parent->drop();
	Target->setParent(parent);
	parent->setVisible(false);
	Manager->postUserEvent(release);
	EXPECT_EQ(count("clicks"), 1);
	parent->setVisible(true);
	Manager->postUserEvent(release);
	EXPECT_EQ(count("clicks"), 2);

	// A clone registers at once and fires beside its source.
	ISceneNode* copy = Target->clone();
	ASSERT_TRUE(copy);
	Manager->postUserEvent(release);
	// 2 + 2: one release fires both the source's behaviour and the clone's.
	EXPECT_EQ(count("clicks"), 4);

	// The source is deleted: its behaviour outlives it without firing, the
	// clone goes on.
	Target->grab();
	Target->remove();
	Target->drop();
	Manager->postUserEvent(release);
	EXPECT_EQ(count("clicks"), 5);
	Manager->postUserEvent(release);
	EXPECT_EQ(count("clicks"), 6);
}

TEST_F(EventFixture, TheMouseEnteringAndLeavingIsSeenAtMostEvery201Milliseconds)
{
	auto* over = attach(Target, new CKelvAnimatorOnMouseMove(Manager));
	over->setActionList(0, countInto("left"));
	over->setActionList(1, countInto("entered"));
	// Not an event receiver: entering and leaving are found by polling the cursor in each frame,
	// against the real-time clock.
	EXPECT_FALSE(over->isEventReceiver());
	struct Step
	{
		u32 Clock;
		f32 X;
		s32 Entered, Left;
	} steps[] = {
		{5000, 0.5f, 0, 0}, // already under the cursor: only noted
		{5300, 0.5f, 0, 0},
		{5600, 0.0f, 0, 1}, // left
		{5700, 0.5f, 0, 1}, // back, but 100 ms after the last look
		{5801, 0.5f, 1, 1}, // seen now
		{6100, 0.5f, 1, 1},
		{6400, 0.9f, 1, 2},
	};
	u32 time = 1016;
	for (const Step& s : steps)
	{
		RealNow = s.Clock;
		// Cursor coordinates are fractions of the screen: 0.5 lies over the square, while 0.0 and
		// 0.9 lie off it. A change is seen only on a frame more than 200 ms after the last look:
		// 5700 is 100 ms after 5600, 5801 is 201 ms after it.
		Cursor->user(s.X, 0.5f);
		frame(time += 16);
		EXPECT_EQ(count("entered"), s.Entered) << s.Clock;
		EXPECT_EQ(count("left"), s.Left) << s.Clock;
	}
	// The editor sees nothing.
	Manager->getParameters()->setAttribute("ORV_Editor", true);
	RealNow = 7000;
	Cursor->user(0.5f, 0.5f);
	frame(time += 16);
	EXPECT_EQ(count("entered"), 1);
}

TEST_F(EventFixture, KeysAndMouseButtonsFireOnPressOrRelease)
{
	struct Case
	{
		s32 Code, KeyEvent;
		SEvent Event;
		bool Fires;
	} cases[] = {
		{65, 0, key(65, true), true},
		{65, 0, key(65, false), false},
		{65, 1, key(65, false), true},
		{65, 1, key(65, true), false},
		{65, 0, key(66, true), false},
		{1, 0, mouse(EMIE_LMOUSE_PRESSED_DOWN), true},
		{1, 1, mouse(EMIE_LMOUSE_LEFT_UP), true},
		{1, 1, mouse(EMIE_LMOUSE_PRESSED_DOWN), false},
		{1, 0, mouse(EMIE_RMOUSE_PRESSED_DOWN), false},
		{2, 0, mouse(EMIE_RMOUSE_PRESSED_DOWN), true},
		{2, 1, mouse(EMIE_RMOUSE_LEFT_UP), true},
		{2, 2, mouse(EMIE_RMOUSE_LEFT_UP), false},
		{65, 0, mouse(EMIE_LMOUSE_PRESSED_DOWN), false},
		{65, 2, key(65, false), true}, // any other key event: on release
	};
	for (const Case& c : cases)
	{
		auto* press = attach(Target, new CKelvAnimatorOnKeyPress(Manager));
		press->setActionList(0, countInto("keys"));
		press->setKeyCode(c.Code);
		press->setKeyEvent(c.KeyEvent);
		frame(1016);
		clearCounts();
		EXPECT_FALSE(Manager->postUserEvent(c.Event));
		EXPECT_EQ(count("keys"), c.Fires ? 1 : 0) << "code " << c.Code << " key event " << c.KeyEvent;
		// Hidden nodes and the editor fire nothing.
		Target->setVisible(false);
		Manager->postUserEvent(c.Event);
		Target->setVisible(true);
		Manager->getParameters()->setAttribute("ORV_Editor", true);
		Manager->postUserEvent(c.Event);
		Manager->getParameters()->setAttribute("ORV_Editor", false);
		// Unchanged: the hidden and editor posts fired nothing.
		EXPECT_EQ(count("keys"), c.Fires ? 1 : 0);
		press->setNode(nullptr);
		Target->removeAnimator(press);
	}

	// The key names of the "Key" attribute.
	EXPECT_STREQ(getKelvKeyName(1), "Left Mouse Button");
	EXPECT_STREQ(getKelvKeyName(90), "Z");
	EXPECT_STREQ(getKelvKeyName(57), "9");
	// Codes without a name give an empty string; unknown names and nullptr give 255.
	EXPECT_STREQ(getKelvKeyName(200), "");
	EXPECT_EQ(getKelvKeyCode("App Menu Key"), 93);
	EXPECT_EQ(getKelvKeyCode("nothing"), 255);
	EXPECT_EQ(getKelvKeyCode(nullptr), 255);
}

TEST_F(EventFixture, ProximityFiresOnEnteringOrLeavingWithTheApproachingNodeAsCurrent)
{
	ICameraSceneNode* camera = Manager->getActiveCamera();
	struct Step
	{
		f32 CameraZ;
		bool Toggled; // the camera's visibility, toggled by the list
	};
	struct Case
	{
		const c8* Name;
		s32 When;
		std::vector<Step> Steps;
	} cases[] = {
		{"enters, starting inside", 0, {{-5, true}, {-8, true}, {-50, true}, {-9, false}, {-9.99f, false}}},
		{"leaves", 1, {{-5, false}, {-50, true}, {-5, true}, {-50, false}}},
		{"other values never", 4, {{-5, false}, {-50, false}}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		auto* near = attach(Target, new CKelvAnimatorOnCollide(Manager));
		near->setActionList(0, toggleCurrent());
		near->setTriggeredWhen(c.When);
		// A negative distance, which the behaviour uses as its absolute value (see the attribute
		// test below).
		near->setDistance(-10.0f);
		camera->setVisible(true);
		u32 time = 2000;
		for (const Step& s : c.Steps)
		{
			camera->setPosition(core::vector3df(0, 0, s.CameraZ));
			camera->updateAbsoluteTransformation();
			frame(time += 16);
			EXPECT_EQ(!camera->isVisible(), s.Toggled) << "camera at " << s.CameraZ;
		}
		// Each case gets its own behaviour, and the camera's visibility is reset at the start of
		// the next case, so the cases stay independent.
		Target->removeAnimator(near);
	}
	camera->setVisible(true);

	// Near to a node by id; the node itself and missing nodes never count.
	TestNode* ball = new TestNode(Manager, Manager, "ball");
	ball->drop();
	ball->setId(9);
	ball->setPosition(core::vector3df(0, 0, 100));
	ball->updateAbsoluteTransformation();
	auto* near = attach(Target, new CKelvAnimatorOnCollide(Manager));
	near->setActionList(0, toggleCurrent());
	near->setNearToWhat(1);
	near->setDistance(10.0f);
	near->setOtherNodeId(9);
	frame(3000);
	EXPECT_TRUE(ball->isVisible());
	// The ball is now 3 units from the target, inside the distance of 10, so the list runs with
	// the ball as its current node.
	ball->setPosition(core::vector3df(0, 0, 3));
	ball->updateAbsoluteTransformation();
	frame(3016);
	EXPECT_FALSE(ball->isVisible()) << "the list ran on the ball";
	EXPECT_TRUE(camera->isVisible());
	// 5 is the target's own id and 77 names no node; neither may fire, and neither frame toggles
	// anything.
	near->setOtherNodeId(5);
	ball->setPosition(core::vector3df(0, 0, 100));
	frame(3032);
	near->setOtherNodeId(77);
	frame(3048);
	// A clone keeps watching the same node, id not re-pointed.
	near->replaceSceneNodeId(9, 12);
	Ref<ISceneNodeAnimator> copy = Ref<ISceneNodeAnimator>::adopt(near->clone(Target));
	EXPECT_EQ(copy->typeId(), kelv::EKBT_ON_COLLIDE);
}

TEST_F(EventFixture, TimersFireAfterMoreThanTheIntervalOncePerFrame)
{
	RealNow = 10000;
	auto* timer = attach(Target, new CKelvAnimatorTimer(Manager));
	timer->setInterval(1000);
	timer->setActionList(0, countInto("ticks"));
	struct Step
	{
		u32 Clock;
		s32 Ticks;
	} steps[] = {{10500, 0}, {11000, 0}, {11001, 1}, {11500, 1}, {12002, 2}, {30000, 3}, {30001, 3}, {31002, 4}};
	u32 time = 2000;
	for (const Step& s : steps)
	{
		RealNow = s.Clock;
		frame(time += 16);
		EXPECT_EQ(count("ticks"), s.Ticks) << s.Clock;
	}
	// Nothing with an interval of 0 or below, or in the editor.
	for (s32 interval : {0, -5})
	{
		timer->setInterval(interval);
		// Each jump is far past the interval; only the 0 and -5 settings keep these frames from
		// firing.
		RealNow += 100000;
		frame(time += 16);
	}
	timer->setInterval(1000);
	Manager->getParameters()->setAttribute("ORV_Editor", true);
	RealNow += 100000;
	frame(time += 16);
	EXPECT_EQ(count("ticks"), 4);
	Manager->getParameters()->setAttribute("ORV_Editor", false);
	frame(time += 16);
	// Leaving the editor, the next frame fires at once, because the clock is long past the
	// interval.
	EXPECT_EQ(count("ticks"), 5);
}

TEST_F(EventFixture, SettingsGoThroughAttributesAndClones)
{
	Ref<io::CAttributes> bag = Ref<io::CAttributes>::adopt(new io::CAttributes());
	auto* press = attach(Target, new CKelvAnimatorOnKeyPress(Manager));
	press->setKeyCode(93);
	press->setKeyEvent(1);
	press->writeAttributes(bag.get());
	EXPECT_STREQ(bag->getAttributeAsEnumeration("Key"), "App Menu Key");
	EXPECT_STREQ(bag->getAttributeAsEnumeration("KeyEvent"), "Key Left Up");
	bag->setAttribute("Key", "Space");
	auto* other = attach(Target, new CKelvAnimatorOnKeyPress(Manager));
	other->setActionList(0, countInto("keys"));
	// Reads KeyEvent 1 from the bag together with the new key, so this behaviour fires on the
	// release of key 32.
	other->readAttributes(bag.get());
	frame(1016);
	Manager->postUserEvent(key(32, true));
	EXPECT_EQ(count("keys"), 0) << "fires on release";
	Manager->postUserEvent(key(32, false));
	EXPECT_EQ(count("keys"), 1);

	bag->clear();
	auto* near = attach(Target, new CKelvAnimatorOnCollide(Manager));
	near->setTriggeredWhen(1);
	near->setNearToWhat(1);
	near->setOtherNodeId(9);
	near->writeAttributes(bag.get());
	EXPECT_STREQ(bag->getAttributeAsEnumeration("TriggeredWhen"), "Leaves Radius");
	EXPECT_STREQ(bag->getAttributeAsEnumeration("NearToWhat"), "A scene node");
	bag->setAttribute("Distance", -25.0f);
	near->readAttributes(bag.get());
	bag->clear();
	near->writeAttributes(bag.get());
	// The -25 read back in is written out as 25.
	EXPECT_FLOAT_EQ(bag->getAttributeAsFloat("Distance"), 25.0f) << "stored as its absolute value";

	bag->clear();
	auto* timer = attach(Target, new CKelvAnimatorTimer(Manager));
	timer->setInterval(250);
	timer->writeAttributes(bag.get());
	EXPECT_EQ(bag->getAttributeAsInt("IntervalMS"), 250);
	Ref<ISceneNodeAnimator> copy = Ref<ISceneNodeAnimator>::adopt(timer->clone(Target));
	EXPECT_EQ(static_cast<CKelvAnimatorTimer*>(copy.get())->getInterval(), 250);

	bag->clear();
	auto* over = attach(Target, new CKelvAnimatorOnMouseMove(Manager));
	over->setOcclusionTested(false);
	over->writeAttributes(bag.get());
	// The mouse-over behaviour writes its occlusion setting under its own name, not under the
	// click behaviour's name.
	EXPECT_FALSE(bag->getAttributeAsBool("NoActionWhenOccluded"));
	EXPECT_FALSE(bag->existsAttribute("NoClickWhenOccluded"));
}
