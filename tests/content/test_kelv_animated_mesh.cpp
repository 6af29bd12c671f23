// The document's animated mesh node: the frame played as a function of the
// (stopped, virtual) engine time, ranges, looping, speeds and end callbacks,
// bone nodes with attachments, transitions, the named properties and clones.
#include <cmath>

#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "content/CKelvAnimatedMeshSceneNode.h"
#include "document/KelvRecordTags.h"
#include "engine/io/CAttributes.h"
#include "engine/scene/CSkinnedMesh.h"
#include "engine/scene/IBoneSceneNode.h"
#include "engine/scene/IMeshCache.h"
#include "engine/scene/SAnimatedMesh.h"
#include "engine/scene/SMesh.h"

using namespace orv;
using namespace orv::kelv;

namespace
{
// Frames and positions are compared within this absolute margin, since both come from float
// interpolation and skinning.
constexpr f32 Tolerance = 0.001f;

//! The point p bound to the arm (one unit up) with the arm turned by
//! degrees about z: the rotation key's matrix gives x' = x cos + y sin,
//! y' = -x sin + y cos around the arm's root.
core::vector3df onArm(const core::vector3df& p, f32 degrees)
{
	// The angle goes to radians, and y is taken from the arm's root at height 1 and added back
	// after turning. For example, (0, 2, 0) at 90 degrees gives x = 1, y = 0 + 1 = 1, so (1, 1,
	// 0); at 45 degrees it gives about (0.7071, 1.7071, 0).
	const f64 a = degrees * 3.14159265358979323846 / 180.0;
	const f64 x = p.X;
	const f64 y = p.Y - 1.0;
	return core::vector3df(static_cast<f32>(x * std::cos(a) + y * std::sin(a)),
		static_cast<f32>(-x * std::sin(a) + y * std::cos(a) + 1.0), p.Z);
}

core::quaternion aboutZ(f32 degrees)
{
	// Half the angle, in radians, as a unit quaternion about z needs. At 90 degrees the half angle
	// is 45 and the result is (0, 0, 0.7071, 0.7071).
	const f32 half = degrees * core::DEGTORAD * 0.5f;
	return core::quaternion(0.0f, 0.0f, std::sin(half), std::cos(half));
}

//! A root and an arm one unit up; the arm turns from 0 to 90 degrees over
//! frames 0 to 20 and stays there until the last frame, 41. Vertex 0 is on
//! the arm, two units up; ranges "walk" 0 to 20 at 0.03 frames per ms and
//! "run" 20 to 30 with no speed of its own; default speed 0.02.
scene::CSkinnedMesh* makeCharacter()
{
	auto* mesh = new scene::CSkinnedMesh();
	// The cast relies on the added buffer being an SMeshBuffer, so that its vertex and index
	// arrays can be filled directly.
	auto* mb = static_cast<scene::SMeshBuffer*>(mesh->addMeshBuffer()->getBuffer());
	// Three vertices make one triangle: vertex 0 sits on the arm, and the two at ground height are
	// bound to the root, so they never move.
	for (const core::vector3df& p : {core::vector3df(0, 2, 0), core::vector3df(0.5f, 0, 0), core::vector3df(-0.5f, 0, 0)})
		mb->Vertices.push_back(video::S3DVertex(p, core::vector3df(0, 0, -1), video::SColor(0xFFFFFFFF), {0, 0}));
	for (u16 i = 0; i < 3; ++i)
		mb->Indices.push_back(i);
	scene::SJoint* root = mesh->addJoint();
	root->Name = "root";
	scene::SJoint* arm = mesh->addJoint(root);
	arm->Name = "arm";
	arm->LocalMatrix.setTranslation(core::vector3df(0, 1, 0));
	// Rotation keys on the arm at frames 0, 20 and 41. Frame 10 lies halfway between the first
	// two, so it poses the arm at 45 degrees, which later tests rely on.
	for (const std::pair<f32, f32>& key : {std::pair<f32, f32>(0, 0), {20, 90}, {41, 90}})
	{
		scene::SRotationKey* k = mesh->addRotationKey(arm);
		k->Frame = key.first;
		k->Rotation = aboutZ(key.second);
	}
	// Vertex 0 follows the arm with full strength, so its skinned position traces onArm. The other
	// two vertices are weighted to the root alone.
	scene::SWeight* w = mesh->addWeight(arm);
	w->VertexIndex = 0;
	w->Strength = 1.0f;
	for (u32 v = 1; v < 3; ++v)
	{
		w = mesh->addWeight(root);
		w->VertexIndex = v;
		w->Strength = 1.0f;
	}
	// Only "walk" carries its own speed. The tests check that "run" keeps whatever speed the node
	// already has.
	mesh->addNamedAnimation("walk", 0, 20)->Speed = 0.03f;
	mesh->addNamedAnimation("run", 20, 30);
	mesh->setAnimationSpeed(0.02f);
	// Finalize comes last, after every joint, key, weight and range has been added.
	mesh->finalize();
	return mesh;
}

// Counts end notifications and records the node's start frame when each one arrives.
class CountingCallback : public scene::IAnimationEndCallBack
{
public:
	void onAnimationEnd(scene::IAnimatedMeshSceneNode* node) override
	{
		++Calls;
		Frame = node->getStartFrame();
	}
	u32 Calls = 0;
	s32 Frame = -1;
};

struct AnimatedMeshNodeTest : scene::test::SceneFixture
{
	AnimatedMeshNodeTest()
	{
		Mesh = makeCharacter();
		// The node stands at x 10, which the attachment test adds to the arm tip's position.
		Node = new CKelvAnimatedMeshSceneNode(Manager, Manager, 7, core::vector3df(10, 0, 0));
		Node->drop();
		Node->setMesh(Mesh);
	}
	// The fixture keeps the mesh's creation reference and releases it here.
	~AnimatedMeshNodeTest() override { Mesh->drop(); }

