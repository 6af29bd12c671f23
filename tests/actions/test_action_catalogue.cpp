// The actions of the catalogue on a small scene: each action's effect as a
// table of node states before and after, animated moves and turns over
// virtual time, the actions that reach the player, and bad input (missing
// and deleted targets, deleting the running node, big clones, lists that
// run themselves).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/CVNActionCloneSceneNode.h"
#include "actions/CVNActionHandler.h"
#include "actions/CVNActionSetOverlayText.h"
#include "actions/VNActionSupport.h"
#include "actions/VNTestControl.h"
#include "behaviors/CKelvAnimatorOnFirstFrame.h"
#include "content/CKelv2DOverlayNode.h"
#include "content/CKelvAnimatedMeshSceneNode.h"
#include "content/CKelvCameraSceneNode.h"
#include "engine/device/CURLOpenerCapture.h"
#include "engine/device/OrvaneDevice.h"
#include "engine/device/orvDeviceFactory.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/CSkinnedMesh.h"
#include "engine/scene/SceneTestSupport.h"
#include "engine/video/CImage.h"
#include "sound/drivers/CCaptureOutput.h"
#include "sound/snd.h"

using namespace orv;
using namespace orv::kelv;

namespace
{
// Wraps the actions in a list record; Present is set so the record counts as a given list, as the
// clone test's WithClone list must.
SKelvActionListRecord listOf(std::vector<SKelvActionRecord> actions)
{
	SKelvActionListRecord list;
	list.Present = true;
	list.Actions = std::move(actions);
	return list;
}

// fromRecord's result is adopted, so the Ref holds the only reference and no extra grab is made;
// with the default empty context, actions that need a driver, device or sound engine get none.
Ref<CVNActionHandler> makeList(std::vector<SKelvActionRecord> actions, const SVNActionContext& context = {})
{
	return Ref<CVNActionHandler>::adopt(CVNActionHandler::fromRecord(listOf(std::move(actions)), context));
}

// T has to be named at the call, as in action<SKelvPositionAction>(...), because a generic lambda
// cannot deduce it; a captureless lambda then converts to void(*)(T&) and fills the record's typed
// payload in place.
template <class T> SKelvActionRecord action(s32 type, void (*fill)(T&))
{
	SKelvActionRecord r = makeKelvActionRecord(type);
	fill(r.as<T>());
	return r;
}

//! A control interface that records what the actions ask of the player.
class CRecordingControl : public test::CTestControl
{
public:
	explicit CRecordingControl(scene::ISceneManager* manager) : CTestControl(manager) {}
	// Scene requests are kept as text, so a test compares the whole sequence of calls with one
	// vector.
	void switchToScene(const c8* name) override { Calls.push_back(std::string("switch ") + name); }
	void reloadScene(const c8* name) override { Calls.push_back(std::string("reload ") + name); }
	void setActiveCameraDeferred(scene::ICameraSceneNode* camera) override
	{
		// Only camera nodes reach this, so the expected entry for the camera named "cam" is
		// "camera cam".
		Calls.push_back(std::string("camera ") + camera->getName());
	}
	std::vector<std::string> Calls;
};

// Expected transform and visibility of a node, as compared by hasState.
struct SNodeState
{
	core::vector3df Position;
	core::vector3df Rotation;
	core::vector3df Scale;
	bool Visible;
};

bool near(const core::vector3df& a, const core::vector3df& b)
{
	// Compares component by component with a tolerance of 0.001, so float rounding in the actions
	// does not fail a case.
	return a.equals(b, 0.001f);
}

::testing::AssertionResult hasState(scene::ISceneNode* node, const SNodeState& want)
{
	// Returning an AssertionResult lets a failed EXPECT print the node's actual state next to the
	// case name.
	if (near(node->getPosition(), want.Position) && near(node->getRotation(), want.Rotation) &&
		near(node->getScale(), want.Scale) && node->isVisible() == want.Visible)
		return ::testing::AssertionSuccess();
	auto text = [](const core::vector3df& v) {
		return "(" + std::to_string(v.X) + ", " + std::to_string(v.Y) + ", " + std::to_string(v.Z) + ")";
	};
	return ::testing::AssertionFailure() << "position " << text(node->getPosition()) << " rotation "
										 << text(node->getRotation()) << " scale " << text(node->getScale())
										 << " visible " << node->isVisible();
}

//! Counts restarts; optionally runs a function when animated.
class RestartCounter : public scene::test::FunctionAnimator
{
public:
	// Each restart call adds one, so running one restart action twice must leave 2 on every
	// behaviour of the target.
	void restart() override { ++Restarts; }
	u32 Restarts = 0;
};
} // namespace

