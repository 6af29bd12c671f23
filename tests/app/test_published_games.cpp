// Games as a user plays them, in published executables under the X display:
// a character walked with the keyboard reaches a trigger, the on-screen
// joystick dragged with the mouse walks it there too, a particle system
// covers its part of the screen after a moment and not before, and an actor
// shot by another dies and runs its die list. What the player draws is read
// from the captured frame.
#include "PublishedInputSupport.h"

using namespace orv;
using namespace orv::apptest;

namespace
{
constexpr u32 Background = 0xFF203060;
constexpr u32 Red = 0xFFC02020;
constexpr u32 Green = 0xFF20C020;
constexpr u32 Blue = 0xFF2040E0;
constexpr u32 White = 0xFFFFFFFF;

kelv::SKelvActionRecord showOrHide(s32 id, bool show)
{
	kelv::SKelvActionRecord r = kelv::makeKelvActionRecord(kelv::EKAT_VISIBILITY);
	auto& fields = r.as<kelv::SKelvVisibilityAction>();
	fields.Mode = show ? 1 : 0;
	fields.Target.Id = id;
	fields.Target.UseCurrent = id == -1;
	return r;
}

kelv::SKelvActionListRecord actions(std::vector<kelv::SKelvActionRecord> list)
{
	kelv::SKelvActionListRecord r;
	r.Present = true;
	r.Actions = std::move(list);
	return r;
}

//! A red character at the origin walked by the keyboard (forward is +z),
//! a grey post beside its way whose proximity behaviour shows the hidden
//! green marker (above, in the upper left of the view) when the character
//! comes within 45 units, and the camera looking down the way.
void writeWalkToTrigger(tools::CKelvDocumentWriter& w)
{
	writeBox(w, 7, "Hero", {0, 0, 0}, {5, 5, 5}, Red, {kelv::makeKelvBehaviorRecord(kelv::EKBT_KEYBOARD_CONTROLLED)});
	kelv::SKelvBehaviorRecord near = kelv::makeKelvBehaviorRecord(kelv::EKBT_ON_COLLIDE);
	auto& nearFields = near.as<kelv::SKelvProximityRecord>();
	nearFields.NearToWhat = 1;
	nearFields.NearNodeId = 7;
	nearFields.Distance = 45;
	nearFields.Action = actions({showOrHide(9, true)});
	writeBox(w, 8, "Post", {40, 0, 60}, {2, 2, 2}, Blue, {near});
	writeBox(w, 9, "Marker", {-60, 60, 60}, {20, 20, 20}, Green, {}, false);
	writeCamera(w, {0, 40, -100}, {0, 0, 40});
}

//! Whether the marker is drawn: its middle lies at about (233, 124) on an
//! 800 x 600 window.
bool markerShown(const SCapture& c)
{
	return colorNear(c.pixel(235, 125), Green);
}
} // namespace

TEST(PublishedGames, AKeyboardWalkedCharacterReachesATrigger)
{
	REQUIRE_DISPLAY();
	const CPublished exe(
		"walk_trigger", makeDocument("Walk", writeWalkToTrigger, Background), {"--width", "800", "--height", "600"});
	const SCapture before = runAndCapture(exe.path, exe.name + "_still", {"-windowed"}, 60);
	ASSERT_TRUE(before.image);
	EXPECT_FALSE(markerShown(before)) << "no trigger without walking";
	const SCapture after = runAndCapture(exe.path, exe.name, {"-windowed"}, 150, {}, [&](CChild& player) {
		actOnWindow(player, exe.name, [&](const std::string&) { return xdotool(exe.name, {"keydown", "w"}); });
	});
	xdotool(exe.name, {"keyup", "w"});
	ASSERT_TRUE(after.image);
	EXPECT_TRUE(markerShown(after)) << "the character walked to the post";
}

TEST(PublishedGames, TheOnScreenJoystickDraggedWithTheMouseWalksTheCharacter)
{
	REQUIRE_DISPLAY();
	// The joystick: a white square of 200 pixels in the upper right corner
	// of the 800 x 600 window; dragging its knob up holds the Up key.
	const CPublished exe("joystick", makeDocument("Joystick", [](tools::CKelvDocumentWriter& w) {
		writeWalkToTrigger(w);
		tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_MOBILE_INPUT, 10, "Stick"));
		kelv::SKelvMobileInputRecord stick;
		stick.Placement.InPixels = true;
		stick.Placement.Pixels[0] = 580;
		stick.Placement.Pixels[1] = 20;
		stick.Placement.Pixels[2] = 200;
		stick.Placement.Pixels[3] = 200;
		stick.DrawBackground = true;
		stick.BackgroundColor = video::SColor(White);
		tools::writeMobileInputData(w, stick);
		tools::endNode(w);
	}, Background), {"--width", "800", "--height", "600"});
	const SCapture after = runAndCapture(exe.path, exe.name, {"-windowed"}, 150, {}, [&](CChild& player) {
		actOnWindow(player, exe.name, [&](const std::string& id) {
			const CWindowPointer pointer(exe.name, id);
			if (!pointer.found())
				return false;
			auto moveTo = [&](int x, int y) { return pointer.moveTo(x, y); };
			// Onto the stick's middle, press, and drag the knob up.
			if (!moveTo(680, 120))
				return false;
			pause(150);
			moveTo(681, 121);
			pause(200);
			if (!xdotool(exe.name, {"mousedown", "1"}))
				return false;
			pause(100);
			for (int y = 110; y >= 30; y -= 20)
			{
				moveTo(680, y);
				pause(40);
			}
			return true;
		});
	});
	xdotool(exe.name, {"mouseup", "1"});
	ASSERT_TRUE(after.image);
	EXPECT_TRUE(colorNear(after.pixel(700, 200), White)) << "the stick is drawn";
	EXPECT_TRUE(markerShown(after)) << "the character walked to the post";
}