	//! The frame at time ms after the start of the test (1000).
	f32 frameAt(u32 ms)
	{
		// The stopped virtual timer and the animate call are given the same time, so the node sees
		// one consistent clock.
		Time.set(1000 + ms);
		Node->animateTree(1000 + ms);
		return Node->getFrameNr();
	}
	core::vector3df skinnedVertex() const { return Mesh->getMeshBuffer(0)->getPosition(0); }

	scene::CSkinnedMesh* Mesh;
	CKelvAnimatedMeshSceneNode* Node;
};
} // namespace

TEST_F(AnimatedMeshNodeTest, SetMeshPlaysAllFramesAtTheMeshSpeedWithMaterialCopies)
{
	EXPECT_EQ(Node->getType(), EKNODE_ANIMATED_MESH);
	EXPECT_EQ(Node->getMesh(), Mesh);
	EXPECT_EQ(Node->getStartFrame(), 0);
	EXPECT_EQ(Node->getEndFrame(), 40);
	EXPECT_FLOAT_EQ(Node->getAnimationSpeed(), 0.02f);
	ASSERT_EQ(Node->getMaterialCount(), 1u);
	Node->getMaterial(0)->Wireframe = true;
	EXPECT_FALSE(Mesh->getMeshBuffer(0)->getMaterial().Wireframe);
	Node->setReadOnlyMaterials(true);
	EXPECT_EQ(Node->getMaterial(0), &Mesh->getMeshBuffer(0)->getMaterial());
	EXPECT_EQ(Node->getJointCount(), 2u);
}

TEST_F(AnimatedMeshNodeTest, FrameLoopsAreOrderedAndClampedToTheMesh)
{
	struct Case
	{
		s32 Begin, End, Start, Stop;
	};
	// Reversed bounds are swapped (10, 5 becomes 5 to 10), an end past the last frame is clamped
	// to 40, a negative begin becomes 0, and a range wholly beyond the mesh collapses to 40 to 40.
	// Each call also moves the current frame to the start.
	for (const Case& c : {Case{10, 5, 5, 10}, Case{0, 1000, 0, 40}, Case{-5, 3, 0, 3}, Case{50, 60, 40, 40}})
	{
		SCOPED_TRACE(c.Begin);
		EXPECT_TRUE(Node->setFrameLoop(c.Begin, c.End));
		EXPECT_EQ(Node->getStartFrame(), c.Start);
		EXPECT_EQ(Node->getEndFrame(), c.Stop);
		EXPECT_FLOAT_EQ(Node->getFrameNr(), static_cast<f32>(c.Start));
	}
	// A node without a mesh refuses a frame loop, and animating and rendering it draws nothing.
	auto* empty = new CKelvAnimatedMeshSceneNode(Manager, Manager, 8);
	empty->drop();
	EXPECT_FALSE(empty->setFrameLoop(0, 10));
	empty->animateTree(1500);
	empty->render();
	EXPECT_TRUE(Driver->Drawn.empty());
}