struct CatalogueFixture : scene::test::SceneFixture
{
	// SceneFixture, the base, is built before the Control member, so Manager already exists when
	// the recording control is handed it; the control installs itself as the current control
	// interface for the fixture's lifetime.
	CatalogueFixture() : Control(Manager)
	{
		Node = addNode("n");
		Node->setId(5);
		Other = addNode("other");
		Other->setId(6);
		Other->setPosition(core::vector3df(10, 0, 0));
		// reset sets the baseline every case starts from: position (1,2,3), no rotation, scale
		// (2,2,2), visible.
		reset();
	}
	void reset()
	{
		Node->setPosition(core::vector3df(1, 2, 3));
		Node->setRotation(core::vector3df(0, 0, 0));
		Node->setScale(core::vector3df(2, 2, 2));
		Node->setVisible(true);
		// Refreshing the absolute transformation keeps it in step with the relative values just
		// set.
		Node->updateAbsoluteTransformation();
	}
	void run(std::vector<SKelvActionRecord> actions, scene::ISceneNode* current = nullptr)
	{
		// Records whose Target is {-1, true} act on this current node, which defaults to Node;
		// {-1, false} names no node.
		makeList(std::move(actions))->execute(current ? current : Node, Manager);
	}
	//! Animates the node's behaviours at the time.
	void frame(u32 time)
	{
		// The clock is set before animating, so behaviours that read the virtual time during
		// animateTree see the same time as the one passed.
		Time.set(time);
		Node->animateTree(time);
	}

	CRecordingControl Control;
	scene::test::TestNode* Node;
	scene::test::TestNode* Other;
};

TEST_F(CatalogueFixture, EachActionChangesTheNodeAsItsSettingsSay)
{
	// p, r0 and s are the baseline values reset gives; each case lists the state expected after
	// its single action.
	const core::vector3df p(1, 2, 3), r0(0, 0, 0), s(2, 2, 2);
	// Visibility records are {mode, target}: mode 0 hides, 1 shows, 2 toggles, and 7 changes
	// nothing. Position type 1 adds the vector, (1,2,3)+(1,0,0)=(2,2,3); type 2 adds it to another
	// node's position, (10,0,0)+(0,1,0)=(10,1,0); type 3 with (0,0,3) lands on (4,2,3) for the
	// unrotated node. Scale type 1 multiplies, (2,2,2)*(1,2,3)=(2,4,6). A missing id, no target or
	// an unknown type leaves the baseline untouched.
	struct Case
	{
		const c8* Name;
		SKelvActionRecord Action;
		SNodeState After;
	} cases[] = {
		{"hide by id", action<SKelvVisibilityAction>(EKAT_VISIBILITY, [](auto& f) { f = {0, {5, false}}; }),
			{p, r0, s, false}},
		{"toggle the current node",
			action<SKelvVisibilityAction>(EKAT_VISIBILITY, [](auto& f) { f = {2, {-1, true}}; }), {p, r0, s, false}},
		{"show", action<SKelvVisibilityAction>(EKAT_VISIBILITY, [](auto& f) { f = {1, {5, false}}; }),
			{p, r0, s, true}},
		{"unknown mode", action<SKelvVisibilityAction>(EKAT_VISIBILITY, [](auto& f) { f = {7, {5, false}}; }),
			{p, r0, s, true}},
		{"do in the future hides",
			action<SKelvVisibilityAction>(EKAT_DO_IN_THE_FUTURE, [](auto& f) { f = {0, {5, false}}; }),
			{p, r0, s, false}},
		{"missing target", action<SKelvVisibilityAction>(EKAT_VISIBILITY, [](auto& f) { f = {0, {99, false}}; }),
			{p, r0, s, true}},
		{"no target", action<SKelvVisibilityAction>(EKAT_VISIBILITY, [](auto& f) { f = {0, {-1, false}}; }),
			{p, r0, s, true}},
		{"position fixed", action<SKelvPositionAction>(EKAT_POSITION,
			[](auto& f) { f.Target = {5, false}; f.Vector = {4, 5, 6}; }), {{4, 5, 6}, r0, s, true}},
		{"position by vector", action<SKelvPositionAction>(EKAT_POSITION,
			[](auto& f) { f.PositionType = 1; f.Target = {-1, true}; f.Vector = {1, 0, 0}; }), {{2, 2, 3}, r0, s, true}},
		{"position relative to a node", action<SKelvPositionAction>(EKAT_POSITION,
			[](auto& f) { f.PositionType = 2; f.Target = {5, false}; f.Relative = {6, false}; f.Vector = {0, 1, 0}; }),
			{{10, 1, 0}, r0, s, true}},
		{"relative to no node", action<SKelvPositionAction>(EKAT_POSITION,
			[](auto& f) { f.PositionType = 2; f.Target = {5, false}; f.Vector = {0, 1, 0}; }), {p, r0, s, true}},
		{"along the facing direction", action<SKelvPositionAction>(EKAT_POSITION,
			[](auto& f) { f.PositionType = 3; f.Target = {5, false}; f.Vector = {0, 0, 3}; }), {{4, 2, 3}, r0, s, true}},
		{"before any bullet impact", action<SKelvPositionAction>(EKAT_POSITION,
			[](auto& f) { f.PositionType = 5; f.Target = {5, false}; f.Vector = {0, 1, 0}; }), {p, r0, s, true}},
		{"unknown position type", action<SKelvPositionAction>(EKAT_POSITION,
			[](auto& f) { f.PositionType = 9; f.Target = {5, false}; f.Vector = {7, 7, 7}; }), {p, r0, s, true}},
		{"moving animated in 0 ms is at once", action<SKelvPositionAction>(EKAT_POSITION,
			[](auto& f) { f.Target = {5, false}; f.Vector = {4, 5, 6}; f.MoveAnimated = true; }),
			{{4, 5, 6}, r0, s, true}},
		{"rotation absolute", action<SKelvRotationAction>(EKAT_ROTATION,
			[](auto& f) { f.Target = {5, false}; f.Vector = {0, 90, 0}; }), {p, {0, 90, 0}, s, true}},
		{"rotation by", action<SKelvRotationAction>(EKAT_ROTATION,
			[](auto& f) { f.RotationType = 1; f.Target = {-1, true}; f.Vector = {10, 0, 0}; }), {p, {10, 0, 0}, s, true}},
		{"scale absolute", action<SKelvScaleAction>(EKAT_SCALE,
			[](auto& f) { f.Target = {5, false}; f.Vector = {3, 3, 3}; }), {p, r0, {3, 3, 3}, true}},
		{"scale by", action<SKelvScaleAction>(EKAT_SCALE,
			[](auto& f) { f.ScaleType = 1; f.Target = {5, false}; f.Vector = {1, 2, 3}; }), {p, r0, {2, 4, 6}, true}},
		{"unknown scale type", action<SKelvScaleAction>(EKAT_SCALE,
			[](auto& f) { f.ScaleType = 4; f.Target = {5, false}; f.Vector = {1, 2, 3}; }), {p, r0, s, true}},
	};
	for (Case& c : cases)
	{
		// SCOPED_TRACE adds the case name to any failure inside this iteration.
		SCOPED_TRACE(c.Name);
		// Each case starts from the baseline, so no case depends on the one before it.
		reset();
		run({c.Action});
		EXPECT_TRUE(hasState(Node, c.After));
	}

	// Actions that act on a node need both arguments.
	for (Case& c : cases)
	{
		reset();
		// A null current node and a null manager are each tried; with either missing, no action
		// may change the node.
		makeList({c.Action})->execute(nullptr, Manager);
		makeList({c.Action})->execute(Node, nullptr);
		EXPECT_TRUE(hasState(Node, {p, r0, s, true})) << c.Name;
	}
}

