// Collision and camera behaviours in published executables under the X
// display, driven with xdotool: a first-person camera walking into a wall
// stops at it, a model-viewer camera orbits on a mouse drag, and a node with
// a collision response falls onto a floor and rests there. What the player
// draws is read from the captured frame.
#include "PublishedInputSupport.h"

#include <cmath>

using namespace orv;
using namespace orv::apptest;

namespace
{
constexpr u32 Background = 0xFF203060;
constexpr u32 Red = 0xFFC02020;
constexpr u32 Blue = 0xFF2040E0;
constexpr u32 Grey = 0xFF808080;

kelv::SKelvBehaviorRecord collisionResponse(const core::vector3df& size, const core::vector3df& gravity)
{
	kelv::SKelvBehaviorRecord r = kelv::makeKelvBehaviorRecord(kelv::EKBT_COLLISION_RESPONSE);
	auto& fields = r.as<kelv::SKelvCollisionResponseRecord>();
	fields.Size = size;
	fields.Gravity = gravity;
	return r;
}

//! The mean x of the pixels of row y close to the colour; -1 when none.
f32 meanXOf(const SCapture& c, u32 y, u32 color)
{
	f32 sum = 0;
	u32 count = 0;
	for (u32 x = 0; x < c.width(); ++x)
		if (colorNear(c.pixel(x, y), color, 30))
		{
			sum += static_cast<f32>(x);
			++count;
		}
	return count ? sum / static_cast<f32>(count) : -1.0f;
}
} // namespace

TEST(PublishedCollision, AFirstPersonCameraWalkingIntoAWallStopsAtIt)
{
	REQUIRE_DISPLAY();
	// A red wall 300 units ahead; the camera walks at 0.5 units a
	// millisecond, looks only while the button is held and has no gravity.
	kelv::SKelvBehaviorRecord fps = kelv::makeKelvBehaviorRecord(kelv::EKBT_CAMERA_FPS);
	auto& fpsFields = fps.as<kelv::SKelvCameraFPSRecord>();
	fpsFields.MoveSpeed = 0.5f;
	fpsFields.RotateSpeed = 0.0f;
	fpsFields.Flags = 1;
	const CPublished exe("fps_wall", makeOneSceneDocument("Walk", Background, [&](tools::CKelvDocumentWriter& w) {
		writeBox(w, 7, "Wall", {0, 0, 0}, {100, 100, 5}, Red);
		writeCamera(w, {0, 0, -300}, {0, 0, 0}, {fps, collisionResponse({10, 10, 10}, {0, 0, 0})});
	}));
	const SCapture c = runAndCapture(exe.path, exe.name, {"-windowed"}, 150, {}, [&](CChild& player) {
		actOnWindow(player, exe.name, [&](const std::string&) { return xdotool(exe.name, {"keydown", "w"}); });
	});
	xdotool(exe.name, {"keyup", "w"});
	ASSERT_TRUE(c.image);
	// Ten units before the wall it fills the view; through it, the camera
	// would see the background.
	for (const auto& [x, y] : {std::pair<u32, u32>{c.width() / 2, c.height() / 2}, {5, 5}, {c.width() - 5, 5},
		     {5, c.height() - 5}, {c.width() - 5, c.height() - 5}})
		EXPECT_TRUE(colorNear(c.pixel(x, y), Red)) << x << "," << y;
}

