// Keyboard-controlled characters and the mobile input node over virtual time
// with injected events: walking, turning, running, acceleration and gliding,
// jumping through the collision response, the named animations a character
// plays, the active-camera condition; the joystick knob for a drag, the
// arrow keys it holds and the single-key mode, each change posted once.
#include <gtest/gtest.h>

#include <cmath>

#include "behaviors/CKelvAnimator3rdPersonCamera.h"
#include "behaviors/CKelvAnimatorCameraFPS.h"
#include "behaviors/CKelvAnimatorCollisionResponse.h"
#include "behaviors/CKelvAnimatorGameAI.h"
#include "behaviors/CKelvAnimatorKeyboardControlled.h"
#include "behaviors/CameraTestSupport.h"
#include "behaviors/CharacterTestMesh.h"
#include "content/CKelv2DMobileInputAnimator.h"
#include "content/CKelv2DMobileInputNode.h"
#include "content/CKelvAnimatedMeshSceneNode.h"
#include "engine/io/CAttributes.h"

using namespace orv;
using namespace orv::scene;
using namespace orv::scene::test;

namespace
{
struct CharacterFixture : CameraSceneFixture
{
	//! A character node (an animated mesh with named animations) walked by
	//! a keyboard-controlled behaviour with the default settings.
	CharacterFixture()
	{
		CSkinnedMesh* mesh = makeCharacterMesh();
		Character = new kelv::CKelvAnimatedMeshSceneNode(Manager, Manager, 3);
		Character->drop();
		Character->setMesh(mesh);
		mesh->drop();
		Keyboard = attach(Character, new CKelvAnimatorKeyboardControlled(Manager));
		Keyboard->setAnimationNames("stand", "walk", "jump", "Run fast");
	}
	void send(s32 code, bool pressed, bool shift = false)
	{
		SEvent e = key(code, pressed);
		e.KeyInput.Shift = shift;
		Manager->postUserEvent(e);
	}
	//! Frames every 16 ms from `from` up to and including `to`.
	void frames(u32 from, u32 to)
	{
		for (u32 t = from; t <= to; t += 16)
			frame(t);
	}

	kelv::CKelvAnimatedMeshSceneNode* Character;
	CKelvAnimatorKeyboardControlled* Keyboard;
};

void expectNear(const core::vector3df& actual, const core::vector3df& expected, f32 tolerance = 0.001f)
{
	EXPECT_NEAR(actual.X, expected.X, tolerance);
	EXPECT_NEAR(actual.Y, expected.Y, tolerance);
	EXPECT_NEAR(actual.Z, expected.Z, tolerance);
}
} // namespace

