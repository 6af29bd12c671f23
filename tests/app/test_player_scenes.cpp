// The running player in-process on a device without a window: scene
// activation and switching, reloads, the pending camera, script handlers for
// keys and mouse buttons, frame events and the player's script functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "PlayerTestDocuments.h"
#include "actions/CVNActionHandler.h"
#include "app/CPlayer.h"
#include "app/PlayerCursorRule.h"
#include "behaviors/CKelvAnimatorCollisionResponse.h"
#include "behaviors/CKelvAnimatorOnKeyPress.h"
#include "content/CKelvDocument.h"
#include "content/CKelvScene.h"
#include "engine/device/ICursorControl.h"
#include "engine/device/OrvaneDevice.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/COctTreeTriangleSelector.h"
#include "engine/scene/CollisionTestWorlds.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNodeAnimator.h"
#include "engine/scene/ESceneNodeTypes.h"
#include "engine/scene/ITriangleSelector.h"
#include "scripting/CSpidermonkeyScriptEngine.h"
#include "scripting/IScriptEngine.h"
#include "tools/docwriter/KelvBehaviorWriters.h"

using namespace orv;
using namespace orv::app;
using namespace orv::apptest;

namespace
{
//! A player in debug mode over a null-driver executable of the two-scene
//! document with the given script.
struct PlayerFixture
{
	//! `driverType` 5 opens a window (with a cursor to show or hide).
	explicit PlayerFixture(const std::string& script, const std::string& name, s8 driverType = 0)
	{
		SPlayerTrailer t;
		t.driverType = driverType;
		t.width = 640;
		t.height = 480;
		path = std::string(ORV_TEST_BINARY_DIR) + "/scenes_" + name;
		writeBytes(path, makeExecutableBytes(makeTwoSceneDocument(script), t));
		SStartupSwitches debug;
		debug.debug = true;
		player = std::make_unique<CPlayer>(debug, path);
	}

	kelv::CKelvScene* scene(int index) const { return player->getDocument()->getScene(index); }
	bool consoleHas(const std::string& line) const
	{
		const auto lines = player->getConsoleLines();
		for (u32 i = 0; i < lines.size(); ++i)
			if (lines[i] == line)
				return true;
		return false;
	}
	std::string consoleText() const
	{
		std::string text;
		const auto lines = player->getConsoleLines();
		for (u32 i = 0; i < lines.size(); ++i)
			text += "  " + std::string(lines[i].c_str()) + "\n";
		return text;
	}
	u32 consoleCount(const std::string& line) const
	{
		const auto lines = player->getConsoleLines();
		u32 n = 0;
		for (u32 i = 0; i < lines.size(); ++i)
			n += lines[i] == line;
		return n;
	}

	std::string path;
	std::unique_ptr<CPlayer> player;
};

u32 childCount(scene::ISceneManager* manager)
{
	return static_cast<u32>(manager->getRoot()->getChildren().size());
}

SEvent keyEvent(u32 key, bool pressed)
{
	SEvent e;
	e.EventType = EET_KEY_INPUT_EVENT;
	e.KeyInput.Char = 0;
	e.KeyInput.Key = static_cast<s32>(key);
	e.KeyInput.PressedDown = pressed;
	e.KeyInput.Shift = false;
	e.KeyInput.Control = false;
	return e;
}

SEvent mouseEvent(EMOUSE_INPUT_EVENT kind)
{
	SEvent e;
	e.EventType = EET_MOUSE_INPUT_EVENT;
	e.MouseInput.Event = kind;
	e.MouseInput.X = 10;
	e.MouseInput.Y = 10;
	e.MouseInput.Wheel = 0;
	return e;
}
} // namespace

