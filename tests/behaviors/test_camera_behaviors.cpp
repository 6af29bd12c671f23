// The first-person, model-viewer and third-person camera behaviours driven
// by injected mouse and key events and a moved cursor over virtual time,
// and the player's cursor rule reading them.
#include <gtest/gtest.h>

#include <cmath>

#include "app/PlayerCursorRule.h"
#include "behaviors/CameraTestSupport.h"
#include "behaviors/CKelvAnimator3rdPersonCamera.h"
#include "behaviors/CKelvAnimatorCameraFPS.h"
#include "behaviors/CKelvAnimatorCameraModelViewer.h"
#include "behaviors/CKelvAnimatorCollisionResponse.h"
#include "behaviors/CKelvBehaviorFactory.h"
#include "engine/scene/CollisionTestWorlds.h"
#include "engine/scene/ITriangleSelector.h"
#include "engine/scene/SMesh.h"

using namespace orv;
using namespace orv::scene;
using namespace orv::scene::test;

namespace
{
void expectNear(const core::vector3df& a, const core::vector3df& b, f32 tolerance = 0.01f)
{
	EXPECT_NEAR(a.X, b.X, tolerance);
	EXPECT_NEAR(a.Y, b.Y, tolerance);
	EXPECT_NEAR(a.Z, b.Z, tolerance);
}

core::vector3df direction(ICameraSceneNode* camera)
{
	core::vector3df d = camera->getTarget() - camera->getPosition();
	return d.normalize();
}

using CameraFixture = CameraSceneFixture;
} // namespace

// --- First person -------------------------------------------------------------

TEST_F(CameraFixture, FirstPersonMovesWithKeysAtOneSpeedWhateverKeysAreHeld)
{
	CKelvCameraSceneNode* camera = addCamera({0, 0, 0}, {0, 0, 100});
	auto* fps = attach(camera, new CKelvAnimatorCameraFPS(Manager));
	frame(1000);
	// W and Up both mean forward: held together the camera moves once.
	EXPECT_FALSE(camera->OnEvent(key(87, true)));
	camera->OnEvent(key(38, true));
	frame(1100);
	expectNear(camera->getPosition(), {0, 0, 10});
	camera->OnEvent(key(87, false));
	camera->OnEvent(key(38, false));
	// Strafing left goes to -x (left-handed, looking along +z).
	camera->OnEvent(key(65, true));
	frame(1200);
	camera->OnEvent(key(65, false));
	expectNear(camera->getPosition(), {-10, 0, 10});
	expectNear(direction(camera), {0, 0, 1});
	expectNear(core::vector3df(fps->getTargetVector()).normalize(), {0, 0, 1});

	// A key map of its own replaces the default one.
	const SCamKeyMap map[] = {{EKCA_MOVE_BACKWARD, 66}};
	fps->setKeyMap(map, 1);
	camera->OnEvent(key(66, true));
	camera->OnEvent(key(87, true));
	frame(1300);
	expectNear(camera->getPosition(), {-10, 0, 0});
}

TEST_F(CameraFixture, FirstPersonTurnsWithTheMouseAndRecentresTheCursor)
{
	CKelvCameraSceneNode* camera = addCamera({0, 0, 0}, {0, 0, 100});
	attach(camera, new CKelvAnimatorCameraFPS(Manager, 300.0f));
	frame(1000);
	EXPECT_EQ(Cursor->Relative, core::position2df(0.5f, 0.5f));
	// A tenth of the window to the right turns 30 degrees to the right.
	Cursor->user(0.6f, 0.5f);
	EXPECT_TRUE(camera->OnEvent(mouse(EMIE_MOUSE_MOVED)));
	frame(1016);
	expectNear(direction(camera), {std::sin(0.5235988f), 0, std::cos(0.5235988f)});
	EXPECT_EQ(Cursor->Relative, core::position2df(0.5f, 0.5f));

	// Looking far down stops at the max vertical angle.
	Cursor->user(0.5f, 1.0f);
	frame(1032);
	EXPECT_NEAR(direction(camera).getHorizontalAngle().X, 88.0f, 0.01f);
}

TEST_F(CameraFixture, PitchIsClampedToTheNearerLimit)
{
	const std::pair<f32, f32> cases[] = {{200, 272}, {100, 88}, {45, 45}, {300, 300}, {0, 0}, {176, 88},
		{177, 272}};
	for (const auto& [pitch, clamped] : cases)
		EXPECT_EQ(CKelvAnimatorCameraFPS::clampPitch(pitch, 88), clamped) << pitch;
}