TEST_F(CharacterFixture, KeysWalkTurnAndRunTheCharacterWithItsAnimations)
{
	frame(1000); // registers, starts the clock
	send(87, true); // W
	frame(1100);
	expectNear(Character->getPosition(), core::vector3df(0, 0, 10)); // 0.1 units per ms
	EXPECT_EQ(Character->getStartFrame(), 10);
	EXPECT_EQ(Character->getEndFrame(), 20);
	EXPECT_FLOAT_EQ(Character->getAnimationSpeed(), 0.02f);
	EXPECT_TRUE(Character->getLoopMode());

	// Shift of any key event makes it run; the run speed is twice the move
	// speed.
	send(16, true, true);
	frame(1200);
	expectNear(Character->getPosition(), core::vector3df(0, 0, 30));
	EXPECT_EQ(Character->getStartFrame(), 20);
	EXPECT_FLOAT_EQ(Character->getAnimationSpeed(), 0.04f);
	send(16, false, false);

	// Turning right for half a second: 150 degrees at 300 a second; W then
	// walks along the turned forward direction.
	send(68, true); // D
	frame(1700);
	send(68, false);
	EXPECT_NEAR(Character->getRotation().Y, 150.0f, 0.01f);
	const core::vector3df before = Character->getPosition();
	frame(1800);
	const core::vector3df step = Character->getPosition() - before;
	EXPECT_NEAR(step.getLength(), 10.0f, 0.001f);
	EXPECT_NEAR(step.X, 10.0f * std::sin(150.0f * core::DEGTORAD), 0.01f);
	EXPECT_NEAR(step.Z, 10.0f * std::cos(150.0f * core::DEGTORAD), 0.01f);

	// Up and W write the same flag: releasing W stops, Up still held or not.
	send(38, true);
	send(87, false);
	const core::vector3df stopped = Character->getPosition();
	frame(1900);
	expectNear(Character->getPosition(), stopped);
	EXPECT_EQ(Character->getStartFrame(), 0) << "the stand animation once the keys are up";
	EXPECT_FLOAT_EQ(Character->getAnimationSpeed(), 0.01f);

	// Both turns cancel; forward and backward together walk backwards with
	// the walk animation reversed.
	send(37, true);
	send(39, true);
	send(87, true);
	send(83, true);
	frame(2000);
	EXPECT_NEAR(Character->getRotation().Y, 150.0f, 0.01f);
	EXPECT_NEAR((Character->getPosition() - stopped).getLength(), 10.0f, 0.001f);
	EXPECT_NEAR((Character->getPosition() - (stopped - step)).getLength(), 0.0f, 0.01f);
	EXPECT_FLOAT_EQ(Character->getAnimationSpeed(), -0.02f);
}

TEST_F(CharacterFixture, AccelerationReachesFullSpeedAndGlidesToAStop)
{
	Keyboard->setAcceleration(true, 0.5f, 0.25f);
	frame(1000);
	send(87, true);
	frames(1016, 3000); // 2 s to reach full speed at a = 0.5
	EXPECT_NEAR(Keyboard->getVelocity(), 0.1f, 1e-6f);
	send(87, false);
	const core::vector3df released = Character->getPosition();
	frame(3016);
	EXPECT_GT(Character->getPosition().Z, released.Z) << "it glides on";
	EXPECT_EQ(Character->getStartFrame(), 0) << "standing as soon as the keys are released";
	frames(3032, 7100); // 4 s to stop at b = 0.25
	EXPECT_FLOAT_EQ(Keyboard->getVelocity(), 0.0f);
	const core::vector3df rest = Character->getPosition();
	frame(7200);
	expectNear(Character->getPosition(), rest);

	// Without deceleration, release stops at once and reversing brakes first.
	Keyboard->setAcceleration(true, 0.5f, 0.0f);
	send(87, true);
	frames(7216, 9200);
	send(87, false);
	frame(9216);
	EXPECT_FLOAT_EQ(Keyboard->getVelocity(), 0.0f);
	send(87, true);
	frames(9232, 10200);
	const f32 forwardSpeed = Keyboard->getVelocity();
	send(87, false);
	send(83, true);
	const core::vector3df reversing = Character->getPosition();
	frame(10216);
	EXPECT_LT(Keyboard->getVelocity(), 0.0f) << "the velocity is negated: it brakes first";
	// The last frame of the run was at 10192.
	EXPECT_NEAR(Keyboard->getVelocity(), -forwardSpeed + 0.1f * 0.5f * 24 / 1000, 1e-6f);
	EXPECT_GT(Character->getPosition().Z, reversing.Z) << "still going forwards while braking";
}

TEST_F(CharacterFixture, SpaceJumpsThroughTheCollisionResponseUnlessItFalls)
{
	auto* response = attach(Character, new CKelvAnimatorCollisionResponse(Manager));
	frame(1000);
	send(32, true);
	frame(1016);
	EXPECT_GT(response->getJumpTime(), 0.0f);
	EXPECT_EQ(Character->getStartFrame(), 30) << "the jump animation";
	EXPECT_FALSE(Character->getLoopMode());

	// A character without collision response does not jump.
	TestNode* plain = new TestNode(Manager, Manager, "plain");
	plain->drop();
	attach(plain, new CKelvAnimatorKeyboardControlled(Manager));
	frame(1032);
	send(32, true);
	frame(1048);
	expectNear(plain->getPosition(), core::vector3df(0, 0, 0));
}