TEST(PlayerScenes, ScenesAreSetUpOnceAndKeepTheirCameras)
{
	PlayerFixture f("", "switch");
	CPlayer& p = *f.player;
	ASSERT_NE(p.getDocument(), nullptr);
	ASSERT_EQ(p.getDocument()->getSceneCount(), 2u);
	scene::ISceneManager* a = f.scene(0)->getSceneManager();
	scene::ISceneManager* b = f.scene(1)->getSceneManager();
	EXPECT_EQ(p.getActiveSceneManager(), a);
	EXPECT_EQ(p.getScriptEngine()->getSceneManager(), a);
	ASSERT_NE(a->getActiveCamera(), nullptr);
	EXPECT_EQ(a->getActiveCamera()->getId(), 5) << "the document's own camera";
	EXPECT_EQ(p.getClearColor(), SceneABackground);

	// B has no camera: one is made at the scene's default camera position.
	const u32 bChildren = childCount(b);
	p.switchToScene("B");
	EXPECT_EQ(p.getActiveSceneManager(), b);
	EXPECT_EQ(p.getScriptEngine()->getSceneManager(), b);
	scene::ICameraSceneNode* bCamera = b->getActiveCamera();
	ASSERT_NE(bCamera, nullptr);
	EXPECT_EQ(bCamera->getId(), -1);
	EXPECT_TRUE(bCamera->getPosition().equals(SceneBCameraPosition));
	EXPECT_TRUE(bCamera->getTarget().equals(SceneBCameraTarget));
	EXPECT_EQ(childCount(b), bChildren + 1);

	// Back and forth: nothing is made twice; the clear colour stays the
	// start scene's.
	p.switchToScene("A");
	p.switchToScene("B");
	EXPECT_EQ(b->getActiveCamera(), bCamera);
	EXPECT_EQ(childCount(b), bChildren + 1);
	EXPECT_EQ(p.getClearColor(), SceneABackground);

	// Unknown names and letter case: the console says so, the scene stays.
	for (const char* name : {"C", "b", ""})
	{
		p.switchToScene(name);
		EXPECT_EQ(p.getActiveSceneManager(), b);
		EXPECT_TRUE(f.consoleHas(std::string("The scene does not exist: ") + name)) << name;
	}
	p.switchToScene(nullptr);
	EXPECT_EQ(p.getActiveSceneManager(), b);
}

namespace
{
//! A camera behaviour as the cursor rule sees it: a type id and the
//! "LookOnlyWhenMouseDown" property.
struct FakeCameraBehaviour : scene::ISceneNodeAnimator
{
	FakeCameraBehaviour(s32 type, bool lookOnlyWhenMouseDown) : Type(type), LookOnly(lookOnlyWhenMouseDown) {}
	void animate(scene::ISceneNode*, u32) override {}
	scene::ISceneNodeAnimator* clone(scene::ISceneNode*, scene::ISceneManager*) override { return nullptr; }
	s32 typeId() const override { return Type; }
	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const override
	{
		out->addBool("LookOnlyWhenMouseDown", LookOnly);
	}
	s32 Type;
	bool LookOnly;
};

void giveBehaviour(scene::ISceneNode* node, s32 type, bool lookOnlyWhenMouseDown)
{
	Ref<FakeCameraBehaviour> b = Ref<FakeCameraBehaviour>::adopt(new FakeCameraBehaviour(type, lookOnlyWhenMouseDown));
	node->addAnimator(b.get());
}
} // namespace

TEST(PlayerScenes, CameraBehavioursThatLookWithoutAButtonHideTheCursor)
{
	struct Case
	{
		const char* name;
		s32 type;
		bool lookOnlyWhenMouseDown;
		bool hidesOnFirstShow;
		bool hidesOnReturn;
	};
	const Case cases[] = {
		{"no behaviour", -1, false, false, false},
		{"first person", 104, false, true, true},
		{"first person, look with button", 104, true, false, false},
		{"model viewer", 105, false, true, true},
		{"model viewer, look with button", 105, true, false, false},
		{"engine first person", 7, false, false, true},
		{"third person", 114, false, false, false},
	};
	PlayerFixture f("", "cursor_rule");
	scene::ISceneManager* a = f.scene(0)->getSceneManager();
	for (const Case& c : cases)
	{
		scene::ICameraSceneNode* camera = a->addCameraSceneNode(a->getRoot(), {0, 0, 0}, {0, 0, 1});
		if (c.type >= 0)
			giveBehaviour(camera, c.type, c.lookOnlyWhenMouseDown);
		EXPECT_EQ(cameraHidesCursor(camera, false), c.hidesOnFirstShow) << c.name;
		EXPECT_EQ(cameraHidesCursor(camera, true), c.hidesOnReturn) << c.name;
	}
	EXPECT_FALSE(cameraHidesCursor(nullptr, true));
}

// The cursor follows the camera of the scene on screen, also when a scene is
// shown again: the camera made for a scene without one hides it, a plain
// document camera shows it, a first-person behaviour added since hides it.
TEST(PlayerScenes, ShowingASceneAgainTakesTheCursorRuleFromItsCamera)
{
	if (!std::getenv("DISPLAY"))
		GTEST_SKIP() << "the cursor belongs to a window";
	PlayerFixture f("", "cursor_window", 5);
	CPlayer& p = *f.player;
	ASSERT_NE(p.getDevice(), nullptr);
	gui::ICursorControl* cursor = p.getDevice()->getCursorControl();
	ASSERT_NE(cursor, nullptr);
	EXPECT_TRUE(cursor->isVisible()) << "A's own camera";
	p.switchToScene("B");
	EXPECT_FALSE(cursor->isVisible()) << "the camera made for B";
	p.switchToScene("A");
	EXPECT_TRUE(cursor->isVisible());
	p.switchToScene("B");
	EXPECT_FALSE(cursor->isVisible()) << "B's made camera, shown again";

	giveBehaviour(f.scene(0)->getSceneManager()->getActiveCamera(), 104, false);
	p.switchToScene("A");
	EXPECT_FALSE(cursor->isVisible()) << "A's camera now looks around with the mouse";
}