TEST_F(AnimatedMeshNodeTest, LoopingOneShotAndEndCallbacks)
{
	Node->setAnimationSpeed(0.03f);
	Node->setFrameLoop(0, 30);
	// Looping: 30 frames at 0.03 frames per ms last 1000 ms.
	EXPECT_NEAR(frameAt(500), 15.0f, Tolerance);
	// 1500 ms is 500 ms into the second pass, so the frame is again 15.
	EXPECT_NEAR(frameAt(1500), 15.0f, Tolerance);
	// 2250 ms leaves 250 ms after two full passes: 250 × 0.03 = 7.5.
	EXPECT_NEAR(frameAt(2250), 7.5f, Tolerance);

	// Adopt takes over the creation reference, so the callback is released when the Ref goes.
	Ref<CountingCallback> callback = Ref<CountingCallback>::adopt(new CountingCallback());
	Node->setAnimationEndCallback(callback.get());
	Node->setLoopMode(false);
	EXPECT_NEAR(frameAt(500), 15.0f, Tolerance);
	EXPECT_EQ(callback->Calls, 0u);
	// 1200 × 0.03 = 36 frames, which passes the end of 30, so a one-shot holds at 30 and reports
	// the end once.
	EXPECT_NEAR(frameAt(1200), 30.0f, Tolerance);
	EXPECT_EQ(callback->Calls, 1u);
	// Told again on every later evaluation.
	frameAt(1300);
	frameAt(1400);
	EXPECT_EQ(callback->Calls, 3u);
	// After the callback is cleared, reaching the end no longer notifies anything.
	Node->setAnimationEndCallback(nullptr);
	frameAt(1500);
	EXPECT_EQ(callback->Calls, 3u);
}

TEST_F(AnimatedMeshNodeTest, SpeedZeroStandsAndNegativeSpeedsPlayBackwards)
{
	Node->setFrameLoop(10, 30);
	Node->setAnimationSpeed(0.0f);
	// At speed zero the frame stays on the start of the loop, however much time passes.
	EXPECT_FLOAT_EQ(frameAt(700), 10.0f);

	Node->setAnimationSpeed(-0.02f);
	// The time is set before the new loop, so the backwards play is measured from 1000.
	Time.set(1000);
	Node->setFrameLoop(0, 20);
	// Backwards from the end: 20 frames take 1000 ms.
	EXPECT_NEAR(frameAt(250), 15.0f, Tolerance);
	// 1250 ms is 250 ms into the second backward pass, so the frame is again 15.
	EXPECT_NEAR(frameAt(1250), 15.0f, Tolerance);

	Ref<CountingCallback> callback = Ref<CountingCallback>::adopt(new CountingCallback());
	Node->setAnimationEndCallback(callback.get());
	Node->setLoopMode(false);
	// Without looping, 1250 × 0.02 = 25 frames back passes frame 0, so the frame holds at 0 and
	// the end is reported.
	EXPECT_NEAR(frameAt(1250), 0.0f, Tolerance);
	EXPECT_EQ(callback->Calls, 1u);

	// Jumping to a frame while playing backwards goes on from there.
	Time.set(3000);
	Node->setCurrentFrame(12);
	// Time 3100 is 100 ms after the jump to frame 12: 100 × 0.02 = 2 frames back, giving 10.
	EXPECT_NEAR(frameAt(2100), 10.0f, Tolerance);
}

TEST_F(AnimatedMeshNodeTest, DrawingSkinsTheMeshAtTheCurrentFrame)
{
	// Holding frame 10 poses the arm at 45 degrees. Vertex 0, at about x 0.707, is then the widest
	// point, beyond the ground vertices at x 0.5.
	Node->setFrameLoop(10, 10);
	Node->animateTree(1000);
	Node->render();
	EXPECT_EQ(Driver->Drawn.size(), 1u);
	const core::vector3df expected = onArm({0, 2, 0}, 45);
	EXPECT_NEAR(skinnedVertex().X, expected.X, Tolerance);
	EXPECT_NEAR(skinnedVertex().Y, expected.Y, Tolerance);
	// The node's box is the posed mesh's.
	EXPECT_NEAR(Node->getBoundingBox().MaxEdge.X, expected.X, Tolerance);
	// The world transform used for drawing is the node's absolute one.
	EXPECT_EQ(Driver->Transforms[video::ETS_WORLD], Node->getAbsoluteTransformation());
}