TEST_F(CharacterFixture, WithTheCameraConditionOnlyAThirdPersonCameraFollowingTheNodeLetsItMove)
{
	Keyboard->setDisableWithoutActiveCamera(true);
	frame(1000);
	send(87, true);
	frame(1100);
	EXPECT_GT(Character->getPosition().Z, 0.0f) << "no active camera: it moves";

	CKelvCameraSceneNode* fps = addCamera({0, 50, -100}, {0, 0, 0});
	attach(fps, new CKelvAnimatorCameraFPS(Manager));
	const core::vector3df held = Character->getPosition();
	frame(1200);
	expectNear(Character->getPosition(), held);

	CKelvCameraSceneNode* follower = addCamera({0, 50, -100}, {0, 0, 0});
	auto* third = attach(follower, new CKelvAnimator3rdPersonCamera(Manager));
	third->setFollowedNodeId(3);
	frame(1300);
	frame(1400);
	EXPECT_GT(Character->getPosition().Z, held.Z + 5.0f);
}

TEST_F(CharacterFixture, PropertiesClonesAndKeyMaps)
{
	frame(1000);
	Ref<io::CAttributes> bag = Ref<io::CAttributes>::adopt(new io::CAttributes());
	Keyboard->writeAttributes(bag.get());
	EXPECT_STREQ(bag->getAttributeAsEnumeration("RunAnimation"), "Run fast");
	EXPECT_FALSE(bag->existsAttribute("AccelerationSpeed"));
	bag->setAttribute("UseAcceleration", true);
	bag->setAttribute("AccelerationSpeed", 3.0f);
	bag->setAttribute("MoveSpeed", 0.5f);
	Keyboard->readAttributes(bag.get());
	Ref<io::CAttributes> again = Ref<io::CAttributes>::adopt(new io::CAttributes());
	Keyboard->writeAttributes(again.get());
	EXPECT_FLOAT_EQ(again->getAttributeAsFloat("AccelerationSpeed"), 1.0f) << "held to 0..1";
	EXPECT_FLOAT_EQ(Keyboard->getMoveSpeed(), 0.5f);

	Ref<ISceneNodeAnimator> copy = Ref<ISceneNodeAnimator>::adopt(Keyboard->clone(Character, Manager));
	auto* copied = static_cast<CKelvAnimatorKeyboardControlled*>(copy.get());
	EXPECT_FLOAT_EQ(copied->getMoveSpeed(), 0.5f);
	EXPECT_EQ(copied->getAnimationName(1), "walk");

	// An empty key map only follows Shift; actions out of range are skipped.
	const SCamKeyMap map[] = {{EKKA_MOVE_BACKWARD, 75}, {9, 76}};
	Keyboard->setKeyMap(map, 2);
	EXPECT_EQ(Keyboard->getKeyMap().size(), 1u);
	Keyboard->setKeyMap(nullptr, 0);
	send(87, true);
	frame(1100);
	expectNear(Character->getPosition(), core::vector3df(0, 0, 0));
}