TEST(PlayerScenes, ReloadingReadsTheSceneAfreshAndReactivatesOnlyTheActiveOne)
{
	PlayerFixture f("", "reload");
	CPlayer& p = *f.player;
	scene::ISceneManager* oldA = f.scene(0)->getSceneManager();
	oldA->getRoot()->removeAll();
	EXPECT_EQ(childCount(oldA), 0u);

	p.reloadScene("A");
	scene::ISceneManager* newA = f.scene(0)->getSceneManager();
	ASSERT_NE(newA, nullptr);
	EXPECT_NE(newA, oldA);
	EXPECT_EQ(p.getActiveSceneManager(), newA) << "the active scene is activated again";
	EXPECT_TRUE(newA->getParameters()->getAttributeAsBool("ORV_Reloaded"));
	EXPECT_EQ(childCount(newA), 2u) << "camera and cube read again";
	ASSERT_NE(newA->getActiveCamera(), nullptr);
	EXPECT_EQ(newA->getActiveCamera()->getId(), 5);

	// A scene that is not on screen is read again but stays in the background
	// and is set up afresh when it is next shown.
	p.switchToScene("B");
	p.switchToScene("A");
	ASSERT_TRUE(p.isSceneInitialized(f.scene(1)));
	p.reloadScene("B");
	EXPECT_FALSE(p.isSceneInitialized(f.scene(1)));
	EXPECT_EQ(p.getActiveSceneManager(), newA);
	p.switchToScene("B");
	EXPECT_TRUE(p.isSceneInitialized(f.scene(1)));
	EXPECT_NE(f.scene(1)->getSceneManager()->getActiveCamera(), nullptr);

	p.reloadScene("missing");
	EXPECT_TRUE(f.consoleHas("The scene does not exist: missing"));
}

TEST(PlayerScenes, ActionsAfterAReloadOfTheirOwnSceneAndUnknownScenesDoNoHarm)
{
	PlayerFixture f("", "actions_reload");
	CPlayer& p = *f.player;
	// Space on the cube: reload its own scene, then go on acting on the cube
	// of the scene that was replaced, switch to a scene that does not exist
	// and delete the cube.
	auto scene = [](s32 type, const c8* name) {
		kelv::SKelvActionRecord r = kelv::makeKelvActionRecord(type);
		r.as<kelv::SKelvSceneAction>().Scene = name;
		return r;
	};
	kelv::SKelvActionRecord hide = kelv::makeKelvActionRecord(kelv::EKAT_VISIBILITY);
	hide.as<kelv::SKelvVisibilityAction>() = {0, {-1, true}};
	kelv::SKelvActionRecord remove = kelv::makeKelvActionRecord(kelv::EKAT_DELETE);
	remove.as<kelv::SKelvDeleteAction>() = {{-1, true}, 0};
	kelv::SKelvActionRecord count = kelv::makeKelvActionRecord(kelv::EKAT_SET_VARIABLE);
	count.as<kelv::SKelvSetVariableAction>() = {"presses", 1, 0, "1"};
	kelv::SKelvActionListRecord record;
	record.Present = true;
	record.Actions = {scene(kelv::EKAT_RELOAD_SCENE, "A"), hide, scene(kelv::EKAT_SWITCH_TO_SCENE, "Nowhere"), remove,
		scene(kelv::EKAT_RELOAD_SCENE, "A"), count};
	scene::ISceneManager* oldA = f.scene(0)->getSceneManager();
	scene::ISceneNode* cube = oldA->findNodeById(7);
	ASSERT_NE(cube, nullptr);
	auto* press = new scene::CKelvAnimatorOnKeyPress(oldA);
	press->setKeyCode(32);
	press->setActionList(0, kelv::CVNActionHandler::fromRecord(record, kelv::SVNActionContext()));
	cube->addAnimator(press);
	press->drop();
	p.drawFrame();

	p.OnEvent(keyEvent(32, true));
	EXPECT_TRUE(f.consoleHas("The scene does not exist: Nowhere")) << f.consoleText();
	scene::ISceneManager* newA = f.scene(0)->getSceneManager();
	EXPECT_NE(newA, oldA);
	EXPECT_EQ(p.getActiveSceneManager(), newA);
	ASSERT_NE(newA->findNodeById(7), nullptr) << "the new scene has its own cube";
	EXPECT_TRUE(newA->findNodeById(7)->isVisible());
	p.drawFrame();
	p.drawFrame();
	p.OnEvent(keyEvent(32, true));
	p.getScriptEngine()->executeCode("print('presses ' + vntGetVantorixVariable('presses'));");
	EXPECT_TRUE(f.consoleHas("presses 1")) << "the reloaded scene has no behaviour on the cube";
}

