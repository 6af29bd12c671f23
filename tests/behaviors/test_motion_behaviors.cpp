// The motion behaviours against positions and rotations computed here over
// virtual time, the on-first-frame behaviour, and behaviours read from a
// document into the nodes they belong to.
#include <gtest/gtest.h>

#include <cmath>

#include "actions/IVNVariable.h"
#include "actions/VNTestControl.h"
#include "behaviors/CKelvAnimatorAnimateTextures.h"
#include "behaviors/CKelvAnimatorFlyCircle.h"
#include "behaviors/CKelvAnimatorFlyStraight.h"
#include "behaviors/CKelvAnimatorFollowPath.h"
#include "behaviors/CKelvAnimatorGameAI.h"
#include "behaviors/CKelvAnimatorOnFirstFrame.h"
#include "behaviors/CKelvAnimatorRotation.h"
#include "behaviors/CKelvBehaviorFactory.h"
#include "behaviors/KelvPathSpline.h"
#include "content/CKelvCameraSceneNode.h"
#include "content/CKelvDocument.h"
#include "content/CKelvPathSceneNode.h"
#include "document/KelvTestDocuments.h"
#include "engine/scene/SceneTestSupport.h"
#include "tools/docwriter/KelvBehaviorWriters.h"
#include "tools/docwriter/KelvRecordWriters.h"

using namespace orv;
using namespace orv::scene;

namespace
{
// Absolute per-axis tolerance for every vector and float check here; the expected values are
// traced exactly, so only float rounding has to fit inside it.
constexpr f32 Tolerance = 0.001f;

// Checks each axis on its own, so a failure names the axis that is off rather than reporting one
// distance.
void expectNear(const core::vector3df& a, const core::vector3df& b)
{
	EXPECT_NEAR(a.X, b.X, Tolerance);
	EXPECT_NEAR(a.Y, b.Y, Tolerance);
	EXPECT_NEAR(a.Z, b.Z, Tolerance);
}

kelv::SKelvBehaviorRecord behaviorRecord(s32 type) { return kelv::makeKelvBehaviorRecord(type); }

// Builds a set-variable action that stores the given text in the named variable. The tests below
// read such a variable back as the integer 1 to prove that an action list ran.
kelv::SKelvActionRecord setVariable(const c8* name, const c8* value)
{
	kelv::SKelvActionRecord r = kelv::makeKelvActionRecord(kelv::EKAT_SET_VARIABLE);
	r.as<kelv::SKelvSetVariableAction>().VariableName = name;
	r.as<kelv::SKelvSetVariableAction>().Operation = 1;
	r.as<kelv::SKelvSetVariableAction>().Value = value;
	return r;
}

// Adds ownership and virtual-time helpers to the shared scene fixture.
struct MotionFixture : scene::test::SceneFixture
{
	template <class T> T* attach(ISceneNode* node, T* behavior)
	{
		// The node takes its own reference first. Dropping the creation reference afterwards
		// leaves the node as the only owner, so the returned pointer stays valid only while the
		// behaviour is attached. Dropping before adding could free the behaviour.
		node->addAnimator(behavior);
		behavior->drop();
		return behavior;
	}
	void frame(u32 time)
	{
		// The fixture clock is set before the tree is animated, so behaviours that read the clock
		// and those that use the passed time see the same frame time.
		Time.set(time);
		Manager->getRoot()->animateTree(time);
	}
};
} // namespace

// The speed (1, 2, -3) is applied per 10 ms. From the first frame at 1000 to 1250 is 25 steps,
// giving (25, 50, -75).
TEST_F(MotionFixture, RotationTurnsByItsSpeedPerTenMilliseconds)
{
	ISceneNode* node = addNode("n");
	auto* rotation = attach(node, new CKelvAnimatorRotation(Manager, core::vector3df(1, 2, -3)));
	frame(1000);
	expectNear(node->getRotation(), core::vector3df(0, 0, 0));
	frame(1250);
	expectNear(node->getRotation(), core::vector3df(25, 50, -75));
	// Animating again at the same time must not add another turn, so the angle depends on elapsed
	// time, not on the number of calls.
	rotation->animate(node, 1250);
	expectNear(node->getRotation(), core::vector3df(25, 50, -75));

	// Rotate-to: spherical interpolation to the target, removed past the end.
	ISceneNode* turned = addNode("t");
	// Made while the clock reads 1250 and ending at 2250, the turn spans 1000 ms. At 1750 it is
	// half done: 45 of 90 about Y.
	auto* to = attach(turned, new CKelvAnimatorRotation(Manager)); // made at 1250
	to->setRotateTo(core::vector3df(0, 90, 0), core::vector3df(0, 0, 0), 2250);
	frame(1750);
	expectNear(turned->getRotation(), core::vector3df(0, 45, 0));
	frame(2250);
	expectNear(turned->getRotation(), core::vector3df(0, 90, 0));
	// The behaviour stays attached through its end time and removes itself only on the first frame
	// after it, leaving the node at the target rotation.
	EXPECT_EQ(turned->getAnimators().size(), 1u);
	frame(2251);
	EXPECT_TRUE(turned->getAnimators().empty());
	expectNear(turned->getRotation(), core::vector3df(0, 90, 0));
}