TEST_F(AnimatedMeshNodeTest, AttachmentsFollowTheirBone)
{
	scene::IBoneSceneNode* arm = Node->getJointNode("arm");
	ASSERT_NE(arm, nullptr);
	// By default the bone nodes only read the mesh's pose.
	EXPECT_EQ(Node->getJointMode(), scene::EJUOR_READ);
	// Index 1 is the arm, the second joint added after the root.
	EXPECT_EQ(Node->getJointNode(1u), arm);
	scene::ISceneNode* sword = Manager->addEmptySceneNode(arm);
	sword->setPosition(core::vector3df(0, 1, 0));

	Node->setFrameLoop(20, 20);
	Node->animateTree(1000);
	Node->render();
	// The node stands at x 10; the arm's tip, one unit along the arm turned
	// by 90 degrees, is at (1, 1) from the node.
	const core::vector3df tip = sword->getAbsolutePosition();
	EXPECT_NEAR(tip.X, 11.0f, Tolerance);
	EXPECT_NEAR(tip.Y, 1.0f, Tolerance);

	// Bones taken out of the tree, from the node or from another bone,
	// leave nothing dangling.
	arm->remove();
	scene::IBoneSceneNode* root = Node->getJointNode("root");
	EXPECT_TRUE(Node->removeChild(root));
	EXPECT_EQ(Node->getJointNodes()[0], nullptr);
	Node->animateTree(1100);
	Node->render();
}

TEST_F(AnimatedMeshNodeTest, JointRequestsThatCannotBeAnsweredWarn)
{
	// The logger captures warnings only while it exists, so each check sees the warnings from the
	// calls above it.
	scene::test::CapturingLogger log;
	EXPECT_EQ(Node->getJointNode(5u), nullptr);
	EXPECT_TRUE(log.has("Joint not loaded into node", ELL_WARNING));
	EXPECT_EQ(Node->getJointNode("leg"), nullptr);
	EXPECT_TRUE(log.has("Joint with specified name not found in skinned mesh. leg", ELL_WARNING));

	// A plain animated mesh has no skeleton. Joint lookups warn, the node reports zero joints, and
	// named ranges fail.
	Ref<scene::SMesh> still = Ref<scene::SMesh>::adopt(new scene::SMesh());
	Ref<scene::SAnimatedMesh> plain = Ref<scene::SAnimatedMesh>::adopt(new scene::SAnimatedMesh(still.get()));
	auto* other = new CKelvAnimatedMeshSceneNode(Manager, Manager, 9);
	other->drop();
	other->setMesh(plain.get());
	EXPECT_EQ(other->getJointNode(0u), nullptr);
	EXPECT_TRUE(log.has("No mesh, or mesh not of skinned mesh type", ELL_WARNING));
	EXPECT_EQ(other->getJointCount(), 0u);
	EXPECT_FALSE(other->setAnimationByName("walk"));
	other->animateTree(1200);
	other->render();
}