TEST_F(CatalogueFixture, PositionsRepeatDrawFromABoxAndFollowImpactsAndCameras)
{
	SKelvActionRecord by = action<SKelvPositionAction>(EKAT_POSITION,
		[](auto& f) { f.PositionType = 1; f.Target = {5, false}; f.Vector = {1, 0, 0}; });
	// Type 1 adds on each run: (1,2,3) plus (1,0,0) twice gives (3,2,3).
	run({by, by});
	EXPECT_TRUE(near(Node->getPosition(), {3, 2, 3})) << "twice the vector";

	// A box given with its corners the wrong way round still holds the point.
	SKelvActionRecord box = action<SKelvPositionAction>(EKAT_POSITION, [](auto& f) {
		f.PositionType = 4;
		f.Target = {5, false};
		f.Vector = {10, 10, 10};
		// Vector and MaxPosition are the box's two corners with every axis given high to low; the
		// check below accepts any point between them on each axis.
		f.MaxPosition = {-10, 0, 5};
	});
	Ref<CVNActionHandler> random = makeList({box});
	// low starts at the box's high corner and high at its low corner, so the first draw replaces
	// both.
	core::vector3df low(10, 10, 10), high(-10, 0, 5);
	for (int i = 0; i < 200; ++i)
	{
		random->execute(Node, Manager);
		const core::vector3df q = Node->getPosition();
		ASSERT_TRUE(q.X >= -10 && q.X <= 10 && q.Y >= 0 && q.Y <= 10 && q.Z >= 5 && q.Z <= 10);
		low = core::vector3df(std::min(low.X, q.X), std::min(low.Y, q.Y), std::min(low.Z, q.Z));
		high = core::vector3df(std::max(high.X, q.X), std::max(high.Y, q.Y), std::max(high.Z, q.Z));
	}
	// Over 200 draws, X must come below -8 and above 8, which shows the draws spread over nearly
	// the whole -10 to 10 range rather than sitting at a corner.
	EXPECT_LT(low.X, -8);
	EXPECT_GT(high.X, 8);

	// Type 5 adds the vector to the impact point stored in the manager's parameters:
	// (7,8,9)+(0,1,0)=(7,9,9). Before this attribute is set, the same record left the node alone
	// in the first test.
	Manager->getParameters()->setAttribute("BulletPositionImpact", core::vector3df(7, 8, 9));
	run({action<SKelvPositionAction>(EKAT_POSITION,
		[](auto& f) { f.PositionType = 5; f.Target = {5, false}; f.Vector = {0, 1, 0}; })});
	EXPECT_TRUE(near(Node->getPosition(), {7, 9, 9}));

	// A camera goes towards its target.
	auto* camera = new scene::CKelvCameraSceneNode(Manager, Manager, 8, {0, 0, 0}, {0, 10, 0});
	// The scene graph keeps its own reference, so the raw pointer stays valid after the drop while
	// the node remains in the scene.
	camera->drop();
	run({action<SKelvPositionAction>(EKAT_POSITION,
		[](auto& f) { f.PositionType = 3; f.Target = {8, false}; f.Vector = {2, 0, 0}; })});
	// For a camera, type 3 moves along the line to its target: 2 units from (0,0,0) towards
	// (0,10,0) ends at (0,2,0); the vector's X value gives the distance.
	EXPECT_TRUE(near(camera->getPosition(), {0, 2, 0}));
}

