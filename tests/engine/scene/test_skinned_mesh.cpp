// Skinned meshes: small rigs built through the building operations, posed at
// chosen frames, and the skinned vertices compared with positions worked out
// here by hand (rotations by the matrix of the rotation keys written out in
// the test, not by the mesh's code).
#include <cmath>

#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/scene/CBoneSceneNode.h"
#include "engine/scene/CSkinnedMesh.h"

using namespace orv;
using namespace orv::scene;

namespace
{
constexpr f32 Tolerance = 0.0001f;

//! The rotation key turning by degrees about z.
core::quaternion aboutZ(f32 degrees)
{
	const f32 half = degrees * core::DEGTORAD * 0.5f;
	return core::quaternion(0.0f, 0.0f, std::sin(half), std::cos(half));
}

//! What a rotation key of `degrees` about z does to a point: its matrix has
//! m0 = m5 = cos, m4 = sin, m1 = -sin, so x' = x cos + y sin and
//! y' = -x sin + y cos.
core::vector3df turnZ(const core::vector3df& p, f32 degrees)
{
	const f64 a = degrees * 3.14159265358979323846 / 180.0;
	return core::vector3df(static_cast<f32>(p.X * std::cos(a) + p.Y * std::sin(a)),
		static_cast<f32>(-p.X * std::sin(a) + p.Y * std::cos(a)), p.Z);
}

core::matrix4 translation(f32 x, f32 y, f32 z)
{
	core::matrix4 m;
	m.setTranslation(core::vector3df(x, y, z));
	return m;
}

#define EXPECT_VEC_NEAR(actual, expected)                                                                            \
	do                                                                                                              \
	{                                                                                                               \
		const core::vector3df a_ = (actual);                                                                        \
		const core::vector3df e_ = (expected);                                                                      \
		EXPECT_NEAR(a_.X, e_.X, Tolerance) << "x";                                                                  \
		EXPECT_NEAR(a_.Y, e_.Y, Tolerance) << "y";                                                                  \
		EXPECT_NEAR(a_.Z, e_.Z, Tolerance) << "z";                                                                  \
	} while (0)

//! A buffer of standard vertices at the points, each with normal +x.
SSkinMeshBuffer* addPoints(CSkinnedMesh& mesh, const std::vector<core::vector3df>& points)
{
	SSkinMeshBuffer* buffer = mesh.addMeshBuffer(video::EVT_STANDARD);
	auto* mb = static_cast<SMeshBuffer*>(buffer->getBuffer());
	for (const core::vector3df& p : points)
		mb->Vertices.push_back(video::S3DVertex(p, core::vector3df(1, 0, 0), video::SColor(0xFFFFFFFF), {0, 0}));
	for (u16 i = 0; i + 2u < points.size(); i += 3)
		for (u16 k = 0; k < 3; ++k)
			mb->Indices.push_back(static_cast<u16>(i + k));
	return buffer;
}

void addWeight(CSkinnedMesh& mesh, SJoint* joint, u16 buffer, u32 vertex, f32 strength)
{
	SWeight* w = mesh.addWeight(joint);
	w->BufferIndex = buffer;
	w->VertexIndex = vertex;
	w->Strength = strength;
}

void addRotation(CSkinnedMesh& mesh, SJoint* joint, f32 frame, f32 degrees)
{
	SRotationKey* k = mesh.addRotationKey(joint);
	k->Frame = frame;
	k->Rotation = aboutZ(degrees);
}

void addPosition(CSkinnedMesh& mesh, SJoint* joint, f32 frame, const core::vector3df& p)
{
	SPositionKey* k = mesh.addPositionKey(joint);
	k->Frame = frame;
	k->Position = p;
}

core::vector3df vertex(const CSkinnedMesh& mesh, u32 buffer, u32 i)
{
	return mesh.getMeshBuffer(buffer)->getPosition(i);
}

//! Two joints: a root at the origin and an arm one unit up whose rotation
//! keys turn it from 0 to 90 degrees about z over frames 0 to 10.
//! Vertices: 0 on the root, 1 on the arm, 2 half on each, 3 without
//! weights, 4 at half strength on the root only, 5 with strengths 0.75 and
//! 0.75.
struct TwoJointRig
{
	TwoJointRig()
	{
		addPoints(*Mesh, {{0, 0.5f, 0}, {0, 2, 0}, {0, 1.5f, 0}, {1, 0, 0}, {2, 0, 0}, {0, 3, 0}});
		Root = Mesh->addJoint();
		Root->Name = "root";
		Arm = Mesh->addJoint(Root);
		Arm->Name = "arm";
		Arm->LocalMatrix = translation(0, 1, 0);
		addRotation(*Mesh, Arm, 0, 0);
		addRotation(*Mesh, Arm, 10, 90);
		addWeight(*Mesh, Root, 0, 0, 1.0f);
		addWeight(*Mesh, Arm, 0, 1, 1.0f);
		addWeight(*Mesh, Root, 0, 2, 0.5f);
		addWeight(*Mesh, Arm, 0, 2, 0.5f);
		addWeight(*Mesh, Root, 0, 4, 0.5f);
		addWeight(*Mesh, Root, 0, 5, 0.75f);
		addWeight(*Mesh, Arm, 0, 5, 0.75f);
	}
	~TwoJointRig() { Mesh->drop(); }