TEST(PlayerScenes, APendingCameraTakesOverAtTheEndOfAFrameOfItsScene)
{
	PlayerFixture f("", "pending");
	CPlayer& p = *f.player;
	scene::ISceneManager* a = f.scene(0)->getSceneManager();
	scene::ISceneManager* b = f.scene(1)->getSceneManager();
	scene::ICameraSceneNode* first = a->getActiveCamera();
	// Adding a camera makes it active: put the old ones back.
	scene::ICameraSceneNode* other = a->addCameraSceneNode(a->getRoot(), {5, 5, 5}, {0, 0, 0}, 42);
	ASSERT_NE(other, nullptr);
	a->setActiveCamera(first);
	scene::ICameraSceneNode* foreign = b->addCameraSceneNode(b->getRoot(), {0, 0, 0}, {0, 0, 1}, 43);
	b->setActiveCamera(nullptr);

	p.setActiveCameraDeferred(other);
	EXPECT_EQ(a->getActiveCamera(), first) << "not before the frame ends";
	p.drawFrame();
	EXPECT_EQ(a->getActiveCamera(), other);
	EXPECT_EQ(p.getPendingCamera(), nullptr);

	// A camera of another scene waits until its scene is on screen.
	p.setActiveCameraDeferred(foreign);
	p.drawFrame();
	EXPECT_EQ(a->getActiveCamera(), other);
	EXPECT_EQ(p.getPendingCamera(), foreign);
	p.switchToScene("B");
	p.drawFrame();
	EXPECT_EQ(b->getActiveCamera(), foreign);

	p.setActiveCameraDeferred(nullptr);
	EXPECT_EQ(p.getPendingCamera(), nullptr);
}

TEST(PlayerScenes, KeyAndMouseEventsReachTheRegisteredScriptHandlers)
{
	PlayerFixture f(R"(
		function onDown(k) { print("down " + k); }
		function onUp(k) { print("up " + k); }
		function onMouseDown(b) { print("mouse down " + b); }
		function onMouseUp(b) { print("mouse up " + b); }
		vntRegisterKeyDownEvent("onDown");
		vntRegisterKeyUpEvent("onUp");
		vntRegisterMouseDownEvent("onMouseDown");
		vntRegisterMouseUpEvent("onMouseUp");
	)", "events");
	CPlayer& p = *f.player;
	EXPECT_EQ(p.getScriptHandler(CPlayer::ESH_KEY_DOWN), "onDown");
	EXPECT_EQ(p.getScriptHandler(CPlayer::ESH_MOUSE_UP), "onMouseUp");

	p.OnEvent(keyEvent(65, true));
	p.OnEvent(keyEvent(65, false));
	EXPECT_TRUE(f.consoleHas("down 65"));
	EXPECT_TRUE(f.consoleHas("up 65"));

	// Buttons are numbered left 0, right 1, middle 2; a release never calls
	// the press handler.
	const struct
	{
		EMOUSE_INPUT_EVENT Kind;
		const char* Line;
	} mouse[] = {
		{EMIE_LMOUSE_PRESSED_DOWN, "mouse down 0"}, {EMIE_RMOUSE_PRESSED_DOWN, "mouse down 1"},
		{EMIE_MMOUSE_PRESSED_DOWN, "mouse down 2"}, {EMIE_LMOUSE_LEFT_UP, "mouse up 0"},
		{EMIE_RMOUSE_LEFT_UP, "mouse up 1"},        {EMIE_MMOUSE_LEFT_UP, "mouse up 2"},
	};
	for (const auto& m : mouse)
	{
		const u32 downsBefore = f.consoleCount("mouse down 0") + f.consoleCount("mouse down 1") +
			f.consoleCount("mouse down 2");
		p.OnEvent(mouseEvent(m.Kind));
		EXPECT_TRUE(f.consoleHas(m.Line)) << m.Line;
		if (m.Kind >= EMIE_LMOUSE_LEFT_UP)
		{
			EXPECT_EQ(f.consoleCount("mouse down 0") + f.consoleCount("mouse down 1") + f.consoleCount("mouse down 2"),
				downsBefore);
		}
	}
	const u32 lines = p.getConsoleLines().size();
	p.OnEvent(mouseEvent(EMIE_MOUSE_MOVED));
	EXPECT_EQ(p.getConsoleLines().size(), lines) << "moves call no handler";

	// In testing mode Escape closes even with a key handler set, which is
	// not called.
	p.OnEvent(keyEvent(27, true));
	EXPECT_FALSE(f.consoleHas("down 27"));
	EXPECT_FALSE(p.getDevice()->run());
}