TEST_F(CatalogueFixture, AnimatedMovesAndTurnsRunOverVirtualTimeAndRemoveThemselves)
{
	run({action<SKelvPositionAction>(EKAT_POSITION, [](auto& f) {
		f.Target = {5, false};
		f.Vector = {11, 2, 3};
		f.MoveAnimated = true;
		f.TimeMs = 1000;
	})});
	// The animated move is added as an animator, and the position holds until a frame is animated.
	EXPECT_EQ(Node->getAnimators().size(), 1u);
	EXPECT_TRUE(near(Node->getPosition(), {1, 2, 3})) << "nothing moves before the first frame";
	frame(1500);
	// (6,2,3) is half of the 10-unit move towards (11,2,3), so at 1500 the 1000 ms move is halfway
	// done.
	EXPECT_TRUE(near(Node->getPosition(), {6, 2, 3}));
	// Past the end of the move, the node must sit exactly on the goal and the animator must be
	// gone.
	frame(2001);
	EXPECT_TRUE(near(Node->getPosition(), {11, 2, 3}));
	EXPECT_TRUE(Node->getAnimators().empty()) << "the mover removed itself";

	run({action<SKelvRotationAction>(EKAT_ROTATION, [](auto& f) {
		f.Target = {5, false};
		f.Vector = {0, 90, 0};
		f.RotateAnimated = true;
		f.TimeMs = 1000;
	})});
	frame(2501);
	// Halfway through the 1000 ms turn to 90 degrees about Y, the angle should be near 45; a
	// tolerance of one degree allows for the timing.
	EXPECT_NEAR(Node->getRotation().Y, 45.0f, 1.0f);
	frame(3002);
	EXPECT_TRUE(Node->getAnimators().empty()) << "the turn removed itself after its time";

	// The camera target, at once and animated.
	auto* camera = new scene::CKelvCameraSceneNode(Manager, Manager, 8, {0, 0, 0}, {0, 0, 10});
	camera->drop();
	struct TargetCase
	{
		s32 Type;
		core::vector3df Expected;
	} targets[] = {{0, {5, 5, 5}}, {1, {5, 5, 5}}, {2, {15, 5, 5}}, {7, {15, 5, 5}}};
	for (const TargetCase& c : targets)
	{
		SKelvActionRecord r = makeKelvActionRecord(EKAT_SET_CAMERA_TARGET);
		auto& f = r.as<SKelvCameraTargetAction>();
		f.PositionType = c.Type;
		f.Target = {8, false};
		f.Relative = {6, false};
		f.Vector = {5, 5, 5};
		run({r});
		EXPECT_TRUE(near(camera->getTarget(), c.Expected)) << "type " << c.Type;
	}
	SKelvActionRecord slow = makeKelvActionRecord(EKAT_SET_CAMERA_TARGET);
	// The fields are type 0, camera 8, goal (15,5,25), no relative node, animated, and 100 ms.
	// Starting from (15,5,5) at time 3002, at 3052 the target is halfway, (15,5,15), and at 3200
	// it is at the goal.
	slow.as<SKelvCameraTargetAction>() = {0, {8, false}, {15, 5, 25}, {-1, false}, true, 100};
	run({slow});
	Time.set(3052);
	camera->animateTree(3052);
	EXPECT_TRUE(near(camera->getTarget(), {15, 5, 15}));
	EXPECT_TRUE(near(camera->getPosition(), {0, 0, 0})) << "the camera stays where it is";
	Time.set(3200);
	camera->animateTree(3200);
	EXPECT_TRUE(near(camera->getTarget(), {15, 5, 25}));
	EXPECT_TRUE(camera->getAnimators().empty());
	// Targets that are not cameras are left alone.
	slow.as<SKelvCameraTargetAction>().Target = {5, false};
	run({slow});
	// Node 5 is not a camera, so no animator may be added to it.
	EXPECT_TRUE(Node->getAnimators().empty());
}