namespace
{
//! A mobile input node of 100 x 100 pixels at (100, 100) and a key log.
struct MobileFixture : CameraSceneFixture
{
	MobileFixture()
	{
		Node = new kelv::CKelv2DMobileInputNode(Manager, Manager, 9, nullptr, Cursor);
		Node->drop();
		Node->setPositionInPixels(true);
		Node->setPixelRect(100, 100, 100, 100);
		auto* log = new FunctionAnimator();
		log->OnEventFn = [this](const SEvent& e) {
			if (e.EventType == EET_KEY_INPUT_EVENT)
				Keys.push_back((e.KeyInput.PressedDown ? "+" : "-") + std::to_string(e.KeyInput.Key));
			return false;
		};
		Manager->registerEventReceiver(log);
		log->drop();
	}
	void mouseAt(EMOUSE_INPUT_EVENT kind, s32 x, s32 y)
	{
		SEvent e = mouse(kind);
		e.MouseInput.X = x;
		e.MouseInput.Y = y;
		Manager->postUserEvent(e);
	}
	std::string keys()
	{
		std::string all;
		for (const std::string& k : Keys)
			all += k + " ";
		Keys.clear();
		return all;
	}

	kelv::CKelv2DMobileInputNode* Node;
	std::vector<std::string> Keys;
};
} // namespace

TEST_F(MobileFixture, DraggingTheKnobHoldsTheArrowKeysItPointsTo)
{
	ASSERT_TRUE(Node->getInputAnimator());
	mouseAt(EMIE_MOUSE_MOVED, 150, 150);
	mouseAt(EMIE_LMOUSE_PRESSED_DOWN, 150, 150);
	EXPECT_FLOAT_EQ(Node->getKnobX(), 0.0f) << "a press alone does not move the knob";

	struct Drag
	{
		s32 X, Y;
		f32 KnobX, KnobY;
		const c8* Posted;
	};
	const Drag drags[] = {
		{167, 150, 0.34f, 0.0f, "+39 "},      // only Right
		{175, 175, 0.5f, 0.5f, "+40 "},       // Right and Down
		{160, 155, 0.2f, 0.1f, "-39 -40 "},   // the dead zone releases
		{100, 150, -1.0f, 0.0f, "+37 "},      // the left border is inside
		{150, 100, 0.0f, -1.0f, "-37 +38 "},  // up
		{250, 150, 0.0f, -1.0f, ""},          // off the node: the knob stays
	};
	for (const Drag& d : drags)
	{
		SCOPED_TRACE(std::to_string(d.X) + "," + std::to_string(d.Y));
		mouseAt(EMIE_MOUSE_MOVED, d.X, d.Y);
		frame(1000);
		EXPECT_NEAR(Node->getKnobX(), d.KnobX, 1e-5f);
		EXPECT_NEAR(Node->getKnobY(), d.KnobY, 1e-5f);
		EXPECT_EQ(keys(), d.Posted);
	}
	mouseAt(EMIE_LMOUSE_LEFT_UP, 250, 150);
	frame(1016);
	EXPECT_EQ(keys(), "-38 ") << "one release for each held key";
	EXPECT_FLOAT_EQ(Node->getKnobY(), 0.0f) << "the knob returns to the centre";
	frame(1032);
	EXPECT_EQ(keys(), "");
}

TEST_F(MobileFixture, SingleKeyModeHoldsTheKeyWhilePressedOverTheNode)
{
	Node->setInputMode(kelv::EKMIM_SINGLE_KEY);
	Node->setKeyCode(32);
	mouseAt(EMIE_MOUSE_MOVED, 150, 150);
	frame(1000);
	EXPECT_EQ(keys(), "");
	mouseAt(EMIE_LMOUSE_PRESSED_DOWN, 150, 150);
	frame(1016);
	EXPECT_EQ(keys(), "+32 ");
	mouseAt(EMIE_MOUSE_MOVED, 300, 150);
	frame(1032);
	mouseAt(EMIE_MOUSE_MOVED, 150, 160);
	frame(1048);
	frame(1064);
	mouseAt(EMIE_LMOUSE_LEFT_UP, 150, 160);
	frame(1080);
	EXPECT_EQ(keys(), "-32 +32 -32 ");

	// A key code without a state entry emulates nothing.
	Node->setKeyCode(300);
	mouseAt(EMIE_LMOUSE_PRESSED_DOWN, 150, 160);
	frame(1096);
	EXPECT_EQ(keys(), "");
}