TEST_F(CameraFixture, FirstPersonOnAnInactiveCameraNeitherMovesNorTouchesTheCursor)
{
	CKelvCameraSceneNode* active = addCamera({0, 0, 0}, {0, 0, 100});
	CKelvCameraSceneNode* other = addCamera({5, 0, 0}, {5, 0, 100}, false);
	(void)active;
	attach(other, new CKelvAnimatorCameraFPS(Manager));
	other->OnEvent(key(87, true));
	Cursor->user(0.9f, 0.1f);
	frame(1000);
	frame(1100);
	expectNear(other->getPosition(), {5, 0, 0});
	EXPECT_EQ(Cursor->Moves, 0u);
	EXPECT_EQ(Cursor->Relative, core::position2df(0.9f, 0.1f));

	// Only document cameras: another node is left alone.
	TestNode* plain = new TestNode(Manager, Manager, "plain");
	plain->drop();
	attach(plain, new CKelvAnimatorCameraFPS(Manager))->OnEvent(key(87, true));
	frame(1200);
	expectNear(plain->getPosition(), {0, 0, 0});
}

TEST_F(CameraFixture, LookingOnlyWhileTheButtonIsHeldTurnsByTheDragAndKeepsClicks)
{
	CKelvCameraSceneNode* camera = addCamera({0, 0, 0}, {0, 0, 100});
	auto* fps = attach(camera, new CKelvAnimatorCameraFPS(Manager, 300.0f));
	fps->setLookOnlyWhenMouseDown(true);
	frame(1000);
	EXPECT_EQ(Cursor->Moves, 0u) << "the cursor stays where the user has it";

	// Moving without the button does not turn.
	Cursor->user(0.7f, 0.5f);
	camera->OnEvent(mouse(EMIE_MOUSE_MOVED));
	frame(1016);
	expectNear(direction(camera), {0, 0, 1});

	// A press starts a drag (consumed); dragging turns.
	EXPECT_TRUE(camera->OnEvent(mouse(EMIE_LMOUSE_PRESSED_DOWN)));
	Cursor->user(0.6f, 0.5f);
	camera->OnEvent(mouse(EMIE_MOUSE_MOVED));
	frame(1032);
	expectNear(direction(camera), {std::sin(-0.5235988f), 0, std::cos(-0.5235988f)});
	// A drag along one axis only ends in a release that is a click.
	EXPECT_FALSE(camera->OnEvent(mouse(EMIE_LMOUSE_LEFT_UP)));

	// A drag along both axes is not.
	camera->OnEvent(mouse(EMIE_LMOUSE_PRESSED_DOWN));
	Cursor->user(0.7f, 0.6f);
	camera->OnEvent(mouse(EMIE_MOUSE_MOVED));
	EXPECT_TRUE(camera->OnEvent(mouse(EMIE_LMOUSE_LEFT_UP)));
}

TEST_F(CameraFixture, FirstPersonThatCannotFlyWalksLevelAndJumpsThroughItsCollisionResponse)
{
	CKelvCameraSceneNode* camera = addCamera({0, 0, 0}, {0, -100, 100});
	auto* fps = attach(camera, new CKelvAnimatorCameraFPS(Manager, 300.0f, 0.1f, 3.0f, nullptr, 0, false));
	auto* response = attach(camera, new CKelvAnimatorCollisionResponse(Manager));
	frame(1000);
	camera->OnEvent(key(87, true));
	frame(1100);
	expectNear(camera->getPosition(), {0, 0, 10});
	camera->OnEvent(key(87, false));
	// Space jumps when the node stands (it has no world, so it never falls).
	camera->OnEvent(key(32, true));
	frame(1116);
	EXPECT_FLOAT_EQ(response->getJumpTime(), 300.0f);
	(void)fps;
}

// --- Model viewer -------------------------------------------------------------

TEST_F(CameraFixture, ModelViewerOrbitsOnADragAndKeepsItsRadius)
{
	CKelvCameraSceneNode* camera = addCamera({0, 0, -100}, {0, 0, 0});
	auto* viewer = attach(camera, new CKelvAnimatorCameraModelViewer(Manager));
	viewer->setSliding(false, 0);
	frame(1000);
	// Moving without the button does nothing.
	Cursor->user(0.7f, 0.5f);
	camera->OnEvent(mouse(EMIE_MOUSE_MOVED));
	frame(1016);
	expectNear(camera->getPosition(), {0, 0, -100});

	EXPECT_TRUE(camera->OnEvent(mouse(EMIE_LMOUSE_PRESSED_DOWN)));
	Cursor->user(0.8f, 0.5f);
	camera->OnEvent(mouse(EMIE_MOUSE_MOVED));
	frame(1032);
	// h = 300 × (0.1 × 640) / 50000 per ms, 16 ms sideways to the left.
	const f32 along = 16 * 300 * 64.0f / 50000.0f;
	const core::vector3df expected = core::vector3df(-along, 0, -100).normalize() * 100.0f;
	expectNear(camera->getPosition(), expected);
	EXPECT_NEAR(camera->getPosition().getLength(), 100.0f, 0.001f);
	expectNear(camera->getTarget(), {0, 0, 0});

	// Dragging on keeps orbiting, always on the sphere.
	for (u32 t = 1048; t < 2000; t += 16)
	{
		Cursor->user(Cursor->Relative.X + 0.01f, 0.5f + 0.1f * std::sin(t * 0.01f));
		frame(t);
		ASSERT_NEAR(camera->getPosition().getLength(), 100.0f, 0.01f) << t;
	}
}