TEST_F(MotionFixture, FlyCircleAndFlyStraightFollowTheirCurves)
{
	ISceneNode* circling = addNode("c");
	kelv::SKelvBehaviorRecord circle = behaviorRecord(kelv::EKBT_FLY_CIRCLE);
	// From the checks below: centre (10, 0, 0), direction (1, 0, 0), radius 5, and an angle that
	// grows by 0.001 per ms.
	circle.as<kelv::SKelvFlyCircleRecord>() = {core::vector3df(10, 0, 0), core::vector3df(1, 0, 0), 5.0f, 0.001f};
	auto* flyCircle = attach(circling, new CKelvAnimatorFlyCircle(Manager));
	flyCircle->applyRecord(circle, kelv::SVNActionContext());
	// Direction (1, 0, 0): the circle lies in the plane x = 10.
	for (u32 t : {1000u, 1500u, 2571u})
	{
		frame(t);
		// The angle counts from the first frame. At 2571 it is 1.571, about a quarter turn, so the
		// node sits at (10, 0, -5), five units along V.
		const f32 a = static_cast<f32>(t - 1000) * 0.001f;
		// V = (0, 50, 0) x (1, 0, 0) normalised, U = V x (1, 0, 0).
		const core::vector3df v(0, 0, -1);
		const core::vector3df u(0, -1, 0);
		// The basis depends only on the direction, so it is the same on every frame.
		expectNear(flyCircle->getV(), v);
		expectNear(flyCircle->getU(), u);
		expectNear(circling->getPosition(), core::vector3df(10, 0, 0) + u * (5 * std::cos(a)) + v * (5 * std::sin(a)));
		// Whatever the angle, the node must stay in the plane x = 10 and at distance 5 from the
		// centre.
		EXPECT_NEAR(circling->getPosition().X, 10.0f, Tolerance);
		EXPECT_NEAR(circling->getPosition().getDistanceFrom(core::vector3df(10, 0, 0)), 5.0f, Tolerance);
	}

	ISceneNode* flying = addNode("f");
	// A one-way flight from the origin to z = 100 over 1000 ms, started at 1000. At 1250 it is a
	// quarter of the way, z = 25; at 2000 it reaches the end.
	auto* once = attach(flying, new CKelvAnimatorFlyStraight(Manager, core::vector3df(0, 0, 0),
		core::vector3df(0, 0, 100), 1000, false));
	once->setStartTime(1000);
	frame(1250);
	expectNear(flying->getPosition(), core::vector3df(0, 0, 25));
	frame(2000);
	expectNear(flying->getPosition(), core::vector3df(0, 0, 100));
	ISceneNode* looping = addNode("l");
	// A looping flight over 10 units in 1000 ms. At 3500 the elapsed 2500 ms wraps to 500, half
	// way, so x = 5.
	attach(looping, new CKelvAnimatorFlyStraight(Manager, core::vector3df(0, 0, 0), core::vector3df(10, 0, 0), 1000, true))
		->setStartTime(1000);
	frame(3500);
	expectNear(looping->getPosition(), core::vector3df(5, 0, 0));

	// A way of no time is at its end at once.
	ISceneNode* still = addNode("s");
	// With a duration of zero the node is placed at the end point on its first frame instead of
	// moving.
	attach(still, new CKelvAnimatorFlyStraight(Manager, core::vector3df(0, 0, 0), core::vector3df(1, 2, 3), 0, true));
	frame(3600);
	expectNear(still->getPosition(), core::vector3df(1, 2, 3));
}