	//! Where a point bound to the arm goes with the arm turned by degrees.
	static core::vector3df onArm(const core::vector3df& p, f32 degrees)
	{
		return turnZ(p - core::vector3df(0, 1, 0), degrees) + core::vector3df(0, 1, 0);
	}

	CSkinnedMesh* Mesh = new CSkinnedMesh();
	SJoint* Root;
	SJoint* Arm;
};
} // namespace

TEST(SkinnedMesh, TwoJointsMoveWeightedVerticesOnly)
{
	TwoJointRig rig;
	rig.Mesh->finalize();
	EXPECT_EQ(rig.Mesh->getFrameCount(), 10u);
	EXPECT_FALSE(rig.Mesh->isStatic());

	for (f32 frame : {0.0f, 5.0f, 10.0f, 2.5f})
	{
		SCOPED_TRACE(frame);
		const f32 degrees = frame * 9.0f;
		rig.Mesh->getMesh(static_cast<s32>(frame));
		rig.Mesh->animateMesh(frame, 1.0f);
		rig.Mesh->skinMesh();
		EXPECT_VEC_NEAR(vertex(*rig.Mesh, 0, 0), core::vector3df(0, 0.5f, 0));
		EXPECT_VEC_NEAR(vertex(*rig.Mesh, 0, 1), TwoJointRig::onArm({0, 2, 0}, degrees));
		EXPECT_VEC_NEAR(vertex(*rig.Mesh, 0, 2),
			core::vector3df(0, 1.5f, 0) * 0.5f + TwoJointRig::onArm({0, 1.5f, 0}, degrees) * 0.5f);
		// No weights: never touched.
		EXPECT_VEC_NEAR(vertex(*rig.Mesh, 0, 3), core::vector3df(1, 0, 0));
		// Strengths are not normalised: half a root weight halves the
		// position, two weights of 0.75 add up to 1.5.
		EXPECT_VEC_NEAR(vertex(*rig.Mesh, 0, 4), core::vector3df(1, 0, 0));
		EXPECT_VEC_NEAR(vertex(*rig.Mesh, 0, 5),
			core::vector3df(0, 3, 0) * 0.75f + TwoJointRig::onArm({0, 3, 0}, degrees) * 0.75f);
	}
	// The normal of the vertex on the arm turns with it.
	const core::vector3df n = rig.Mesh->getMeshBuffer(0)->getNormal(1);
	EXPECT_VEC_NEAR(n, turnZ({1, 0, 0}, 22.5f));
}