TEST(PublishedCollision, AModelViewerCameraOrbitsOnAMouseDrag)
{
	REQUIRE_DISPLAY();
	// A red cube at the target and a blue one to its right; the camera
	// circles the target at 100 units while the left button drags.
	kelv::SKelvBehaviorRecord viewer = kelv::makeKelvBehaviorRecord(kelv::EKBT_CAMERA_MODEL_VIEWER);
	auto& viewerFields = viewer.as<kelv::SKelvCameraModelViewerRecord>();
	viewerFields.RotateSpeed = 600.0f;
	viewerFields.Flags = 1; // look only while the button is held, no slide
	const CPublished exe("model_viewer", makeOneSceneDocument("Orbit", Background, [&](tools::CKelvDocumentWriter& w) {
		writeBox(w, 7, "Target", {0, 0, 0}, {10, 10, 10}, Red);
		writeBox(w, 8, "Marker", {40, 0, 0}, {5, 5, 5}, Blue);
		writeCamera(w, {0, 0, -100}, {0, 0, 0}, {viewer});
	}));
	const SCapture before = runAndCapture(exe.path, exe.name + "_still", {"-windowed"}, 2);
	const SCapture after = runAndCapture(exe.path, exe.name, {"-windowed"}, 200, {}, [&](CChild& player) {
		actOnWindow(player, exe.name, [&](const std::string& id) {
			const CWindowPointer pointer(exe.name, id);
			if (!pointer.found())
				return false;
			auto moveTo = [&](int x, int y) { return pointer.moveTo(x, y); };
			// Inside the window first (the pointer may start where the
			// window opened, over its middle), then the drag.
			if (!moveTo(300, 200))
				return false;
			pause(150);
			moveTo(320, 240);
			pause(300);
			if (!xdotool(exe.name, {"mousedown", "1"}))
				return false;
			pause(200);
			for (int x = 340; x <= 600; x += 20)
			{
				moveTo(x, 240);
				pause(40);
			}
			pause(200);
			xdotool(exe.name, {"mouseup", "1"});
			return true;
		});
	});
	ASSERT_TRUE(before.image);
	ASSERT_TRUE(after.image);
	const u32 middle = before.height() / 2;
	// The camera still looks at the red cube ...
	EXPECT_TRUE(colorNear(before.pixel(before.width() / 2, middle), Red));
	EXPECT_TRUE(colorNear(after.pixel(after.width() / 2, middle), Red));
	// ... and the blue one, to the right at first, is seen from elsewhere.
	const f32 start = meanXOf(before, middle, Blue);
	ASSERT_GT(start, before.width() / 2.0f) << "the marker starts right of the target";
	const f32 end = meanXOf(after, middle, Blue);
	EXPECT_GT(std::fabs(end - start), 20.0f) << "marker at " << start << ", after the drag at " << end;
}

TEST(PublishedCollision, ANodeWithCollisionResponseFallsOntoTheFloorAndRestsOnIt)
{
	REQUIRE_DISPLAY();
	// A red cube 100 units above a grey floor whose top is at height 0; the
	// camera looks level at height 10, where the cube comes to rest.
	const CPublished exe("falling", makeOneSceneDocument("Fall", Background, [&](tools::CKelvDocumentWriter& w) {
		writeBox(w, 7, "Floor", {0, -5, 0}, {200, 5, 200}, Grey);
		writeBox(w, 8, "Cube", {0, 100, 0}, {10, 10, 10}, Red, {collisionResponse({10, 10, 10}, {0, -1, 0})});
		writeCamera(w, {0, 10, -80}, {0, 10, 0});
	}));
	const SCapture c = runAndCapture(exe.path, exe.name, {"-windowed"}, 120);
	ASSERT_TRUE(c.image);
	const u32 x = c.width() / 2;
	const u32 y = c.height() / 2;
	// The cube covers the middle of the view, the floor is below it, and
	// above it there is nothing.
	EXPECT_TRUE(colorNear(c.pixel(x, y), Red));
	EXPECT_TRUE(colorNear(c.pixel(x, c.height() - 5), Grey));
	EXPECT_TRUE(colorNear(c.pixel(x, 5), Background));
	// It rests on the floor: its front face, 70 units from the camera, spans
	// the heights 0 to 20, that is 10 units below and above the eye.
	const f32 unitsToRows = (c.height() / 2.0f) / std::tan(1.2566371f / 2) / 70.0f;
	u32 top = y;
	while (top > 0 && colorNear(c.pixel(x, top - 1), Red))
		--top;
	u32 bottom = y;
	while (bottom + 1 < c.height() && colorNear(c.pixel(x, bottom + 1), Red))
		++bottom;
	EXPECT_NEAR(static_cast<f32>(top), y - 10 * unitsToRows, 3.0f);
	EXPECT_NEAR(static_cast<f32>(bottom), y + 10 * unitsToRows, 3.0f);
}