TEST_F(CatalogueFixture, TexturesOverlayTextsAndAnimations)
{
	Node->Materials.resize(3);
	Ref<video::IImage> image = Ref<video::IImage>::adopt(new video::CImage(video::ECF_A8R8G8B8, {4, 4}));
	// The texture is registered by name with the driver, and the actions find it through the
	// context's Driver.
	video::ITexture* brick = Driver->addTexture("brick.png", image.get());
	SVNActionContext context;
	context.Driver = Driver;
	// Records are {mode, target, file name, material index}: mode 1 sets the material at the
	// index, and mode 0 sets every material.
	auto textureAction = [&](s32 mode, s32 index) {
		SKelvActionRecord r = makeKelvActionRecord(EKAT_TEXTURE);
		r.as<SKelvTextureAction>() = {mode, {5, false}, "brick.png", index};
		return makeList({r}, context);
	};
	textureAction(1, 1)->execute(Node, Manager);
	EXPECT_EQ(Node->Materials[0].getTexture(0), nullptr);
	EXPECT_EQ(Node->Materials[1].getTexture(0), brick);
	textureAction(1, 3)->execute(Node, Manager);
	// With three materials, 3 and -1 are both out of range, and material 2 must keep no texture.
	textureAction(1, -1)->execute(Node, Manager);
	EXPECT_EQ(Node->Materials[2].getTexture(0), nullptr) << "indices outside the materials change nothing";
	textureAction(0, 0)->execute(Node, Manager);
	for (const video::SMaterial& m : Node->Materials)
		EXPECT_EQ(m.getTexture(0), brick);
	// The clone holds the texture too; the source may go first.
	Ref<CVNActionHandler> list = textureAction(0, 0);
	Ref<CVNActionHandler> copy = Ref<CVNActionHandler>::adopt(list->clone());
	// The source list is released before the copy runs, so the copy must hold the texture on its
	// own.
	list = Ref<CVNActionHandler>();
	// Material 0 is cleared first, so only the copy's run can put the brick back.
	Node->Materials[0].setTexture(0, nullptr);
	copy->execute(Node, Manager);
	EXPECT_EQ(Node->Materials[0].getTexture(0), brick);

	// Overlay texts with variables.
	Ref<IVNVariable> score = Ref<IVNVariable>::adopt(Control.getVariable("score", true));
	score->setInteger(7);
	Ref<IVNVariable> a = Ref<IVNVariable>::adopt(Control.getVariable("a", true));
	a->setText("x");
	Ref<IVNVariable> b = Ref<IVNVariable>::adopt(Control.getVariable("b", true));
	b->setFloat(2.5f);
	// $name$ is replaced by the variable's value and matched without regard to case; unknown names
	// and a lone $ stay literal text, and floats print with six decimals, as in 2.500000.
	struct TextCase
	{
		const c8* Text;
		const c8* Shown;
	} texts[] = {{"Score: $score$", "Score: 7"}, {"Score: $nothing$", "Score: $nothing$"}, {"$a$$b$", "x2.500000"},
		{"$$score$", "$7"}, {"cost $5 $score$", "cost $5 7"}, {"$score", "$score"}, {"plain", "plain"},
		{"$SCORE$!", "7!"}};
	for (const TextCase& c : texts)
		EXPECT_EQ(CVNActionSetOverlayText::substituteVariables(c.Text, &Control), c.Shown) << c.Text;
	// Without a control interface, the text comes back unchanged.
	EXPECT_EQ(CVNActionSetOverlayText::substituteVariables("$score$", nullptr), "$score$");

	// On an overlay: the text, and the texture as its image.
	auto* overlay = new CKelv2DOverlayNode(Manager, Manager, 30, nullptr, nullptr);
	overlay->drop();
	SKelvActionRecord text = makeKelvActionRecord(EKAT_SET_OVERLAY_TEXT);
	text.as<SKelvOverlayTextAction>() = {{30, false}, "Score: $score$"};
	SKelvActionRecord picture = makeKelvActionRecord(EKAT_TEXTURE);
	// Mode 1 with index 5 would be out of range on a mesh node; the overlay takes the texture as
	// its image regardless.
	picture.as<SKelvTextureAction>() = {1, {30, false}, "brick.png", 5};
	makeList({text, picture}, context)->execute(Node, Manager);
	EXPECT_EQ(overlay->getText(), "Score: 7");
	EXPECT_EQ(overlay->getImage(), brick) << "an overlay takes the texture whatever the mode";
	text.as<SKelvOverlayTextAction>().Target = {5, false};
	makeList({text})->execute(Node, Manager);
	// Pointed at node 5, the text action changes nothing, and the texture from the previous block
	// stays on material 0.
	EXPECT_EQ(Node->Materials[0].getTexture(0), brick) << "other nodes have no text";

	// Named animations of an animated mesh node.
	Ref<scene::CSkinnedMesh> mesh = Ref<scene::CSkinnedMesh>::adopt(new scene::CSkinnedMesh());
	scene::SJoint* joint = mesh->addJoint();
	for (f32 frame : {0.0f, 30.0f})
		mesh->addPositionKey(joint)->Frame = frame;
	// The animation named walk covers frames 2 to 20 at speed 0.03, and idle covers the single
	// frame 1.
	mesh->addNamedAnimation("walk", 2, 20)->Speed = 0.03f;
	mesh->addNamedAnimation("idle", 1, 1);
	mesh->finalize();
	auto* character = new CKelvAnimatedMeshSceneNode(Manager, Manager, 31, core::vector3df(0, 0, 0));
	character->drop();
	character->setMesh(mesh.get());
	auto animation = [](const c8* name, bool loop) {
		SKelvActionRecord r = makeKelvActionRecord(EKAT_SET_ANIMATION);
		r.as<SKelvSetAnimationAction>() = {{31, false}, loop, name};
		return r;
	};
	struct AnimationCase
	{
		const c8* Name;
		bool Loop;
		s32 Start, End;
		bool Looping;
	} animations[] = {{"walk", false, 2, 20, false}, {"nothing", true, 2, 20, false}, {"NONE", true, 0, 0, true},
		{"Walk", true, 0, 0, true}, {"idle", false, 1, 1, false}};
	for (const AnimationCase& a : animations)
	{
		// The list runs with Node as current, yet the record's target id 31 picks the character.
		makeList({animation(a.Name, a.Loop)})->execute(Node, Manager);
		EXPECT_EQ(character->getStartFrame(), a.Start) << a.Name;
		EXPECT_EQ(character->getEndFrame(), a.End) << a.Name;
		EXPECT_EQ(character->getLoopMode(), a.Looping) << a.Name;
	}
	makeList({animation("walk", true)})->execute(Node, Manager);
	EXPECT_FLOAT_EQ(character->getAnimationSpeed(), 0.03f);
	// Nodes that are not animated meshes are left alone.
	SKelvActionRecord onBox = animation("walk", true);
	onBox.as<SKelvSetAnimationAction>().Target = {5, false};
	// Node 5 is not an animated mesh, so this call only has to run through without effect.
	makeList({onBox})->execute(Node, Manager);
}