// Both the shooter and the target carry actor behaviours; only the target, 50 units along the
// bullet's way, is checked.
TEST_F(MotionFixture, BulletsHitTheFirstLivingActorAndRunTheirImpactActions)
{
	kelv::test::CTestControl control(Manager);
	ISceneNode* shooter = addNode("shooter");
	attach(shooter, new CKelvAnimatorGameAI(Manager));
	ISceneNode* target = addNode("target");
	target->setPosition(core::vector3df(0, 0, 50));
	// The absolute position is updated now, so the hit test sees the target at z = 50 before any
	// frame has updated its transformation.
	target->updateAbsoluteTransformation();
	auto* actor = attach(target, new CKelvAnimatorGameAI(Manager));
	ISceneNode* bullet = addNode("bullet");
	auto* flight = attach(bullet, new CKelvAnimatorFlyStraight(Manager, core::vector3df(0, 0, 0),
		core::vector3df(0, 0, 100), 1000, false));
	// The bullet starts where the shooter stands, and the shooter is handed to the hit test with
	// 30. The health checks below show 30 as the damage dealt: 100 falls to 70.
	flight->setHitTest(shooter, 30);
	flight->setDeleteNodeWhenFinished(true);
	flight->setRemoveWhenFinished(true);
	kelv::SKelvActionListRecord impact;
	impact.Present = true;
	impact.Actions = {setVariable("hits", "1")};
	// The handler built from the record is given at index 0. Its creation reference is then
	// dropped through the getter, so the behaviour holds the remaining one.
	flight->setImpactAction(kelv::CVNActionHandler::fromRecord(impact, kelv::SVNActionContext()), 0);
	flight->getActionList(0)->drop();

	// At 1200 the bullet has not reached z = 50, so the target is untouched. By 1500 it has, and
	// the impact position is stored in the manager parameters.
	frame(1200);
	EXPECT_EQ(actor->getHealth(), 100);
	frame(1500);
	EXPECT_EQ(actor->getHealth(), 70);
	Ref<kelv::IVNVariable> hits = Ref<kelv::IVNVariable>::adopt(control.getVariable("hits", false));
	ASSERT_TRUE(hits);
	EXPECT_EQ(hits->getInteger(), 1);
	expectNear(Manager->getParameters()->getAttributeAsVector3d("BulletPositionImpact"), core::vector3df(0, 0, 50));
	// With both finish flags set, the behaviour has already removed itself. The node is only
	// queued and disappears when the deletion queue is processed.
	EXPECT_TRUE(bullet->getAnimators().empty());
	Manager->processDeletionQueue(true);
	EXPECT_EQ(Manager->findNodeByName("bullet"), nullptr);
}

// The path node is filled from bytes made by the document writer, so its record reading is
// exercised together with the follow behaviour.
TEST_F(MotionFixture, FollowPathWaitsForItsCameraAndRunsItsEndActionsOnce)
{
	kelv::test::CTestControl control(Manager);
	auto* path = new kelv::CKelvPathSceneNode(Manager->getRoot(), Manager, 3, core::vector3df(0, 0, 0));
	path->drop();
	path->setName("route");
	kelv::SKelvPathRecord points;
	for (f32 x : {0.0f, 10.0f, 20.0f})
		points.Points.push_back(core::vector3df(x, 0, 0));
	points.Tightness = 0.5f;
	{
		tools::CKelvDocumentWriter w;
		tools::writePathData(w, points);
		Ref<io::IReadFile> file = orv::test::memoryFile(w.getData());
		kelv::CKelvDeserializer in(file.get(), nullptr, nullptr);
		// The chunk header is consumed first, so readRecord starts at the path data.
		in.readChunkHeader();
		path->readRecord(in);
	}
	path->updateAbsoluteTransformation();

	ISceneNode* mover = addNode("m");
	kelv::SKelvBehaviorRecord follow = behaviorRecord(kelv::EKBT_FOLLOW_PATH);
	auto& f = follow.as<kelv::SKelvFollowPathRecord>();
	// The path is found by node name, here the "route" given to the path node above.
	f.PathToFollow = "route";
	f.TimeNeeded = 1000;
	f.WhenEndReached = 4;
	f.Action.Present = true;
	f.Action.Actions = {setVariable("arrived", "1")};
	auto* behavior = attach(mover, new CKelvAnimatorFollowPath(Manager));
	behavior->applyRecord(follow, kelv::SVNActionContext());

	// The frame at 1000 starts a 1000 ms run. At 1500 the parameter is 0.5, which for three evenly
	// spaced points with tightness 0.5 is the middle point (10, 0, 0).
	Manager->drawScene(); // the scene starts at 1000
	frame(1000);          // the first frame only meets the node
	frame(1500);
	expectNear(mover->getPosition(), getKelvPathPoint(points.Points, 0.5f, false, 0.5f));
	expectNear(mover->getPosition(), core::vector3df(10, 0, 0));
	for (u32 t : {2500u, 3000u, 4000u})
		frame(t);
	// After frames well past the end, the node stays on the last point. The variable exists and
	// holds 1, so the end actions ran.
	expectNear(mover->getPosition(), core::vector3df(20, 0, 0));
	Ref<kelv::IVNVariable> arrived = Ref<kelv::IVNVariable>::adopt(control.getVariable("arrived", false));
	ASSERT_TRUE(arrived);
	EXPECT_EQ(arrived->getInteger(), 1) << "the end actions ran exactly once";

	// A camera that is not active waits at the first point and starts the
	// path from its beginning once it becomes active.
	auto* camera = new CKelvCameraSceneNode(Manager->getRoot(), Manager, 9, core::vector3df(5, 5, 5));
	camera->drop();
	// The same record is reused for the camera with end handling 0 and no end actions; the last
	// check shows the camera then starts the path again.
	f.WhenEndReached = 0;
	f.Action = kelv::SKelvActionListRecord();
	attach(camera, new CKelvAnimatorFollowPath(Manager))->applyRecord(follow, kelv::SVNActionContext());
	// With no active camera, the behaviour holds the camera at the path's first point (0, 0, 0)
	// instead of its initial (5, 5, 5).
	Manager->setActiveCamera(nullptr);
	frame(5000);
	frame(5300);
	expectNear(camera->getPosition(), core::vector3df(0, 0, 0));
	// Activation restarts the timing: the frame at 6000 begins the run and 6500 is half way at
	// (10, 0, 0). At 7750 the elapsed 1750 ms is past the 1000 ms end, so the run restarts and
	// stands at 750 ms, parameter 0.75.
	Manager->setActiveCamera(camera);
	frame(6000);
	expectNear(camera->getPosition(), core::vector3df(0, 0, 0));
	frame(6500);
	expectNear(camera->getPosition(), core::vector3df(10, 0, 0));
	frame(7750);
	// Past the end it starts again.
	expectNear(camera->getPosition(), getKelvPathPoint(points.Points, 0.5f, false, 0.75f));
}