TEST(SkinnedMesh, ThreeJointChainWithScaleKeys)
{
	CSkinnedMesh* mesh = new CSkinnedMesh();
	addPoints(*mesh, {{0, 2.5f, 0}, {0, 1.5f, 0}, {0, 0, 0}});
	SJoint* root = mesh->addJoint();
	SJoint* upper = mesh->addJoint(root);
	upper->LocalMatrix = translation(0, 1, 0);
	SJoint* lower = mesh->addJoint(upper);
	lower->LocalMatrix = translation(0, 1, 0);
	for (f32 frame : {0.0f, 10.0f})
	{
		SScaleKey* s = mesh->addScaleKey(root);
		s->Frame = frame;
		s->Scale = core::vector3df(frame == 0.0f ? 1.0f : 3.0f, 2.0f, 1.0f);
	}
	addRotation(*mesh, lower, 0, 0);
	addRotation(*mesh, lower, 10, 90);
	addWeight(*mesh, lower, 0, 0, 1.0f);
	addWeight(*mesh, upper, 0, 1, 1.0f);
	mesh->finalize();

	mesh->getMesh(10);
	// Lower joint: the point half a unit along it turns to (0.5, 0), then
	// sits on top of both joints (y + 2), then the root scales x by 3 and y
	// by 2.
	EXPECT_VEC_NEAR(vertex(*mesh, 0, 0), core::vector3df(1.5f, 4.0f, 0));
	EXPECT_VEC_NEAR(vertex(*mesh, 0, 1), core::vector3df(0, 3.0f, 0));

	// Halfway the scale is (2, 2, 1) and the turn 45 degrees.
	mesh->getMesh(5);
	const core::vector3df turned = turnZ({0, 0.5f, 0}, 45.0f) + core::vector3df(0, 2, 0);
	EXPECT_VEC_NEAR(vertex(*mesh, 0, 0), core::vector3df(turned.X * 2.0f, turned.Y * 2.0f, 0));
	mesh->drop();
}

TEST(SkinnedMesh, KeysAtBetweenBeforeAndAfterAndInAnyOrderOfLookups)
{
	// Position keys at 2 (value 10), 6 (value 30) and a rotation key
	// reaching frame 12 so that the timeline ends there.
	CSkinnedMesh* mesh = new CSkinnedMesh();
	addPoints(*mesh, {{0, 0, 0}});
	SJoint* joint = mesh->addJoint();
	addPosition(*mesh, joint, 2, {10, 0, 0});
	addPosition(*mesh, joint, 6, {30, 0, 0});
	addRotation(*mesh, joint, 12, 0);
	addWeight(*mesh, joint, 0, 0, 1.0f);
	mesh->finalize();
	ASSERT_EQ(joint->PositionKeys.size(), 4u);
	EXPECT_EQ(joint->PositionKeys[0].Frame, 0.0f);
	EXPECT_EQ(joint->PositionKeys[3].Frame, 12.0f);

	// Expected x: the first value up to frame 2, linear to 30 at 6, then 30.
	auto expected = [](f32 frame) {
		if (frame <= 2.0f)
			return 10.0f;
		if (frame >= 6.0f)
			return 30.0f;
		return 10.0f + (frame - 2.0f) * 5.0f;
	};
	const std::vector<f32> frames = {0, 1, 2, 2.5f, 3, 4, 5.99f, 6, 7, 12, 11, 4, 3, 0.5f, 9, 2, 6, 5, -3};
	for (f32 frame : frames)
	{
		SCOPED_TRACE(frame);
		mesh->animateMesh(frame, 1.0f);
		mesh->skinMesh();
		EXPECT_NEAR(vertex(*mesh, 0, 0).X, expected(frame), Tolerance);
	}

	// After the last key nothing is found and the pose stays.
	mesh->animateMesh(4, 1.0f);
	mesh->animateMesh(40, 1.0f);
	mesh->skinMesh();
	EXPECT_NEAR(vertex(*mesh, 0, 0).X, 20.0f, Tolerance);

	// Constant interpolation takes the key at or after the frame.
	mesh->setInterpolationMode(EIM_CONSTANT);
	mesh->animateMesh(3, 1.0f);
	mesh->skinMesh();
	EXPECT_NEAR(vertex(*mesh, 0, 0).X, 30.0f, Tolerance);
	mesh->drop();
}