TEST_F(AnimatedMeshNodeTest, TransitionsBlendFromThePoseOfTheLastChange)
{
	// 0.1 s becomes 100 ms, and any transition time switches the bones to control mode.
	Node->setTransitionTime(0.1f);
	EXPECT_EQ(Node->getJointMode(), scene::EJUOR_CONTROL);
	EXPECT_EQ(Node->getTransitionTime(), 100u);
	Node->setFrameLoop(0, 0);
	frameAt(200);
	scene::IBoneSceneNode* arm = Node->getJointNode("arm");
	EXPECT_NEAR(arm->getRotation().Z, 0.0f, Tolerance);

	// The change to frame 20 happens at 1200. frameAt(250) is time 1250, 50 of 100 ms into the
	// blend, giving 0.5.
	Time.set(1200);
	Node->setFrameLoop(20, 20);
	frameAt(250);
	EXPECT_NEAR(Node->getTransitionBlend(), 0.5f, Tolerance);
	Node->render();
	// Halfway between 0 and 90 degrees.
	core::vector3df expected = onArm({0, 2, 0}, 45);
	EXPECT_NEAR(skinnedVertex().X, expected.X, Tolerance);
	EXPECT_NEAR(skinnedVertex().Y, expected.Y, Tolerance);

	// Time 1400 is well past the 100 ms blend, so the blend is over and the pose is the full 90
	// degrees.
	frameAt(400);
	EXPECT_EQ(Node->getTransitionBlend(), 0.0f);
	Node->render();
	expected = onArm({0, 2, 0}, 90);
	EXPECT_NEAR(skinnedVertex().X, expected.X, Tolerance);

	// Zero or a time under a millisecond blends nothing.
	Node->setTransitionTime(0.0f);
	EXPECT_EQ(Node->getTransitionTime(), 100u);
	// 0.0004 s is 0.4 ms, which rounds to no transition time at all.
	Node->setTransitionTime(0.0004f);
	EXPECT_EQ(Node->getTransitionTime(), 0u);
	Node->setFrameLoop(0, 0);
	frameAt(450);
	EXPECT_EQ(Node->getTransitionBlend(), 0.0f);
	Node->render();
	// With no blend, the return to frame 0 is immediate, and vertex 0 is back at x 0.
	EXPECT_NEAR(skinnedVertex().X, 0.0f, Tolerance);
}

TEST_F(AnimatedMeshNodeTest, AnimationsByName)
{
	EXPECT_TRUE(Node->setAnimationByName("walk"));
	EXPECT_EQ(Node->getEndFrame(), 20);
	EXPECT_FLOAT_EQ(Node->getAnimationSpeed(), 0.03f);
	EXPECT_STREQ(Node->getAnimationName(), "walk");
	// "run" has no speed of its own, so the node keeps the 0.03 it took from "walk".
	EXPECT_TRUE(Node->setAnimationByName("run"));
	EXPECT_EQ(Node->getStartFrame(), 20);
	EXPECT_FLOAT_EQ(Node->getAnimationSpeed(), 0.03f) << "a range without speed keeps the node's";
	// Mesh range names must match in case, while "None" and "All" match in any case. "None" plays
	// frames 0 to 0, and "All" restores the full range and the mesh speed.
	EXPECT_FALSE(Node->setAnimationByName("RUN"));
	EXPECT_TRUE(Node->setAnimationByName("nOnE"));
	EXPECT_EQ(Node->getEndFrame(), 0);
	EXPECT_STREQ(Node->getAnimationName(), "None");
	EXPECT_TRUE(Node->setAnimationByName("ALL"));
	EXPECT_EQ(Node->getEndFrame(), 40);
	EXPECT_FLOAT_EQ(Node->getAnimationSpeed(), 0.02f);
	EXPECT_STREQ(Node->getAnimationName(), "All");
}