TEST_F(MotionFixture, AnimateTexturesAndOnFirstFrame)
{
	auto* node = addNode("n");
	// Two materials, so the checks can show that only the first one receives the animated texture.
	node->Materials.resize(2);
	auto* textures = attach(node, new CKelvAnimatorAnimateTextures(Manager));
	video::ITexture* a = Driver->addTexture(core::dimension2du(2, 2), "a");
	video::ITexture* b = Driver->addTexture(core::dimension2du(2, 2), "b");
	core::array<video::ITexture*> both;
	both.push_back(a);
	both.push_back(b);
	textures->setTextures(both);
	Manager->drawScene();
	// Each texture shows for 200 ms counted from 1000: 1199 still shows the first, 1200 switches
	// to the second, and 1400 wraps back to the first.
	struct Case
	{
		u32 Time;
		video::ITexture* Layer0;
	} cases[] = {{1000, a}, {1199, a}, {1200, b}, {1400, a}};
	for (const Case& c : cases)
	{
		frame(c.Time);
		EXPECT_EQ(node->Materials[0].getTexture(0), c.Layer0) << c.Time;
		EXPECT_EQ(node->Materials[1].getTexture(0), nullptr) << "mode 1 changes only material 0";
	}

	kelv::test::CTestControl control(Manager);
	kelv::SKelvBehaviorRecord first = behaviorRecord(kelv::EKBT_ON_FIRST_FRAME);
	first.as<kelv::SKelvOnFirstFrameRecord>().Action.Present = true;
	first.as<kelv::SKelvOnFirstFrameRecord>().Action.Actions = {setVariable("count", "1")};
	for (bool alsoOnReload : {false, true})
	{
		// The reload flag is set for both behaviours. Both report having fired, yet the count
		// shows that only the one allowed on reload ran its actions.
		Manager->getParameters()->setAttribute("ORV_Reloaded", true);
		first.as<kelv::SKelvOnFirstFrameRecord>().AlsoOnReload = alsoOnReload;
		auto* once = attach(addNode("f"), new CKelvAnimatorOnFirstFrame(Manager));
		once->applyRecord(first, kelv::SVNActionContext());
		frame(2000);
		frame(2100);
		EXPECT_TRUE(once->hasFired());
	}
	Ref<kelv::IVNVariable> count = Ref<kelv::IVNVariable>::adopt(control.getVariable("count", false));
	ASSERT_TRUE(count);
	EXPECT_EQ(count->getInteger(), 1) << "only the behaviour that also runs on reload ran, once";
}