TEST(PlayerScenes, FrameEventsRunEachFrameAndAloneMayDraw)
{
	PlayerFixture f(R"(
		var frames = 0;
		function countFrames() { frames++; print("frame " + frames); }
		vntRegisterOnFrameEvent(countFrames);
		vntDrawColoredRectangle(-1, 0, 0, 10, 10);
	)", "frames");
	CPlayer& p = *f.player;
	p.drawFrame();
	p.drawFrame();
	EXPECT_TRUE(f.consoleHas("frame 1"));
	EXPECT_TRUE(f.consoleHas("frame 2"));
	EXPECT_FALSE(p.isInsideFrameCallbacks());

	p.getScriptEngine()->executeCode("vntUnregisterOnFrameEvent(countFrames); vntUnregisterOnFrameEvent(countFrames);");
	p.drawFrame();
	EXPECT_FALSE(f.consoleHas("frame 3"));
}

// A frame-event function that never returns is stopped and taken out of the
// frame events; the others keep running every frame. One that registers
// itself again on every call cannot grow the list past its limit.
TEST(PlayerScenes, ARunawayFrameEventIsTakenOutAndTheListStaysBounded)
{
	PlayerFixture f(R"(
		var frames = 0;
		vntRegisterOnFrameEvent(function () { frames++; });
		function spin() { for (;;) {} }
		vntRegisterOnFrameEvent(spin);
		vntRegisterOnFrameEvent(function () { print("after spin " + frames); });
	)", "runaway");
	CPlayer& p = *f.player;
	auto* engine = dynamic_cast<script::CSpidermonkeyScriptEngine*>(p.getScriptEngine());
	ASSERT_NE(engine, nullptr);
	engine->setTimeBudget(200);
	p.drawFrame();
	EXPECT_TRUE(f.consoleHas("script:4:function spin was stopped and is taken out of vntRegisteredFunctionArray\n")) << f.consoleText();
	EXPECT_TRUE(f.consoleHas("after spin 1")) << "the rest of the frame's functions ran";
	p.drawFrame();
	EXPECT_TRUE(f.consoleHas("after spin 2")) << f.consoleText();
	p.getScriptEngine()->executeCode("print('registered ' + vntRegisteredFunctionArray.length);");
	EXPECT_TRUE(f.consoleHas("registered 2")) << f.consoleText();

	p.getScriptEngine()->executeCode(R"(
		vntRegisteredFunctionArray = [];
		var calls = 0;
		function again() { calls++; vntRegisterOnFrameEvent(again); }
		vntRegisterOnFrameEvent(again);
	)");
	p.drawFrame();
	p.getScriptEngine()->executeCode("print('calls ' + calls + ', registered ' + vntRegisteredFunctionArray.length);");
	EXPECT_TRUE(f.consoleHas("calls 10000, registered 10000")) << f.consoleText();
	EXPECT_TRUE(f.consoleHas("script:0:vntRegisteredFunctionArray holds more than 10000 functions; the newest are dropped\n"));
}

// Numbers that no screen integer can hold reach the screen functions as
// clamped integers; a point that cannot be projected is answered like one
// behind the camera.
TEST(PlayerScenes, OutOfRangeNumbersReachTheScreenFunctionsSafely)
{
	PlayerFixture f(R"(
		function show(name, p) { print(name + " " + p.x + "," + p.y); }
		show("nan", vntGet2DPosFrom3DPos(NaN, 0, 0));
		show("nan z", vntGet2DPosFrom3DPos(0, 0, NaN));
		show("inf", vntGet2DPosFrom3DPos(Infinity, 0, 0));
		show("-inf", vntGet2DPosFrom3DPos(-Infinity, -Infinity, 0));
		show("huge", vntGet2DPosFrom3DPos(1e38, -1e38, 0));
		var ray = vntGet3DPosFrom2DPos(1e38, -Infinity);
		print("ray " + isFinite(ray.x) + "," + isFinite(ray.y));
		vntRegisterOnFrameEvent(function () {
			vntDrawColoredRectangle(-1, -2147483648, -2147483648, 2147483647, 2147483647);
			vntDrawColoredRectangle(-1, 1e38, NaN, -Infinity, 2147483648);
			vntDrawTextureRectangle("none", -2147483648, 0, 2147483647, 1e38);
			print("drawn");
		});
	)", "ranges");
	CPlayer& p = *f.player;
	p.drawFrame();
	EXPECT_TRUE(f.consoleHas("nan -10000,-10000")) << f.consoleText();
	EXPECT_TRUE(f.consoleHas("nan z -10000,-10000")) << f.consoleText();
	// An infinite coordinate meets a zero of the projection: no number.
	EXPECT_TRUE(f.consoleHas("inf -10000,-10000")) << f.consoleText();
	EXPECT_TRUE(f.consoleHas("-inf -10000,-10000")) << f.consoleText();
	// Far off to the right and up: clamped (2^30 - 1, which the vector's
	// floats round to 2^30).
	EXPECT_TRUE(f.consoleHas("huge 1073741824,1073741824")) << f.consoleText();
	EXPECT_TRUE(f.consoleHas("drawn")) << f.consoleText();
}