TEST(PublishedGames, AParticleSystemCoversItsRegionAfterAMomentAndNotBefore)
{
	REQUIRE_DISPLAY();
	// White particles 30 units wide, emitted 1,000 a second over a square of
	// 40 units around the origin in front of the camera, living long.
	const CPublished exe("particles", makeDocument("Sparks", [](tools::CKelvDocumentWriter& w) {
		tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_PARTICLE_SYSTEM, 7, "Sparks"));
		kelv::SKelvParticleSystemRecord p;
		p.Direction.set(0, 0.0001f, 0);
		p.EmittingArea.set(40, 40, 0);
		p.MinLifeTime = p.MaxLifeTime = 100000;
		p.MaxParticles = 3000;
		p.MinParticlesPerSecond = p.MaxParticlesPerSecond = 1000;
		p.MinStartColor = p.MaxStartColor = video::SColor(White);
		p.MinStartWidth = p.MinStartHeight = p.MaxStartWidth = p.MaxStartHeight = 30;
		tools::writeParticleSystemData(w, p);
		tools::endNode(w);
		writeCamera(w, {0, 0, -100}, {0, 0, 0});
	}, Background), {"--width", "800", "--height", "600"});
	const SCapture first = runAndCapture(exe.path, exe.name + "_first", {"-windowed"}, 1);
	const SCapture later = runAndCapture(exe.path, exe.name, {"-windowed"}, 90);
	ASSERT_TRUE(first.image);
	ASSERT_TRUE(later.image);
	EXPECT_TRUE(colorNear(first.pixel(400, 300), Background)) << "the first frame only starts the clock";
	// The square of 40 units lies within 120 pixels of the middle; its
	// inner part is covered, the corners of the window are not.
	for (const auto& [x, y] : {std::pair<u32, u32>{400, 300}, {340, 260}, {460, 340}, {350, 330}})
		EXPECT_TRUE(colorNear(later.pixel(x, y), White)) << x << "," << y;
	for (const auto& [x, y] : {std::pair<u32, u32>{20, 20}, {780, 580}, {100, 300}})
		EXPECT_TRUE(colorNear(later.pixel(x, y), Background)) << x << "," << y;
}

TEST(PublishedGames, AnActorShotByAnotherDiesAndRunsItsDieList)
{
	REQUIRE_DISPLAY();
	// A blue turret attacks actors tagged "target" with direct hits of 10;
	// the red target has a health of 15: the second shot kills it, and its
	// die list hides it and shows the green marker.
	const CPublished exe("actor_death", makeDocument("Duel", [](tools::CKelvDocumentWriter& w) {
		kelv::SKelvActionRecord fire = kelv::makeKelvActionRecord(kelv::EKAT_SHOOT);
		auto& shot = fire.as<kelv::SKelvShootAction>();
		shot.Damage = 10;
		shot.WeaponRange = 1000;
		kelv::SKelvBehaviorRecord turret = kelv::makeKelvBehaviorRecord(kelv::EKBT_GAME_ACTOR);
		auto& turretFields = turret.as<kelv::SKelvGameActorRecord>();
		turretFields.Mode = 1;
		turretFields.Tags = "turret";
		turretFields.AttacksActorsWithTags = "target";
		turretFields.ActivationRadius = 500;
		turretFields.OnAttack = actions({fire});
		kelv::SKelvBehaviorRecord target = kelv::makeKelvBehaviorRecord(kelv::EKBT_GAME_ACTOR);
		auto& targetFields = target.as<kelv::SKelvGameActorRecord>();
		targetFields.Mode = 0;
		targetFields.Tags = "target";
		targetFields.Health = 15;
		targetFields.OnDie = actions({showOrHide(-1, false), showOrHide(9, true)});
		writeBox(w, 7, "Turret", {-40, 0, 0}, {5, 5, 5}, Blue, {turret}, true, false);
		writeBox(w, 8, "Target", {40, 0, 0}, {10, 10, 10}, Red, {target}, true, false);
		writeBox(w, 9, "Marker", {0, 40, 0}, {10, 10, 10}, Green, {}, false, false);
		writeCamera(w, {0, 0, -150}, {0, 0, 0});
	}, Background), {"--width", "800", "--height", "600"});
	const SCapture first = runAndCapture(exe.path, exe.name + "_first", {"-windowed"}, 2);
	const SCapture later = runAndCapture(exe.path, exe.name, {"-windowed"}, 400);
	ASSERT_TRUE(first.image);
	ASSERT_TRUE(later.image);
	// 40 units at 150 units' distance with a 72 degree field of view: about
	// 110 pixels from the middle on an 800 x 600 window.
	const u32 targetX = 400 + 110;
	const u32 markerY = 300 - 110;
	EXPECT_TRUE(colorNear(first.pixel(targetX, 300), Red));
	EXPECT_TRUE(colorNear(first.pixel(400, markerY), Background));
	EXPECT_TRUE(colorNear(later.pixel(targetX, 300), Background)) << "the target is hidden";
	EXPECT_TRUE(colorNear(later.pixel(400, markerY), Green)) << "the die list showed the marker";
	EXPECT_TRUE(colorNear(later.pixel(400 - 110, 300), Blue)) << "the turret stays";
}