TEST_F(CameraFixture, ModelViewerSlidesOnWithAShrinkingSpeedAfterTheMouseStops)
{
	CKelvCameraSceneNode* camera = addCamera({0, 0, -100}, {0, 0, 0});
	auto* viewer = attach(camera, new CKelvAnimatorCameraModelViewer(Manager));
	viewer->setSliding(true, 500);
	frame(1000);
	camera->OnEvent(mouse(EMIE_LMOUSE_PRESSED_DOWN));
	Cursor->user(0.6f, 0.5f);
	frame(1016);
	const f32 h = 300 * 64.0f / 50000.0f; // per ms
	f32 speed = h * 0.5f;
	EXPECT_NEAR(viewer->getHorizontalSlideSpeed(), speed, 1e-5f);
	// The mouse stops: the camera keeps turning at the slide speed, which
	// shrinks by 0.9 and by 16/500 each frame until it is 0.
	u32 t = 1032;
	for (; speed > 0; t += 16)
	{
		const core::vector3df before = camera->getPosition();
		frame(t);
		EXPECT_GT(before.getDistanceFrom(camera->getPosition()), 0.0f) << t;
		speed = std::max(0.0f, speed * 0.9f - 16 / 500.0f);
		ASSERT_NEAR(viewer->getHorizontalSlideSpeed(), speed, 1e-5f) << t;
	}
	const core::vector3df rest = camera->getPosition();
	frame(t + 16);
	frame(t + 32);
	expectNear(camera->getPosition(), rest, 1e-4f);
}

TEST_F(CameraFixture, ModelViewerZoomsWithTheWheelAndCanKeepItsHeight)
{
	CKelvCameraSceneNode* camera = addCamera({0, 0, -100}, {0, 0, 0});
	auto* viewer = attach(camera, new CKelvAnimatorCameraModelViewer(Manager));
	viewer->setSliding(false, 0);
	EXPECT_FALSE(camera->OnEvent(mouse(EMIE_MOUSE_WHEEL, 1))) << "zooming is off by default";
	viewer->setZooming(true, 20, 100, 1.6f);
	camera->setFieldOfView(60 * 0.017453292f);
	EXPECT_TRUE(camera->OnEvent(mouse(EMIE_MOUSE_WHEEL, -50)));
	EXPECT_FLOAT_EQ(viewer->getZoomTarget(), 20.0f);
	for (u32 t = 1000; t < 2000; t += 16)
		frame(t);
	EXPECT_NEAR(camera->getFieldOfView() * 57.29578f, 20.0f, 1.7f);

	viewer->setVerticalMovement(false);
	viewer->setLookOnlyWhenMouseDown(false);
	camera->setPosition(core::vector3df(0, 30, -95));
	Manager->setActiveCamera(nullptr);
	frame(2000);
	Manager->setActiveCamera(camera);
	frame(2016); // active again: the cursor is re-centred
	EXPECT_EQ(Cursor->Relative, core::position2df(0.5f, 0.5f));
	Cursor->user(0.5f, 0.1f);
	frame(2032);
	EXPECT_NEAR(camera->getPosition().getLength(), 100.0f, 0.01f);
	const f32 height = camera->getPosition().Y;
	Cursor->user(0.5f, 0.9f);
	frame(2048);
	EXPECT_LT(std::fabs(camera->getPosition().Y - height), 2.0f);
}

// --- Third person -------------------------------------------------------------