TEST(PlayerScenes, PlayerScriptFunctionsActOnTheActiveScene)
{
	PlayerFixture f(R"(
		print("screen " + vntGetScreenWidth() + "x" + vntGetScreenHeight());
		var cam = vntGetActiveCamera();
		var centre = vntGet2DPosFrom3DPos(0, 0, 0);
		print("centre " + centre.x + "," + centre.y + "," + centre.z);
		var behind = vntGet2DPosFrom3DPos(0, 0, -20);
		print("behind " + behind.x + "," + behind.y);
		print("miss " + vntDoesLineCollideWithBoundingBoxOfSceneNode(cam, 0, 0, -5, 0, 0, 5));
		print("hit " + vntDoesLineCollideWithBoundingBoxOfSceneNode(cam, 0, 0, -15, 0, 0, -5));
		print("variable " + vntGetVantorixVariable("nothing"));
		var copy = vntCloneSceneNode(cam);
		vntSetActiveCamera(copy);
		vntSwitchToScene("B");
		print();
	)", "natives");
	CPlayer& p = *f.player;
	// The camera's frustum is made when a frame draws it: the ray through the
	// middle of the screen reaches the far plane straight ahead.
	p.switchToScene("A");
	p.drawFrame();
	p.getScriptEngine()->executeCode(R"(
		var far = vntGet3DPosFrom2DPos(320, 240);
		print("ray " + Math.round(far.x) + "," + Math.round(far.y) + "," + Math.round(far.z));
	)");
	EXPECT_TRUE(f.consoleHas("ray 0,0,2990"));
	p.switchToScene("B");
	EXPECT_TRUE(f.consoleHas("screen 640x480"));
	EXPECT_TRUE(f.consoleHas("centre 320,240,0"));
	EXPECT_TRUE(f.consoleHas("behind -10000,-10000"));
	EXPECT_TRUE(f.consoleHas("variable 0"));
	// The camera's box is a point at its position (0, 0, -10).
	EXPECT_TRUE(f.consoleHas("miss false"));
	EXPECT_TRUE(f.consoleHas("hit true"));

	// The clone joined scene A with a fresh id and became its camera; then
	// the script switched to B.
	scene::ISceneManager* a = f.scene(0)->getSceneManager();
	scene::ICameraSceneNode* camera = a->getActiveCamera();
	ASSERT_NE(camera, nullptr);
	EXPECT_NE(camera->getId(), 5);
	EXPECT_GE(camera->getId(), 10);
	EXPECT_LT(camera->getId(), 10000);
	EXPECT_EQ(p.getActiveSceneManager(), f.scene(1)->getSceneManager());

	// Player state from scripts.
	p.getScriptEngine()->executeCode("vntSetCloseOnEscapePressed(false);");
	EXPECT_FALSE(p.isTestingMode());
	p.getScriptEngine()->executeCode("vntEndProgram();");
	EXPECT_FALSE(p.getDevice()->run());
}