// The document holds a root with an on-first-frame behaviour and a child box, id 5. The box has a
// rotation, a behaviour chunk of unknown type 500, and a game actor with health 55 whose hit list
// holds one shoot action.
TEST(BehaviorReading, DocumentsAttachTheirBehavioursToTheirNodes)
{
	using namespace tools;
	CKelvDocumentWriter w;
	w.writeFileHeader();
	w.beginChunk(CKelvDocumentWriter::TAG_DOCUMENT);
	beginScene(w, 0, "main", 0xFF000000);
	beginNodeTree(w);
	beginNode(w, nodeHeader(kelv::EKNODE_ROOT, -1, "root"));
	writeBehavior(w, behaviorRecord(kelv::EKBT_ON_FIRST_FRAME));
	beginNode(w, nodeHeader(kelv::EKNODE_DUMMY_TRANSFORMATION, 5, "box"));
	writeDummyTransformationData(w, kelv::SKelvDummyTransformationRecord());
	kelv::SKelvBehaviorRecord rotation = behaviorRecord(kelv::EKBT_ROTATION);
	rotation.as<kelv::SKelvRotationRecord>().Rotation = core::vector3df(0, 1, 0);
	writeBehavior(w, rotation);
	// A behaviour chunk of an unknown type. Reading must skip its body and go on to the next
	// behaviour.
	w.beginChunk(25);
	w.writeS32(500); // unknown: skipped
	w.endChunk();
	kelv::SKelvBehaviorRecord actor = behaviorRecord(kelv::EKBT_GAME_ACTOR);
	actor.as<kelv::SKelvGameActorRecord>().Health = 55;
	actor.as<kelv::SKelvGameActorRecord>().OnHit = makeActionList({kelv::makeKelvActionRecord(kelv::EKAT_SHOOT)});
	writeBehavior(w, actor);
	// Closes the box, then the root.
	endNode(w);
	endNode(w);
	endNodeTree(w);
	endScene(w);
	w.endChunk();
	w.writeEndChunk();

	// The document builds its scene managers from the source manager, which needs a driver; a null
	// driver with no window is enough.
	Ref<video::CNullDriver> driver =
		Ref<video::CNullDriver>::adopt(new video::CNullDriver(nullptr, core::dimension2du(64, 64)));
	Ref<CSceneManager> source = Ref<CSceneManager>::adopt(new CSceneManager(driver.get(), nullptr, nullptr, nullptr));
	Ref<kelv::CKelvDocument> document = Ref<kelv::CKelvDocument>::adopt(new kelv::CKelvDocument(nullptr, nullptr));
	document->setSceneManagerSource(source.get());
	CKelvBehaviorReader reader;
	document->setBehaviorReader(&reader);
	// The logger is installed before loading, so the warning for the unknown type is captured.
	scene::test::CapturingLogger log;
	Ref<io::IReadFile> file = orv::test::memoryFile(w.getData());
	ASSERT_EQ(document->load(file.get()), kelv::EKLR_SUCCESS);
	ISceneManager* manager = document->getScene(0)->getSceneManager();
	ASSERT_EQ(manager->getRoot()->getAnimators().size(), 1u);
	EXPECT_EQ(manager->getRoot()->getAnimators()[0]->typeId(), kelv::EKBT_ON_FIRST_FRAME);
	ISceneNode* box = manager->findNodeById(5);
	ASSERT_TRUE(box);
	// Two, not three: the unknown chunk added nothing, and the remaining behaviours keep their
	// order from the file.
	ASSERT_EQ(box->getAnimators().size(), 2u);
	EXPECT_EQ(box->getAnimators()[0]->typeId(), kelv::EKBT_ROTATION);
	auto* gameActor = dynamic_cast<CKelvAnimatorGameAI*>(box->getAnimators()[1]);
	ASSERT_TRUE(gameActor);
	EXPECT_EQ(gameActor->getHealth(), 55);
	EXPECT_NE(gameActor->findActionOfType(kelv::EKAT_SHOOT), nullptr);
	EXPECT_TRUE(log.has("Unknown behaviour type 500", ELL_WARNING));

	// Clones of behaviours are independent copies.
	Ref<ISceneNodeAnimator> copy = Ref<ISceneNodeAnimator>::adopt(gameActor->clone(box, manager));
	auto* copied = dynamic_cast<CKelvAnimatorGameAI*>(copy.get());
	ASSERT_TRUE(copied);
	EXPECT_EQ(copied->getHealth(), 55);
	EXPECT_NE(copied->findActionOfType(kelv::EKAT_SHOOT), gameActor->findActionOfType(kelv::EKAT_SHOOT));
}