TEST(SkinnedMesh, RepeatedFrameIsNotEvaluatedAgainAndBlendMixesPoses)
{
	TwoJointRig rig;
	rig.Mesh->finalize();
	rig.Mesh->animateMesh(10, 1.0f);
	// The same frame again skips the key lookups, so a key changed in
	// between shows only at another frame.
	rig.Arm->RotationKeys.getLast().Rotation = aboutZ(0);
	rig.Mesh->animateMesh(10, 1.0f);
	rig.Mesh->skinMesh();
	EXPECT_VEC_NEAR(vertex(*rig.Mesh, 0, 1), TwoJointRig::onArm({0, 2, 0}, 90));
	rig.Arm->RotationKeys.getLast().Rotation = aboutZ(90);

	// Half of the pose at frame 0 blended into the pose at 10: the
	// rotations are interpolated spherically, so the arm is at 45 degrees.
	rig.Mesh->animateMesh(0, 1.0f);
	rig.Mesh->animateMesh(10, 0.5f);
	rig.Mesh->skinMesh();
	EXPECT_VEC_NEAR(vertex(*rig.Mesh, 0, 1), TwoJointRig::onArm({0, 2, 0}, 45));
	// A blend of 0 records the frame and changes nothing.
	rig.Mesh->animateMesh(3, 0.0f);
	EXPECT_EQ(rig.Mesh->getLastAnimatedFrame(), 3.0f);
	rig.Mesh->skinMesh();
	EXPECT_VEC_NEAR(vertex(*rig.Mesh, 0, 1), TwoJointRig::onArm({0, 2, 0}, 45));
}

TEST(SkinnedMesh, JointsWithoutSomeKeyTypesKeepTheirBindPose)
{
	// The arm has only position keys: it keeps its bind rotation of 90
	// degrees about z while it moves.
	CSkinnedMesh* mesh = new CSkinnedMesh();
	addPoints(*mesh, {{0, 2, 0}});
	SJoint* root = mesh->addJoint();
	SJoint* arm = mesh->addJoint(root);
	aboutZ(90).getMatrix_transposed(arm->LocalMatrix);
	arm->LocalMatrix.setTranslation(core::vector3df(0, 1, 0));
	addPosition(*mesh, arm, 0, {0, 1, 0});
	addPosition(*mesh, arm, 10, {0, 3, 0});
	addWeight(*mesh, arm, 0, 0, 1.0f);
	mesh->finalize();
	// Bound in the bind pose: the vertex sits one unit along the turned arm.
	mesh->getMesh(10);
	EXPECT_VEC_NEAR(vertex(*mesh, 0, 0), core::vector3df(0, 4, 0));
	mesh->drop();
}

TEST(SkinnedMesh, AttachedBuffersMoveByMatrixAndTheBoxFollows)
{
	TwoJointRig rig;
	SSkinMeshBuffer* hand = addPoints(*rig.Mesh, {{0, 2, 0}, {0, 3, 0}, {0.5f, 2.5f, 0}});
	rig.Arm->AttachedMeshes.push_back(1);
	rig.Mesh->finalize();
	rig.Mesh->getMesh(10);
	// The vertices stay, the buffer's matrix is the arm's.
	EXPECT_VEC_NEAR(vertex(*rig.Mesh, 1, 0), core::vector3df(0, 2, 0));
	core::vector3df moved;
	hand->Transformation.transformVect(moved, core::vector3df(0, 1, 0));
	EXPECT_VEC_NEAR(moved, TwoJointRig::onArm({0, 2, 0}, 90));
	// The box holds the moved hand (its point (0, 3) turns to (3, 0) and
	// is lifted by one) and the skinned vertices (vertex 5 reaches y 3).
	EXPECT_NEAR(rig.Mesh->getBoundingBox().MaxEdge.X, 3.0f, Tolerance);
	EXPECT_NEAR(rig.Mesh->getBoundingBox().MaxEdge.Y, 3.0f, Tolerance);
}