TEST(PlayerScenes, ADamagedDocumentPlaysWithWhatItHasAndTheConsoleSaysWhatWasSkipped)
{
	// Scene "A": a box whose texture is missing and a node of an unknown type
	// holding a box; scene "B" is cut off in the middle.
	tools::CKelvDocumentWriter w;
	w.writeFileHeader();
	w.beginChunk(tools::CKelvDocumentWriter::TAG_DOCUMENT);
	tools::writeStartScene(w, 0);
	tools::writeSettings(w, kelv::SDocumentSettings());
	tools::beginScene(w, kelv::EKSCENE_3D, "A", SceneABackground);
	tools::beginNodeTree(w);
	tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_ROOT, 1, "root"));
	tools::writeRootData(w, video::SColorf(1, 1, 1, 1));
	tools::writeBoxNode(w, 10, "Textured", {0, 0, 0}, {1, 1, 1}, video::SColor(0xFFFFFFFF), "no/such/texture.png");
	tools::beginNode(w, tools::nodeHeader(scene::makeTypeCode('z', 'z', 'z', 'z'), 11, "Mystery"));
	w.beginChunk(kelv::EKNT_DATA);
	w.writeU32(0x12345678);
	w.endChunk();
	tools::writeBoxNode(w, 12, "Inside the mystery", {0, 3, 0}, {1, 1, 1}, video::SColor(0xFF00FF00));
	tools::endNode(w);
	tools::endNode(w);
	tools::endNodeTree(w);
	tools::endScene(w);
	const size_t sceneBStart = w.getSize();
	tools::beginScene(w, kelv::EKSCENE_3D, "B", SceneBBackground);
	tools::beginNodeTree(w);
	tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_ROOT, 1, "root"));
	tools::writeRootData(w, video::SColorf(1, 1, 1, 1));
	tools::writeBoxNode(w, 20, "Lost", {0, 0, 0}, {1, 1, 1}, video::SColor(0xFFFFFFFF));
	tools::endNode(w);
	tools::endNodeTree(w);
	tools::endScene(w);
	w.endChunk();
	w.writeEndChunk();
	std::vector<u8> document = w.takeData();
	document.resize(sceneBStart + 40);

	SPlayerTrailer t;
	t.driverType = 0;
	const std::string path = std::string(ORV_TEST_BINARY_DIR) + "/scenes_damaged";
	writeBytes(path, makeExecutableBytes(document, t));
	SStartupSwitches debug;
	debug.debug = true;
	CPlayer p(debug, path);
	ASSERT_NE(p.getDocument(), nullptr);
	ASSERT_GE(p.getDocument()->getSceneCount(), 1u);
	scene::ISceneManager* a = p.getDocument()->getScene(0)->getSceneManager();
	EXPECT_EQ(p.getActiveSceneManager(), a);
	ASSERT_NE(a->findNodeById(10), nullptr);
	const scene::ISceneNode* inside = a->findNodeById(12);
	ASSERT_NE(inside, nullptr) << "the unknown node's child is kept";
	EXPECT_EQ(inside->getParent(), a->getRoot());
	EXPECT_EQ(a->findNodeById(11), nullptr);
	p.drawFrame();

	const auto lines = p.getConsoleLines();
	auto mentions = [&](const std::string& part) {
		for (u32 i = 0; i < lines.size(); ++i)
			if (lines[i].find(part) != std::string::npos)
				return true;
		return false;
	};
	EXPECT_TRUE(mentions("no/such/texture.png"));
	EXPECT_TRUE(mentions("unknown type"));
	EXPECT_TRUE(mentions("truncated"));
}

TEST(PlayerScenes, ScriptsReadAndWriteVariablesAndRunRegisteredLists)
{
	PlayerFixture f(R"(
		vntSetVantorixVariable("Count", 3);
		vntSetVantorixVariable("ratio", 2.5);
		vntSetVantorixVariable("name", "box");
		print("count " + (vntGetVantorixVariable("count") + 1));
		print("ratio " + vntGetVantorixVariable("RATIO"));
		print("name " + vntGetVantorixVariable("name"));
		print("none " + vntGetVantorixVariable("none"));
		print("health " + vntGetVantorixVariable("#Cube.health"));
		vntSetVantorixVariable("#Cube.health", 0);
	)", "variables");
	CPlayer& p = *f.player;
	EXPECT_TRUE(f.consoleHas("count 4"));
	EXPECT_TRUE(f.consoleHas("ratio 2.5"));
	EXPECT_TRUE(f.consoleHas("name box"));
	EXPECT_TRUE(f.consoleHas("none 0"));
	EXPECT_TRUE(f.consoleHas("health 0")) << "a special name of a node without a game actor";

	// A registered list keeps its index and runs on the active scene.
	kelv::SKelvActionRecord add = kelv::makeKelvActionRecord(kelv::EKAT_SET_VARIABLE);
	add.as<kelv::SKelvSetVariableAction>() = {"count", 1, 0, "10"};
	kelv::SKelvActionListRecord record;
	record.Present = true;
	record.Actions = {add};
	Ref<kelv::CVNActionHandler> list =
		Ref<kelv::CVNActionHandler>::adopt(kelv::CVNActionHandler::fromRecord(record, kelv::SVNActionContext()));
	EXPECT_EQ(p.registerActionHandler(list.get()), 0);
	EXPECT_EQ(p.registerActionHandler(list.get()), 0);
	EXPECT_EQ(p.registerActionHandler(nullptr), -1);
	p.getScriptEngine()->executeCode(
		"vntInvokeAction(0); vntInvokeAction(0, 7); vntInvokeAction(1);"
		"print('count now ' + vntGetVantorixVariable('count'));");
	EXPECT_TRUE(f.consoleHas("count now 23"));
}