TEST_F(MobileFixture, TheJoystickWalksAKeyboardCharacterAndBadNodesStayQuiet)
{
	TestNode* walker = new TestNode(Manager, Manager, "walker");
	walker->drop();
	attach(walker, new CKelvAnimatorKeyboardControlled(Manager));
	frame(1000);
	mouseAt(EMIE_MOUSE_MOVED, 150, 150);
	mouseAt(EMIE_LMOUSE_PRESSED_DOWN, 150, 150);
	mouseAt(EMIE_MOUSE_MOVED, 150, 100); // knob up: the Up key walks forward
	frame(1016); // the node posts Up before the walker animates
	frame(1116);
	EXPECT_NEAR(walker->getPosition().Z, 11.6f, 0.001f);

	// A node of zero size and a node removed while its animator is still
	// registered: no knob that is not a number, no reads of a gone node.
	Node->setPixelRect(100, 100, 0, 0);
	mouseAt(EMIE_MOUSE_MOVED, 100, 100);
	frame(1132);
	EXPECT_TRUE(std::isfinite(Node->getKnobX()) && std::isfinite(Node->getKnobY()));
	Node->remove();
	mouseAt(EMIE_MOUSE_MOVED, 120, 120);
	mouseAt(EMIE_LMOUSE_LEFT_UP, 120, 120);
	frame(1148);
}

TEST(MobileInputInTheEditor, MakesNoInputAnimator)
{
	CSceneManager* manager = new CSceneManager(nullptr, nullptr, nullptr, nullptr);
	manager->getParameters()->setAttribute("ORV_Editor", true);
	auto* node = new kelv::CKelv2DMobileInputNode(manager, manager, 1, nullptr, nullptr);
	EXPECT_EQ(node->getInputAnimator(), nullptr);
	EXPECT_TRUE(node->getAnimators().empty());
	node->drop();
	manager->drop();
}

TEST(CharacterNamesInTheEditor, EmptyAnimationNamesArePickedFromTheMesh)
{
	// In the authoring tool, names left empty are filled from the mesh's:
	// an equal name before a containing one before a fall-back, the first of
	// the best; behaviours stay inert there.
	CSceneManager* manager = new CSceneManager(nullptr, nullptr, nullptr, nullptr);
	manager->getParameters()->setAttribute("ORV_Editor", true);
	CSkinnedMesh* mesh = makeCharacterMesh({"Idle_Stand", "run_walk", "Run", "attack_walk"});
	auto* node = new kelv::CKelvAnimatedMeshSceneNode(manager, manager, 3);
	node->setMesh(mesh);
	mesh->drop();
	auto* keyboard = new CKelvAnimatorKeyboardControlled(manager);
	keyboard->setAnimationNames("", "", "", "");
	node->addAnimator(keyboard);
	keyboard->drop();
	auto* actor = new CKelvAnimatorGameAI(manager);
	actor->setAnimationNames("", "", "", "Fixed");
	node->addAnimator(actor);
	actor->drop();
	node->animateTree(1000);
	EXPECT_EQ(keyboard->getAnimationName(0), "Idle_Stand");
	EXPECT_EQ(keyboard->getAnimationName(1), "run_walk");
	EXPECT_EQ(keyboard->getAnimationName(2), "attack_walk");
	EXPECT_EQ(keyboard->getAnimationName(3), "Run");
	EXPECT_EQ(actor->getAnimationName(0), "Idle_Stand");
	EXPECT_EQ(actor->getAnimationName(1), "run_walk");
	EXPECT_EQ(actor->getAnimationName(2), "attack_walk") << "a name containing attack";
	EXPECT_EQ(actor->getAnimationName(3), "Fixed") << "names given stay";
	EXPECT_EQ(node->getPosition(), core::vector3df(0, 0, 0));
	node->drop();
	manager->drop();
}