TEST_F(CatalogueFixture, ScenesCamerasQuitAndRestartReachTheirServices)
{
	auto* camera = new scene::CKelvCameraSceneNode(Manager, Manager, 8, {0, 0, 0}, {0, 0, 10});
	camera->drop();
	camera->setName("cam");
	auto scene = [](s32 type, const c8* name) {
		SKelvActionRecord r = makeKelvActionRecord(type);
		r.as<SKelvSceneAction>().Scene = name;
		return r;
	};
	auto activeCamera = [](s32 id) {
		SKelvActionRecord r = makeKelvActionRecord(EKAT_SET_ACTIVE_CAMERA);
		r.as<SKelvSetActiveCameraAction>().CameraId = id;
		return r;
	};
	run({scene(EKAT_SWITCH_TO_SCENE, "Level 2"), scene(EKAT_RELOAD_SCENE, "Level 1"), scene(EKAT_RELOAD_SCENE, ""),
		activeCamera(8), activeCamera(5), activeCamera(-1), activeCamera(77)});
	// Reloading an empty name, camera 5 (not a camera), -1 (no id) and 77 (no node) reach the
	// control not at all.
	EXPECT_EQ(Control.Calls, (std::vector<std::string>{"switch Level 2", "reload Level 1", "camera cam"}));
	Control.Calls.clear();
	// A switch needs both arguments, a reload neither.
	makeList({scene(EKAT_SWITCH_TO_SCENE, "x"), scene(EKAT_RELOAD_SCENE, "y")})->execute(nullptr, nullptr);
	EXPECT_EQ(Control.Calls, (std::vector<std::string>{"reload y"}));

	// Quit closes the list's device.
	Ref<OrvaneDevice> device = Ref<OrvaneDevice>::adopt(createDevice(video::EDT_NULL));
	ASSERT_TRUE(device);
	SVNActionContext context;
	context.Device = device.get();
	// The quit action takes its device from the context; building the list alone does not close
	// it.
	Ref<CVNActionHandler> quit = makeList({makeKelvActionRecord(EKAT_QUIT)}, context);
	EXPECT_TRUE(device->run());
	// The quit action of a cloned list keeps its device.
	Ref<CVNActionHandler>::adopt(quit->clone())->execute(nullptr, nullptr);
	EXPECT_FALSE(device->run());

	// Restart reaches every behaviour of the target in order.
	auto* first = new RestartCounter();
	auto* second = new RestartCounter();
	Node->addAnimator(first);
	Node->addAnimator(second);
	// The node holds its own references to both counters, so they stay alive after these drops.
	first->drop();
	second->drop();
	SKelvActionRecord restart = makeKelvActionRecord(EKAT_RESTART_BEHAVIORS);
	restart.as<SKelvRestartBehaviorsAction>().Target = {-1, true};
	run({restart, restart});
	EXPECT_EQ(first->Restarts, 2u);
	EXPECT_EQ(second->Restarts, 2u);
}

TEST_F(CatalogueFixture, WebPagesOpenOnlyForWebAddressesThroughTheOpener)
{
	Ref<CURLOpenerCapture> opener = Ref<CURLOpenerCapture>::adopt(new CURLOpenerCapture());
	// Opened pages go to the capture opener instead of the platform; it is cleared at the end so
	// later tests do not use it.
	setURLOpener(opener.get());
	scene::test::CapturingLogger log;
	auto page = [](const c8* url) {
		SKelvActionRecord r = makeKelvActionRecord(EKAT_OPEN_WEBPAGE);
		r.as<SKelvOpenWebpageAction>().URL = url;
		return r;
	};
	run({page("https://example.org/a?b=1"), page("http://"), page("HTTP://example.org"),
		page("file:///etc/passwd"), page("javascript:alert(1)"), page("http://a b"), page("http://x\n;rm -rf /"),
		page("ftp://example.org"), page("")});
	// Only http and https addresses with a host and no spaces or control characters reach the
	// opener, and the scheme is matched without regard to case.
	EXPECT_EQ(opener->getCaptured(), (std::vector<std::string>{"https://example.org/a?b=1", "HTTP://example.org"}));
	EXPECT_TRUE(log.has("Refused to open the web page", ELL_WARNING));
	// A refusal is logged as a warning that names the refused address.
	EXPECT_TRUE(log.has("file:///etc/passwd", ELL_WARNING));
	setURLOpener(nullptr);
}