namespace
{
//! A mesh node of `triangles` triangles (a strip of squares along x from
//! (x, 0, -1)), with the collision switch as given.
void writeStripNode(tools::CKelvDocumentWriter& w, s32 id, const char* name, u32 triangles, f32 x, bool collision = true)
{
	scene::test::Triangles strip;
	for (u32 i = 0; i < triangles; ++i)
	{
		const f32 left = x + static_cast<f32>(i / 2);
		strip.push_back(i % 2 == 0 ? core::triangle3df({left, 0, -1}, {left, 0, 1}, {left + 1, 0, 1})
		                           : core::triangle3df({left, 0, -1}, {left + 1, 0, 1}, {left + 1, 0, -1}));
	}
	Ref<scene::SMesh> mesh = Ref<scene::SMesh>::adopt(scene::test::makeMesh(strip));
	tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_MESH, id, name));
	kelv::SKelvStaticMeshNodeFlags flags;
	flags.Box = mesh->getBoundingBox();
	flags.Collision = collision;
	tools::writeMeshNodeData(w, flags, "", mesh.get());
	tools::endNode(w);
}
} // namespace

TEST(PlayerScenes, EachSceneGetsItsCollisionWorldOnceAndScriptsAskIt)
{
	SPlayerTrailer t;
	t.driverType = 0;
	const std::string path = std::string(ORV_TEST_BINARY_DIR) + "/scenes_collision_world";
	kelv::SKelvBehaviorRecord response = kelv::makeKelvBehaviorRecord(kelv::EKBT_COLLISION_RESPONSE);
	writeBytes(path, makeExecutableBytes(makeTwoSceneDocument("", "Collision", kelv::KELV_SETTINGS_FLAG_LOADING_SCREEN, [&](tools::CKelvDocumentWriter& w) {
		writeStripNode(w, 20, "Small", 64, 0);
		writeStripNode(w, 21, "Large", 65, 100);
		writeStripNode(w, 22, "Ghost", 10, 200, false);
		tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_MESH, 23, "Falling", {300, 0, 0}));
		Ref<scene::SMesh> mesh = Ref<scene::SMesh>::adopt(scene::test::makeMesh(scene::test::floorWorld()));
		tools::writeMeshNodeData(w, kelv::SKelvStaticMeshNodeFlags(), "", mesh.get());
		tools::writeBehavior(w, response);
		tools::endNode(w);
	}), t));
	SStartupSwitches debug;
	debug.debug = true;
	CPlayer p(debug, path);
	scene::ISceneManager* a = p.getDocument()->getScene(0)->getSceneManager();
	scene::IMetaTriangleSelector* world = p.getCollisionWorld();
	ASSERT_NE(world, nullptr);
	EXPECT_EQ(a->getCollisionWorldSelector(), world);
	// The cube of the document (12 triangles), the two strips and the floor
	// of "Falling"; not the strip without collision.
	EXPECT_EQ(world->getTriangleCount(), 12 + 64 + 65 + 2);
	scene::ITriangleSelector* small = a->findNodeById(20)->getTriangleSelector();
	scene::ITriangleSelector* large = a->findNodeById(21)->getTriangleSelector();
	ASSERT_NE(small, nullptr);
	ASSERT_NE(large, nullptr);
	EXPECT_EQ(dynamic_cast<scene::COctTreeTriangleSelector*>(small), nullptr) << "64 triangles: plain";
	EXPECT_NE(dynamic_cast<scene::COctTreeTriangleSelector*>(large), nullptr) << "65 triangles: oct-tree";
	EXPECT_EQ(a->findNodeById(22)->getTriangleSelector(), nullptr);
	auto* behaviour = dynamic_cast<scene::CKelvAnimatorCollisionResponse*>(
		a->findNodeById(23)->findAnimatorOfType(kelv::EKBT_COLLISION_RESPONSE));
	ASSERT_NE(behaviour, nullptr);
	EXPECT_EQ(behaviour->getWorld(), world);

	// Scene B has no camera: the one made for it is a first-person camera.
	p.switchToScene("B");
	scene::IMetaTriangleSelector* worldB = p.getCollisionWorld();
	EXPECT_NE(worldB, world);
	scene::ICameraSceneNode* made = p.getActiveSceneManager()->getActiveCamera();
	ASSERT_NE(made, nullptr);
	EXPECT_NE(made->findAnimatorOfType(kelv::EKBT_CAMERA_FPS), nullptr);
	// Back to A: the same world, not a new one.
	p.switchToScene("A");
	EXPECT_EQ(p.getCollisionWorld(), world);

	p.getScriptEngine()->executeCode(R"(
		var hit = vntGetCollisionPointOfWorldWithLine(0.5, 5, 0.25, 0.5, -5, 0.25);
		print("hit " + hit.x + "," + hit.y + "," + hit.z);
		print("miss " + vntGetCollisionPointOfWorldWithLine(0.5, 5, 9, 0.5, -5, 9));
	)");
	const auto lines = p.getConsoleLines();
	auto has = [&](const std::string& line) {
		for (u32 i = 0; i < lines.size(); ++i)
			if (lines[i] == line)
				return true;
		return false;
	};
	// The line from above meets the top of the cube (half size 2) first.
	EXPECT_TRUE(has("hit 0.5,2,0.25"));
	EXPECT_TRUE(has("miss undefined"));
}