TEST(SkinnedMesh, FinalizeCleansKeysAndRepairsWeights)
{
	test::CapturingLogger log;
	CSkinnedMesh* mesh = new CSkinnedMesh();
	addPoints(*mesh, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
	addPoints(*mesh, {{4, 4, 4}, {5, 5, 5}, {6, 6, 6}});
	SJoint* joint = mesh->addJoint();
	// Equal values at 0, 5, 10 collapse to 0 and 10.
	addPosition(*mesh, joint, 0, {1, 1, 1});
	addPosition(*mesh, joint, 5, {1, 1, 1});
	addPosition(*mesh, joint, 10, {1, 1, 1});
	// Out of order (4 after 8) and not a number: dropped.
	addRotation(*mesh, joint, 0, 0);
	addRotation(*mesh, joint, 8, 45);
	addRotation(*mesh, joint, 4, 90);
	addRotation(*mesh, joint, std::nanf(""), 10);
	SScaleKey* s = mesh->addScaleKey(joint);
	s->Frame = 3;
	s->Scale = core::vector3df(std::nanf(""), 1, 1);
	addWeight(*mesh, joint, 7, 1, 1.0f);
	addWeight(*mesh, joint, 1, 99, 1.0f);
	addWeight(*mesh, joint, 1, 2, 1.0f);
	mesh->finalize();

	ASSERT_EQ(joint->PositionKeys.size(), 2u);
	EXPECT_EQ(joint->PositionKeys[0].Frame, 0.0f);
	EXPECT_EQ(joint->PositionKeys[1].Frame, 10.0f);
	ASSERT_EQ(joint->RotationKeys.size(), 3u);
	EXPECT_EQ(joint->RotationKeys[1].Frame, 8.0f);
	EXPECT_EQ(joint->RotationKeys[2].Frame, 10.0f);
	EXPECT_TRUE(joint->ScaleKeys.empty());
	EXPECT_EQ(mesh->getFrameCount(), 10u);
	EXPECT_TRUE(log.has("Skinned Mesh: Weight buffer id too large", ELL_WARNING));
	EXPECT_TRUE(log.has("Skinned Mesh: Weight vertex id too large", ELL_WARNING));
	EXPECT_TRUE(log.has("not a number were dropped", ELL_WARNING));

	// Both bad weights now move buffer 0's first vertex (with strength 2).
	ASSERT_EQ(joint->Weights.size(), 3u);
	u32 redirected = 0;
	for (u32 k = 0; k < joint->Weights.size(); ++k)
		redirected += joint->Weights[k].BufferIndex == 0 && joint->Weights[k].VertexIndex == 0;
	EXPECT_EQ(redirected, 2u);
	mesh->getMesh(0);
	EXPECT_TRUE(std::isfinite(vertex(*mesh, 0, 0).X));
	EXPECT_TRUE(std::isfinite(vertex(*mesh, 1, 2).X));
	mesh->drop();
}

TEST(SkinnedMesh, WeightsWithNowhereToGoAreDroppedAndEmptyMeshesStayUsable)
{
	test::CapturingLogger log;
	CSkinnedMesh* mesh = new CSkinnedMesh();
	SJoint* joint = mesh->addJoint();
	addWeight(*mesh, joint, 3, 3, 1.0f);
	addPosition(*mesh, joint, 5, {1, 0, 0});
	mesh->finalize();
	EXPECT_TRUE(joint->Weights.empty());
	EXPECT_TRUE(log.has("Skinned Mesh: Weight buffer id too large", ELL_WARNING));
	EXPECT_EQ(mesh->getMesh(3), mesh);
	EXPECT_EQ(mesh->getBoundingBox(), core::aabbox3df(0, 0, 0, 0, 0, 0));
	mesh->drop();

	// Neither keys nor weights: static, nothing to animate.
	CSkinnedMesh* still = new CSkinnedMesh();
	addPoints(*still, {{1, 2, 3}, {2, 3, 4}, {3, 4, 5}});
	still->addJoint();
	still->finalize();
	EXPECT_TRUE(still->isStatic());
	EXPECT_EQ(still->getFrameCount(), 0u);
	still->getMesh(7);
	EXPECT_VEC_NEAR(vertex(*still, 0, 0), core::vector3df(1, 2, 3));
	EXPECT_EQ(still->getBoundingBox(), core::aabbox3df(1, 2, 3, 3, 4, 5));
	still->drop();
}

TEST(SkinnedMesh, NamedAnimationsAndJointLookups)
{
	TwoJointRig rig;
	rig.Mesh->addNamedAnimation("Walk", 0, 5)->Speed = 0.03f;
	rig.Mesh->addNamedAnimation("run", 5, 10);
	rig.Mesh->finalize();
	EXPECT_EQ(rig.Mesh->getNamedAnimationCount(), 2u);
	EXPECT_EQ(rig.Mesh->getNamedAnimation("walk", true), nullptr);
	ASSERT_NE(rig.Mesh->getNamedAnimation("walk", false), nullptr);
	EXPECT_EQ(rig.Mesh->getNamedAnimation("walk", false)->Speed, 0.03f);
	EXPECT_EQ(rig.Mesh->getNamedAnimation(2), nullptr);
	rig.Mesh->removeNamedAnimation(5);
	rig.Mesh->removeNamedAnimation(0);
	EXPECT_EQ(rig.Mesh->getNamedAnimation(0u)->Name, "run");
	EXPECT_EQ(rig.Mesh->getJointNumber("arm"), 1);
	EXPECT_EQ(rig.Mesh->getJointNumber("leg"), -1);
	EXPECT_STREQ(rig.Mesh->getJointName(0), "root");
	EXPECT_EQ(rig.Mesh->getJointName(2), nullptr);
}

TEST(SkinnedMesh, BoneNodesFollowAndDriveTheJoints)
{
	video::CNullDriver* driver = new video::CNullDriver(nullptr, core::dimension2du(64, 64));
	CSceneManager* manager = new CSceneManager(driver, nullptr, nullptr, nullptr);
	TwoJointRig rig;
	rig.Mesh->finalize();
	ISceneNode* owner = manager->addEmptySceneNode();
	core::array<IBoneSceneNode*> bones;
	rig.Mesh->addJoints(bones, owner, manager);
	ASSERT_EQ(bones.size(), 2u);
	EXPECT_EQ(bones[0]->getParent(), owner);
	EXPECT_EQ(bones[1]->getParent(), bones[0]);
	EXPECT_STREQ(bones[1]->getBoneName(), "arm");
	EXPECT_EQ(bones[1]->getBoneIndex(), 1u);
	EXPECT_EQ(bones[1]->getId(), 0);

	// Following: the arm bone takes the joint's pose.
	rig.Mesh->animateMesh(10, 1.0f);
	rig.Mesh->recoverJointsFromMesh(bones);
	EXPECT_VEC_NEAR(bones[1]->getPosition(), core::vector3df(0, 1, 0));
	core::matrix4 fromNode;
	fromNode.setRotationDegrees(bones[1]->getRotation());
	core::vector3df tip;
	fromNode.transformVect(tip, core::vector3df(0, 1, 0));
	EXPECT_VEC_NEAR(tip, turnZ({0, 1, 0}, 90));

	// Driving: the bone turned back to 0 puts the vertex back up.
	bones[1]->setRotation(core::vector3df(0, 0, 0));
	rig.Mesh->transferJointsToMesh(bones);
	rig.Mesh->skinMesh();
	EXPECT_VEC_NEAR(vertex(*rig.Mesh, 0, 1), core::vector3df(0, 2, 0));
	manager->drop();
	driver->drop();
}