TEST_F(CatalogueFixture, ClonesGetNewIdsTheirOwnBehavioursAndRunTheirList)
{
	// A node that can be copied, whose behaviour hides the node itself by
	// id; the clone's behaviour must hide the clone.
	scene::ISceneNode* source = Manager->addEmptySceneNode(nullptr, 20);
	source->setPosition(core::vector3df(1, 2, 3));
	auto* behavior = new scene::CKelvAnimatorOnFirstFrame(Manager);
	// release hands the list's only reference to the behaviour; its action hides node 20, the
	// source itself.
	behavior->setActionList(0, makeList({action<SKelvVisibilityAction>(EKAT_VISIBILITY,
		[](auto& f) { f = {0, {20, false}}; })}).release());
	source->addAnimator(behavior);
	behavior->drop();
	// The source is hidden so the test can see that cloning makes the copy visible.
	source->setVisible(false);

	SKelvActionRecord clone = makeKelvActionRecord(EKAT_CLONE);
	auto& f = clone.as<SKelvCloneAction>();
	f.Target = {20, false};
	// The clone's own list moves its current node by (0,100,0): the copy, at the source's (1,2,3),
	// ends at (1,102,3).
	f.WithClone = listOf({action<SKelvPositionAction>(EKAT_POSITION,
		[](auto& p) { p.PositionType = 1; p.Target = {-1, true}; p.Vector = {0, 100, 0}; })});
	Ref<CVNActionHandler> list = makeList({clone});
	list->execute(Node, Manager);
	// The root's children are n, other, the source and, last, the copy.
	ASSERT_EQ(Manager->getRoot()->getChildren().size(), 4u);
	scene::ISceneNode* copy = Manager->getRoot()->getChildren()[3];
	EXPECT_NE(copy->getId(), 20);
	EXPECT_GE(copy->getId(), 10);
	EXPECT_EQ(Manager->findNodeById(copy->getId()), copy);
	EXPECT_TRUE(copy->isVisible()) << "a clone is made visible";
	EXPECT_TRUE(near(copy->getPosition(), {1, 102, 3})) << "the list ran with the clone as current node";
	EXPECT_TRUE(near(source->getPosition(), {1, 2, 3}));

	source->setVisible(true);
	// Animating the copy fires its first-frame behaviour, whose action must now name the copy's id
	// and not 20.
	copy->animateTree(1000);
	EXPECT_FALSE(copy->isVisible()) << "the clone's behaviour names the clone";
	EXPECT_TRUE(source->isVisible());

	// The action re-points its target, not the ids in its list.
	list->replaceSceneNodeId(20, 6);
	auto* cloneAction = static_cast<CVNActionCloneSceneNode*>(list->getAction(0));
	EXPECT_EQ(cloneAction->getRecord().Target.Id, 6);
	Ref<CVNActionHandler> copied = Ref<CVNActionHandler>::adopt(list->clone());
	// Cloning the list also deep-copies the clone action's nested list, so the two do not share
	// it.
	EXPECT_NE(static_cast<CVNActionCloneSceneNode*>(copied->getAction(0))->getList(), cloneAction->getList());

	// A node with a thousand children clones whole.
	scene::ISceneNode* big = Manager->addEmptySceneNode(nullptr, 40);
	for (int i = 0; i < 1000; ++i)
		Manager->addEmptySceneNode(big);
	f.Target = {40, false};
	// An empty WithClone record runs nothing on the copy.
	f.WithClone = SKelvActionListRecord();
	makeList({clone})->execute(Node, Manager);
	scene::ISceneNode* bigCopy = Manager->getRoot()->getChildren().getLast();
	EXPECT_NE(bigCopy, big);
	EXPECT_EQ(bigCopy->getChildren().size(), 1000u);
	// The root is never cloned.
	f.Target = {-1, true};
	const u32 count = Manager->getRoot()->getChildren().size();
	makeList({clone})->execute(Manager->getRoot(), Manager);
	EXPECT_EQ(Manager->getRoot()->getChildren().size(), count);
}

TEST_F(CatalogueFixture, DeletionWaitsForItsTimeAndTheListGoesOnOnTheNode)
{
	SKelvActionRecord deleteSelf = makeKelvActionRecord(EKAT_DELETE);
	// The fields are the current node as target and a delay of 0 ms.
	deleteSelf.as<SKelvDeleteAction>() = {{-1, true}, 0};
	SKelvActionRecord moveSelf = action<SKelvPositionAction>(EKAT_POSITION,
		[](auto& f) { f.PositionType = 1; f.Target = {-1, true}; f.Vector = {1, 0, 0}; });
	// The list runs from a behaviour of the node it deletes.
	auto* behavior = new scene::CKelvAnimatorOnFirstFrame(Manager);
	behavior->setActionList(0, makeList({deleteSelf, moveSelf, deleteSelf}).release());
	Node->addAnimator(behavior);
	behavior->drop();
	// At 1000, the first-frame behaviour runs the list: delete, move, delete. The move still finds
	// the node, (1,2,3)+(1,0,0)=(2,2,3).
	Node->animateTree(1000);
	EXPECT_TRUE(near(Node->getPosition(), {2, 2, 3})) << "actions after the delete still see the node";
	EXPECT_EQ(Manager->findNodeById(5), Node);
	// Even with no delay, the node is not removed while the virtual time is still the one at which
	// the delete was queued.
	Manager->processDeletionQueue();
	EXPECT_EQ(Manager->findNodeById(5), Node) << "not before its time has passed";
	Time.set(1001);
	Manager->processDeletionQueue();
	// The node was queued twice; one removal must leave the second entry harmless.
	EXPECT_EQ(Manager->findNodeById(5), nullptr) << "queued twice, removed once without harm";

	// A delay keeps the node for that long.
	SKelvActionRecord later = makeKelvActionRecord(EKAT_DELETE);
	later.as<SKelvDeleteAction>() = {{6, false}, 500};
	// Queued with a 500 ms delay when the time was 1001, Other is still present at 1400 and gone
	// at 1502.
	run({later}, Other);
	Time.set(1400);
	Manager->processDeletionQueue();
	EXPECT_EQ(Manager->findNodeById(6), Other);
	Time.set(1502);
	Manager->processDeletionQueue();
	EXPECT_EQ(Manager->findNodeById(6), nullptr);

	// Actions naming the deleted nodes do nothing; the root is never deleted.
	makeList({later, deleteSelf, moveSelf})->execute(Manager->getRoot(), Manager);
	Time.set(5000);
	Manager->processDeletionQueue();
	EXPECT_TRUE(near(Manager->getRoot()->getPosition(), {1, 0, 0}));
}