TEST_F(CameraFixture, ThirdPersonFollowsByItsMode)
{
	struct Case
	{
		s32 Mode;
		f32 Smoothing;
		core::vector3df Expected;
	};
	// The followed node goes from the origin to (0, 0, 50) turned 90°; the
	// camera starts 30 behind it.
	const Case cases[] = {
		{0, 0, {0, 0, -30}},
		{1, 0, {-30, 0, 50}},
		{2, 0, {0, 0, 20}},
	};
	for (const Case& c : cases)
	{
		TestNode* followed = new TestNode(Manager, Manager, "hero");
		followed->drop();
		followed->setId(42);
		followed->Box = core::aabbox3df(-1, 0, -1, 1, 4, 1);
		CKelvCameraSceneNode* camera = addCamera({0, 0, -30}, {0, 0, 0});
		auto* third = attach(camera, new CKelvAnimator3rdPersonCamera(Manager));
		third->setFollowedNodeId(42);
		third->setFollowMode(c.Mode);
		third->setFollowSmoothingSpeed(c.Smoothing);
		frame(1000);
		frame(1016);
		followed->setPosition(core::vector3df(0, 0, 50));
		followed->setRotation(core::vector3df(0, 90, 0));
		frame(1032);
		frame(1048);
		expectNear(camera->getPosition(), c.Expected);
		// It always looks at the middle of the followed node.
		expectNear(camera->getTarget(), {0, 2, 50});
		camera->remove();
		followed->remove();
	}
}

TEST_F(CameraFixture, ThirdPersonIsPulledInFrontOfAWallBetweenItAndTheNode)
{
	Triangles wall;
	addWallZ(wall, 5, -100, 100, -100, 100, false);
	SMesh* mesh = makeMesh(wall);
	TestNode* wallNode = new TestNode(Manager, Manager, "wall");
	wallNode->drop();
	ITriangleSelector* selector = Manager->createTriangleSelector(mesh, wallNode);
	mesh->drop();

	TestNode* followed = new TestNode(Manager, Manager, "hero");
	followed->drop();
	followed->setId(42);
	CKelvCameraSceneNode* camera = addCamera({0, 0, -10}, {0, 0, 0});
	auto* third = attach(camera, new CKelvAnimator3rdPersonCamera(Manager));
	third->setFollowedNodeId(42);
	third->setFollowSmoothingSpeed(0);
	third->setWorld(selector);
	selector->drop();
	frame(1000);
	frame(1016);
	// Turned round, the place behind the node lies beyond the wall.
	followed->setRotation(core::vector3df(0, 180, 0));
	frame(1032);
	frame(1048);
	EXPECT_NEAR(camera->getPosition().X, 0.0f, 0.0001f);
	EXPECT_GT(camera->getPosition().Z, 0.0f);
	EXPECT_LT(camera->getPosition().Z, 5.0f);
	third->setCollideWithWorld(false);
	frame(1064);
	expectNear(camera->getPosition(), {0, 0, 10});
}

// --- The cursor rule and the factory -------------------------------------------

TEST_F(CameraFixture, TheCursorHidesForCameraBehavioursThatLookWithoutAButton)
{
	CKelvCameraSceneNode* camera = addCamera({0, 0, 0}, {0, 0, 1});
	EXPECT_FALSE(app::cameraHidesCursor(camera, false));
	auto* viewer = attach(camera, new CKelvAnimatorCameraModelViewer(Manager));
	EXPECT_FALSE(app::cameraHidesCursor(camera, false)) << "the model viewer looks with the button by default";
	viewer->setLookOnlyWhenMouseDown(false);
	EXPECT_TRUE(app::cameraHidesCursor(camera, false));
	camera->removeAnimators();
	auto* fps = attach(camera, new CKelvAnimatorCameraFPS(Manager));
	EXPECT_TRUE(app::cameraHidesCursor(camera, false));
	fps->setLookOnlyWhenMouseDown(true);
	EXPECT_FALSE(app::cameraHidesCursor(camera, false));

	// The factory makes the real behaviours, and clones keep their settings.
	for (s32 type : {kelv::EKBT_COLLISION_RESPONSE, kelv::EKBT_CAMERA_FPS, kelv::EKBT_CAMERA_MODEL_VIEWER,
		     kelv::EKBT_CAMERA_THIRD_PERSON})
	{
		CKelvAnimatorBase* made = createKelvBehavior(type, Manager);
		ASSERT_NE(made, nullptr);
		EXPECT_EQ(made->typeId(), type);
		ISceneNodeAnimator* copy = made->clone(camera, Manager);
		EXPECT_EQ(copy->typeId(), type);
		copy->drop();
		made->drop();
	}
	fps->setMoveSpeed(0.5f);
	ISceneNodeAnimator* copy = fps->clone(camera, Manager);
	EXPECT_FLOAT_EQ(static_cast<CKelvAnimatorCameraFPS*>(copy)->getMoveSpeed(), 0.5f);
	EXPECT_TRUE(static_cast<CKelvAnimatorCameraFPS*>(copy)->getLookOnlyWhenMouseDown());
	copy->drop();
}