TEST_F(AnimatedMeshNodeTest, NamedProperties)
{
	// The loop 0 to 20 equals the range "walk", so the written Animation is "walk".
	// FramesPerSecond is 0.02 frames per ms × 1000 = 20.
	Node->setFrameLoop(0, 20);
	Ref<io::CAttributes> bag = Ref<io::CAttributes>::adopt(new io::CAttributes());
	Node->writeAttributes(bag.get());
	for (const char* name : {"Name", "Position", "Rotation", "Scale", "Visible", "Looping", "FramesPerSecond"})
		EXPECT_TRUE(bag->existsAttribute(name)) << name;
	EXPECT_FLOAT_EQ(bag->getAttributeAsFloat("FramesPerSecond"), 20.0f);
	EXPECT_STREQ(bag->getAttributeAsEnumeration("Animation"), "walk");
	core::array<core::stringc> literals;
	bag->getAttributeEnumerationLiteralsOfEnumeration("Animation", literals);
	ASSERT_EQ(literals.size(), 5u);
	EXPECT_EQ(literals[0], "walk");
	EXPECT_EQ(literals[2], "<edit>");
	EXPECT_EQ(literals[4], "None");

	struct Case
	{
		const char* Animation;
		s32 Start, End;
		f32 Speed;
	};
	for (const Case& c : {Case{"None", 0, 0, 0.02f}, Case{"run", 20, 30, 0.02f}, Case{"<edit>", 20, 30, 0.02f},
			 Case{"walk", 0, 20, 0.03f}, Case{"All", 0, 40, 0.02f}, Case{"jump", 0, 40, 0.02f}})
	{
		SCOPED_TRACE(c.Animation);
		Ref<io::CAttributes> in = Ref<io::CAttributes>::adopt(new io::CAttributes());
		in->addString("Animation", c.Animation);
		Node->readAttributes(in.get());
		EXPECT_EQ(Node->getStartFrame(), c.Start);
		EXPECT_EQ(Node->getEndFrame(), c.End);
		EXPECT_FLOAT_EQ(Node->getAnimationSpeed(), c.Speed);
	}
	Ref<io::CAttributes> in = Ref<io::CAttributes>::adopt(new io::CAttributes());
	// 50 frames per second becomes 0.05 frames per ms. The position is absent from the bag and
	// stays at x 10.
	in->addFloat("FramesPerSecond", 50.0f);
	in->addBool("Looping", false);
	Node->readAttributes(in.get());
	EXPECT_FLOAT_EQ(Node->getAnimationSpeed(), 0.05f);
	EXPECT_FALSE(Node->getLoopMode());
	EXPECT_EQ(Node->getPosition(), core::vector3df(10, 0, 0));

	// Engine names: the internal speed and the mesh by its cache name.
	Manager->getMeshCache()->addMesh("#hero", Mesh);
	io::SAttributeReadWriteOptions options;
	options.Flags = io::EARWF_ENGINE_NAMES;
	Ref<io::CAttributes> engine = Ref<io::CAttributes>::adopt(new io::CAttributes());
	// With engine names, the mesh is written under its cache name and FramesPerSecond carries the
	// internal speed per millisecond.
	Node->writeAttributes(engine.get(), &options);
	EXPECT_STREQ(engine->getAttributeAsString("Mesh").c_str(), "#hero");
	EXPECT_FLOAT_EQ(engine->getAttributeAsFloat("FramesPerSecond"), 0.05f);
	EXPECT_TRUE(engine->existsAttribute("ReadOnlyMaterials"));
}

TEST_F(AnimatedMeshNodeTest, ClonesKeepTheStateAndCopyWhatHangsOnBones)
{
	Node->setAnimationSpeed(0.04f);
	Node->setFrameLoop(5, 25);
	Node->setLoopMode(false);
	Node->getMaterial(0)->Wireframe = true;
	scene::ISceneNode* sword = Manager->addEmptySceneNode(Node->getJointNode("arm"));
	sword->setName("sword");
	scene::ISceneNode* hat = Manager->addEmptySceneNode(Node);
	hat->setName("hat");
	// 100 ms at 0.04 frames per ms from frame 5 puts both nodes at frame 9 before cloning.
	frameAt(100);

	auto* copy = dynamic_cast<CKelvAnimatedMeshSceneNode*>(Node->clone());
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->getParent(), Node->getParent());
	EXPECT_EQ(copy->getId(), 7);
	EXPECT_EQ(copy->getPosition(), core::vector3df(10, 0, 0));
	EXPECT_EQ(copy->getMesh(), Mesh);
	EXPECT_EQ(copy->getStartFrame(), 5);
	EXPECT_EQ(copy->getEndFrame(), 25);
	EXPECT_FLOAT_EQ(copy->getAnimationSpeed(), 0.04f);
	EXPECT_FALSE(copy->getLoopMode());
	EXPECT_FLOAT_EQ(copy->getFrameNr(), Node->getFrameNr());
	EXPECT_TRUE(copy->getMaterial(0)->Wireframe);
	EXPECT_EQ(copy->getJointMode(), scene::EJUOR_READ);
	ASSERT_EQ(copy->getJointNodes().size(), 2u);
	// The copy gets its own bone nodes, and the sword hung on the original's arm is copied onto
	// the copy's arm.
	EXPECT_NE(copy->getJointNodes()[1], Node->getJointNodes()[1]);
	ASSERT_EQ(copy->getJointNodes()[1]->getChildren().size(), 1u);
	EXPECT_STREQ(copy->getJointNodes()[1]->getChildren()[0]->getName(), "sword");
	EXPECT_NE(Manager->findNodeByName("hat", copy), nullptr);
	// Same time, same frame, played on.
	Time.set(1200);
	copy->animateTree(1200);
	Node->animateTree(1200);
	EXPECT_FLOAT_EQ(copy->getFrameNr(), Node->getFrameNr());
	copy->render();
}