TEST_F(CatalogueFixture, SoundsPlayThroughTheListsEngine)
{
	auto output = snd::SRef<snd::drv::CCaptureOutput>::adopt(new snd::drv::CCaptureOutput());
	// The engine writes to the capture output, with options 0.
	auto engine = snd::SRef<snd::ISoundEngine>::adopt(snd::createSoundEngineWithOutput(output.get(), 0));
	ASSERT_TRUE(engine);
	// One second of mono 16-bit sound at 44100 Hz, a constant 8000 per sample; the size argument
	// is in bytes, so the sample count is doubled.
	std::vector<s16> samples(44100, 8000);
	snd::SAudioStreamFormat format;
	format.ChannelCount = 1;
	format.FrameCount = 44100;
	format.SampleRate = 44100;
	engine->addSoundSourceFromPCMData(samples.data(), static_cast<s32>(samples.size() * 2), "beep.wav", format);
	SVNActionContext context;
	context.SoundEngine = engine.get();

	SKelvActionRecord play = makeKelvActionRecord(EKAT_PLAY_SOUND);
	auto& f = play.as<SKelvPlaySoundAction>();
	f.SoundFileName = "beep.wav";
	f.PlayAs2D = false;
	// PlayAs2D is false, so the sound plays in 3D at Other, at half volume.
	f.Relative = {6, false};
	f.Volume = 0.5f;
	SKelvActionRecord stopOther = makeKelvActionRecord(EKAT_STOP_SOUND);
	// Stop mode 3 must leave beep.wav playing, as the check right after shows.
	stopOther.as<SKelvStopSoundAction>().StopMode = 3;
	makeList({play, stopOther}, context)->execute(Node, Manager);
	EXPECT_TRUE(engine->isCurrentlyPlaying("beep.wav"));
	// A stop record with default settings stops beep.wav.
	makeList({makeKelvActionRecord(EKAT_STOP_SOUND)}, context)->execute(Node, Manager);
	EXPECT_FALSE(engine->isCurrentlyPlaying("beep.wav"));
	// A clone of the list keeps the engine; empty names and missing files
	// play nothing.
	f.PlayAs2D = true;
	Ref<CVNActionHandler> list = makeList({play}, context);
	Ref<CVNActionHandler>::adopt(list->clone())->execute(Node, Manager);
	EXPECT_TRUE(engine->isCurrentlyPlaying("beep.wav"));
	f.SoundFileName = "";
	makeList({play}, context)->execute(Node, Manager);
	f.SoundFileName = "missing.wav";
	makeList({play}, context)->execute(Node, Manager);
	// Without a sound engine in the context, the play action does nothing.
	makeList({play})->execute(Node, Manager);
}

TEST_F(CatalogueFixture, ListsThatRunThemselvesStopAtADepth)
{
	// An action that runs the list it belongs to again.
	struct CRecursive : IVNAction
	{
		// The type id is only the value the interface asks for; the action's behaviour lies in
		// execute.
		s32 typeId() const override { return EKAT_QUIT; }
		IVNAction* clone() const override { return new CRecursive(); }
		void execute(scene::ISceneNode* current, scene::ISceneManager* manager) override
		{
			++Runs;
			// Each run re-enters the list it belongs to, which would recurse without limit unless
			// the handler stops it.
			List->execute(current, manager);
		}
		void applyRecord(const SKelvActionRecord&, const SVNActionContext&) override {}
		CVNActionHandler* List = nullptr;
		u32 Runs = 0;
	};
	scene::test::CapturingLogger log;
	Ref<CVNActionHandler> list = Ref<CVNActionHandler>::adopt(new CVNActionHandler());
	auto* recursive = new CRecursive();
	recursive->List = list.get();
	list->addAction(recursive);
	recursive->drop();
	list->execute(Node, Manager);
	// The handler allows 64 nested runs, then refuses and logs a warning.
	EXPECT_EQ(recursive->Runs, 64u);
	EXPECT_TRUE(log.has("more than 64 deep", ELL_WARNING));
}
