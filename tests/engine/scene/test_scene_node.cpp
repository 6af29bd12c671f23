// The node base: transforms, parenting, animators, visibility, attributes and
// cloning.
#include <cmath>

#include "SceneTestSupport.h"
#include "engine/io/CAttributes.h"
#include "engine/scene/CMeshSceneNode.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/SMesh.h"

using namespace orv;
using namespace orv::scene;
using namespace orv::scene::test;

namespace
{
//! The relative transformation written out from the rotation rule
//! (x, y, z Euler angles in degrees) with the scale applied first.
core::matrix4 expectedRelative(const core::vector3df& p, const core::vector3df& r, const core::vector3df& s)
{
	// The constant is pi/180, so each Euler angle in degrees becomes radians before cos and sin
	// are taken; the trigonometry runs in double and is rounded to float only when stored.
	const double k = 0.017453292;
	const double cr = std::cos(r.X * k), sr = std::sin(r.X * k);
	const double cp = std::cos(r.Y * k), sp = std::sin(r.Y * k);
	const double cy = std::cos(r.Z * k), sy = std::sin(r.Z * k);
	// rot holds the rotation matrix column by column. For rotation (0,90,0) we get cp=0 and sp=1,
	// so column 0 is (0,0,-1) and column 2 is (1,0,0): the local +z axis turns into +x, as the end
	// of the first test expects.
	const double rot[9] = {cp * cy, cp * sy, -sp, sr * sp * cy - cr * sy, sr * sp * sy + cr * cy, sr * cp,
		cr * sp * cy + sr * sy, cr * sp * sy - sr * cy, cr * cp};
	const float scale[3] = {s.X, s.Y, s.Z};
	core::matrix4 m;
	// The matrix is column-major, with element col*4+row. Each rotation column is multiplied by
	// its own scale component, so scale acts before rotation; with scale (2,3,0.5), column 0 is
	// doubled and column 2 is halved.
	for (int col = 0; col < 3; ++col)
		for (int row = 0; row < 3; ++row)
			m[col * 4 + row] = (float)(rot[col * 3 + row] * scale[col]);
	// Translation goes into elements 12 to 14. The rest of the fourth row and column keeps what
	// the default-constructed matrix holds.
	m[12] = p.X;
	m[13] = p.Y;
	m[14] = p.Z;
	return m;
}

// Compares all sixteen elements one by one and names the failing index. The default tolerance of
// 1e-5 is loosened to 1e-4 where three matrices are multiplied.
void expectMatrixNear(const core::matrix4& a, const core::matrix4& b, float tolerance = 1e-5f)
{
	for (u32 i = 0; i < 16; ++i)
		EXPECT_NEAR(a[i], b[i], tolerance) << "element " << i;
}

// One position, rotation and scale triple fed to both the node under test and expectedRelative.
struct TransformCase
{
	core::vector3df Position, Rotation, Scale;
};
} // namespace

using SceneNodeTest = SceneFixture;

TEST_F(SceneNodeTest, RelativeAndAbsoluteTransformationsFollowTheRotationRule)
{
	// The cases are: identity; pure translation; 90 degrees about each axis alone; a mixed
	// rotation; a rotation past 180 degrees with non-uniform scale; and a scale a hair above one.
	const TransformCase cases[] = {
		{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
		{{1, 2, 3}, {0, 0, 0}, {1, 1, 1}},
		{{0, 0, 0}, {90, 0, 0}, {1, 1, 1}},
		{{0, 0, 0}, {0, 90, 0}, {1, 1, 1}},
		{{0, 0, 0}, {0, 0, 90}, {1, 1, 1}},
		{{-4, 5, 0.5f}, {30, 45, 60}, {1, 1, 1}},
		{{1, 1, 1}, {10, -20, 300}, {2, 3, 0.5f}},
		{{0, 0, 0}, {0, 0, 0}, {1, 1, 1.0000005f}},
	};
	// The child sits under parent, so its absolute transformation must equal the parent's relative
	// matrix times its own.
	TestNode* parent = addNode("parent");
	TestNode* child = addNode("child", ESNRP_SOLID, parent);
	for (const TransformCase& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "rotation " << c.Rotation.X << "," << c.Rotation.Y << "," << c.Rotation.Z);
		child->setPosition(c.Position);
		child->setRotation(c.Rotation);
		child->setScale(c.Scale);
		// The relative transformation is read straight after the setters, with no frame in
		// between.
		expectMatrixNear(child->getRelativeTransformation(), expectedRelative(c.Position, c.Rotation, c.Scale));

		parent->setPosition({10, 0, 0});
		parent->setRotation({0, 90, 0});
		// animateTree(0) refreshes the absolute transformations; without it
		// getAbsoluteTransformation would not have to reflect the setters.
		Manager->animateTree(0);
		// The parent matrix is on the left, so the child's local transform is applied to a point
		// first.
		const core::matrix4 expected =
			expectedRelative({10, 0, 0}, {0, 90, 0}, {1, 1, 1}) * expectedRelative(c.Position, c.Rotation, c.Scale);
		expectMatrixNear(child->getAbsoluteTransformation(), expected);
	}
	// A point on the child's +z axis ends up on the parent's rotated axis:
	// rotation (0,90,0) turns +z into +x.
	child->setPosition({0, 0, 1});
	child->setRotation({0, 0, 0});
	child->setScale({1, 1, 1});
	Manager->animateTree(0);
	// Locally the child sits at (0,0,1). The parent's rotation maps that to (1,0,0), and the
	// parent's position adds 10, giving X 11 and Z 0.
	const core::vector3df p = child->getAbsolutePosition();
	EXPECT_NEAR(p.X, 11.0f, 1e-5f);
	EXPECT_NEAR(p.Z, 0.0f, 1e-5f);
}

TEST_F(SceneNodeTest, ParentingRefusesCyclesAndKeepsTheTreeIntact)
{
	// Captures log output so the refused reparenting can be checked for its warning.
	CapturingLogger log;
	TestNode* a = addNode("a");
	TestNode* b = addNode("b", ESNRP_SOLID, a);
	TestNode* c = addNode("c", ESNRP_SOLID, b);

	// a is an ancestor of c, so each of the next three calls would close a cycle. All are refused
	// and a stays under the root.
	a->setParent(c);
	EXPECT_EQ(a->getParent(), Manager);
	c->addChild(a);
	EXPECT_EQ(a->getParent(), Manager);
	b->insertChild(a, 0);
	EXPECT_EQ(a->getParent(), Manager);
	// A node cannot become its own child; a keeps exactly its one child, b.
	a->addChild(a);
	EXPECT_EQ(a->getChildren().size(), 1u);
	EXPECT_TRUE(log.has("descendants", ELL_WARNING));

	// Moving a node into another branch is fine and keeps it alive.
	c->setParent(Manager);
	// Moving c from b to the root is legal: b ends up empty, and the frame shows the tree can
	// still be traversed.
	EXPECT_EQ(c->getParent(), Manager);
	EXPECT_TRUE(b->getChildren().empty());
	Manager->animateTree(0);
}

TEST_F(SceneNodeTest, InsertChildPositions)
{
	// An insert position and the child order expected after x is inserted there.
	struct Case
	{
		u32 Index;
		std::vector<std::string> Order;
	};
	// Indexes 0, 1 and 3 put x before the child at that position, or at the end. Index 8 lies past
	// the three children, and the expected order there puts x first.
	const Case cases[] = {
		{0, {"x", "a", "b", "c"}},
		{1, {"a", "x", "b", "c"}},
		{3, {"a", "b", "c", "x"}},
		{8, {"x", "a", "b", "c"}},
	};
	for (const Case& c : cases)
	{
		TestNode* parent = addNode("parent");
		addNode("a", ESNRP_SOLID, parent);
		addNode("b", ESNRP_SOLID, parent);
		addNode("c", ESNRP_SOLID, parent);
		// x starts under the root and must end up moved under parent.
		TestNode* x = addNode("x");
		parent->insertChild(x, c.Index);
		std::vector<std::string> order;
		for (ISceneNode* n : parent->getChildren())
			order.push_back(n->getName());
		EXPECT_EQ(order, c.Order) << "index " << c.Index;
		EXPECT_EQ(x->getParent(), parent);
		// Empties the scene so each case builds fresh nodes with the same names.
		Manager->removeAll();
	}
}

TEST_F(SceneNodeTest, RemoveChildOfAStrangerAndNullArguments)
{
	TestNode* a = addNode("a");
	TestNode* b = addNode("b");
	// b is not a child of a, so removeChild reports false and changes nothing.
	EXPECT_FALSE(a->removeChild(b));
	a->addChild(nullptr);
	a->insertChild(nullptr, 0);
	a->addAnimator(nullptr);
	a->insertAnimator(nullptr, 0);
	EXPECT_TRUE(a->getChildren().empty());
	EXPECT_TRUE(a->getAnimators().empty());
	// b is a direct child of the root, so the root can remove it, leaving only a.
	EXPECT_TRUE(Manager->removeChild(b));
	EXPECT_EQ(Manager->getChildren().size(), 1u);
}

namespace
{
// Turns every observer callback into a string so one vector equality checks both the order and the
// content of events. Enum values appear as numbers, and transform values only by their X
// component.
struct RecordingObserver : ISceneChangeObserver
{
	std::vector<std::string> Events;
	void onChildChanged(E_SCENE_CHANGE_KIND kind, ISceneNode* child, ISceneNode* parent, u32 index) override
	{
		Events.push_back(std::to_string(kind) + " " + child->getName() + " in " + parent->getName() + " at " +
			std::to_string(index));
	}
	void onAnimatorChanged(E_SCENE_CHANGE_KIND kind, ISceneNode* node, ISceneNodeAnimator*, u32 index) override
	{
		Events.push_back(std::to_string(kind) + " animator of " + node->getName() + " at " + std::to_string(index));
	}
	void onTransformChanged(ISceneNode* node, E_SCENE_CHANGE_MEMBER member, const core::vector3df& oldValue,
		const core::vector3df& newValue) override
	{
		Events.push_back(std::string(node->getName()) + " member " + std::to_string(member) + " " +
			std::to_string(oldValue.X) + "->" + std::to_string(newValue.X));
	}
};
} // namespace

TEST_F(SceneNodeTest, ObserverHearsStructuralChangesAndRealTransformChangesOnly)
{
	RecordingObserver observer;
	// Names the root so that events where it is the parent read "in root".
	Manager->setName("root");
	TestNode* a = addNode("a");
	TestNode* b = addNode("b");
	// b moves from the root, where it sits at index 1 after a, into a. The expected list shows a
	// removal (kind 2) from the root, then an addition (kind 1) into a at 0.
	a->addChild(b, &observer);
	FunctionAnimator* animator = new FunctionAnimator();
	b->addAnimator(animator, &observer);
	// Removing all animators reports one event per animator, here a single kind 4 event at index
	// 0.
	b->removeAnimators(&observer);
	animator->drop();
	b->changePosition({0, 0, 0.0000005f}, &observer); // equal within 0.000001
	// Only position X goes from 0 to 2 here, reported as member 0.
	b->changePosition({2, 0, 0}, &observer);
	b->changeRotation({3, 0, 0}, &observer);
	// The scale is already (1,1,1), so no event is expected for this call.
	b->changeScale({1, 1, 1}, &observer);
	// Detaching b from a produces the final removal event, from index 0.
	b->remove(&observer);

	const std::vector<std::string> expected = {"2 b in root at 1", "1 b in a at 0", "3 animator of b at 0",
		"4 animator of b at 0", "b member 0 0.000000->2.000000", "b member 1 0.000000->3.000000", "2 b in a at 0"};
	EXPECT_EQ(observer.Events, expected);
}

TEST_F(SceneNodeTest, InvisibleSubtreesAreFrozenAndNotRegistered)
{
	// group is created with ESNRP_NONE, and the expected trace never lists it; only its two
	// descendants register once shown.
	TestNode* group = addNode("group", ESNRP_NONE);
	TestNode* child = addNode("child", ESNRP_SOLID, group);
	TestNode* grandChild = addNode("grandChild", ESNRP_SOLID, child);
	int animated = 0;
	FunctionAnimator* animator = new FunctionAnimator();
	animator->OnAnimate = [&](ISceneNode*, u32) { ++animated; };
	grandChild->addAnimator(animator);
	animator->drop();

	// Hiding the group freezes its whole subtree. The grandchild's animator does not run, nothing
	// registers, and its absolute position keeps its old X of 0 despite the new relative position.
	group->setVisible(false);
	grandChild->setPosition({5, 0, 0});
	Manager->drawScene();
	EXPECT_EQ(animated, 0);
	EXPECT_TRUE(Trace.empty());
	EXPECT_FALSE(grandChild->isVisibleWithAncestors());
	// isVisible looks only at the node's own flag; isVisibleWithAncestors also checks the hidden
	// group.
	EXPECT_TRUE(grandChild->isVisible());
	EXPECT_EQ(grandChild->getAbsolutePosition().X, 0.0f);

	// Once the group is shown again, a single frame runs the animator once and picks up the
	// pending position of 5.
	group->setVisible(true);
	Manager->drawScene();
	EXPECT_EQ(animated, 1);
	EXPECT_EQ(Trace, (std::vector<std::string>{"child@4", "grandChild@4"}));
	EXPECT_EQ(grandChild->getAbsolutePosition().X, 5.0f);
}

TEST_F(SceneNodeTest, AnimatorsMayRemoveThemselvesOrTheirNodeDuringAnimation)
{
	TestNode* parent = addNode("parent");
	TestNode* doomed = addNode("doomed", ESNRP_SOLID, parent);
	TestNode* sibling = addNode("sibling", ESNRP_SOLID, parent);
	std::vector<std::string> calls;

	// once removes itself from inside its own call, yet the animators after it in the list must
	// still run in the same frame.
	FunctionAnimator* once = new FunctionAnimator();
	once->OnAnimate = [&](ISceneNode* node, u32) {
		calls.push_back("once");
		node->removeAnimator(once);
	};
	FunctionAnimator* after = new FunctionAnimator();
	after->OnAnimate = [&](ISceneNode*, u32) { calls.push_back("after"); };
	FunctionAnimator* killer = new FunctionAnimator();
	// Detaching drops the parent's reference, the last one outside the
	// traversal: the node must survive its own animation.
	killer->OnAnimate = [&](ISceneNode* node, u32) {
		calls.push_back("killer");
		// Detaching doomed also takes its grandchild out of the tree.
		node->remove();
	};
	doomed->addAnimator(once);
	doomed->addAnimator(after);
	doomed->addAnimator(killer);
	addNode("grandChild", ESNRP_SOLID, doomed);
	// The test's own references are released here; from now on only the node holds these
	// animators.
	once->drop();
	after->drop();
	killer->drop();

	FunctionAnimator* siblingAnimator = new FunctionAnimator();
	siblingAnimator->OnAnimate = [&](ISceneNode*, u32) { calls.push_back("sibling"); };
	sibling->addAnimator(siblingAnimator);
	siblingAnimator->drop();

	Manager->drawScene();
	// All three of doomed's animators run in list order, then the sibling's. Afterwards parent
	// keeps only sibling.
	EXPECT_EQ(calls, (std::vector<std::string>{"once", "after", "killer", "sibling"}));
	EXPECT_EQ(parent->getChildren().size(), 1u);
	// In the second frame only the sibling animator runs, making five calls in all.
	Manager->drawScene();
	EXPECT_EQ(calls.size(), 5u);
}

TEST_F(SceneNodeTest, AnimatorListOperations)
{
	TestNode* node = addNode("node");
	FunctionAnimator* a = new FunctionAnimator();
	FunctionAnimator* b = new FunctionAnimator();
	FunctionAnimator* c = new FunctionAnimator();
	// A type tag for findAnimatorOfType to find. Animators not given one do not match 7.
	b->Type = 105;
	node->addAnimator(a);
	// b goes in front of a, then c at index 1 between them, giving the order b, c, a.
	node->insertAnimator(b, 0);
	node->insertAnimator(c, 1);
	ASSERT_EQ(node->getAnimators().size(), 3u);
	EXPECT_EQ(node->getAnimators()[0], b);
	EXPECT_EQ(node->getAnimators()[1], c);
	EXPECT_EQ(node->getAnimators()[2], a);
	EXPECT_EQ(node->findAnimatorOfType(105), b);
	EXPECT_EQ(node->findAnimatorOfType(7), nullptr);
	node->removeAnimator(c);
	// After removal only the reference from new remains, so the node has released its own.
	EXPECT_EQ(c->getReferenceCount(), 1);
	node->removeAnimators();
	EXPECT_TRUE(node->getAnimators().empty());
	EXPECT_EQ(a->getReferenceCount(), 1);
	// Each animator still carries the reference from new, which the test drops itself.
	a->drop();
	b->drop();
	c->drop();
}

TEST_F(SceneNodeTest, AttributesRoundTripAndReadUpdatesTheTransformation)
{
	TestNode* source = addNode("source");
	source->setId(42);
	source->setPosition({1, 2, 3});
	source->setRotation({0, 90, 0});
	source->setScale({2, 2, 2});
	source->setVisible(false);
	source->setAutomaticCulling(EAC_FRUSTUM_BOX);
	source->setDebugDataVisible(5);
	source->setIsDebugObject(true);

	io::CAttributes* attributes = new io::CAttributes();
	source->writeAttributes(attributes);
	// writeAttributes must emit exactly these nine names in this order.
	const char* names[] = {"Name", "Id", "Position", "Rotation", "Scale", "Visible", "AutomaticCulling",
		"DebugDataVisible", "IsDebugObject"};
	ASSERT_EQ(attributes->getAttributeCount(), 9u);
	for (u32 i = 0; i < 9; ++i)
		EXPECT_STREQ(attributes->getAttributeName(static_cast<s32>(i)), names[i]);
	// The culling mode is written as an enumeration whose text is checked.
	EXPECT_STREQ(attributes->getAttributeAsEnumeration("AutomaticCulling"), "frustum_box");

	// target starts with id 7 so that reading 42 shows the value was overwritten.
	TestNode* target = addNode("target");
	target->setId(7);
	target->readAttributes(attributes);
	EXPECT_STREQ(target->getName(), "source");
	EXPECT_EQ(target->getId(), 42);
	EXPECT_EQ(target->getAutomaticCulling(), (u32)EAC_FRUSTUM_BOX);
	EXPECT_FALSE(target->isVisible());
	EXPECT_EQ(target->getDebugDataVisible(), 5u);
	EXPECT_TRUE(target->isDebugObject());
	// readAttributes also refreshes the absolute transformation without a frame. Since target sits
	// directly under the root, it equals the relative matrix built from the read values.
	expectMatrixNear(target->getAbsoluteTransformation(), expectedRelative({1, 2, 3}, {0, 90, 0}, {2, 2, 2}));

	// Without "Id" the id stays.
	io::CAttributes* noId = new io::CAttributes();
	// The set holds only a Name, so the id read earlier must survive.
	noId->addString("Name", "n");
	target->readAttributes(noId);
	EXPECT_EQ(target->getId(), 42);
	noId->drop();
	attributes->drop();
}

TEST_F(SceneNodeTest, CloneCopiesMembersChildrenAndAnimators)
{
	// A null parent puts the node under the root, which the clone is also expected to have as its
	// parent.
	ISceneNode* group = Manager->addEmptySceneNode(nullptr, 3);
	group->setName("group");
	group->setPosition({4, 0, 0});
	group->setAutomaticCulling(EAC_OFF);
	Manager->addEmptySceneNode(group, 4)->setName("inner");
	FunctionAnimator* animator = new FunctionAnimator();
	animator->Type = 101;
	group->addAnimator(animator);
	animator->drop();

	ISceneNode* copy = group->clone();
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->getParent(), Manager);
	EXPECT_STREQ(copy->getName(), "group");
	EXPECT_EQ(copy->getId(), 3);
	EXPECT_EQ(copy->getPosition().X, 4.0f);
	EXPECT_EQ(copy->getAutomaticCulling(), (u32)EAC_OFF);
	ASSERT_EQ(copy->getChildren().size(), 1u);
	EXPECT_STREQ(copy->getChildren()[0]->getName(), "inner");
	// The child is a new node, not the original shared between both trees.
	EXPECT_NE(copy->getChildren()[0], group->getChildren()[0]);
	ASSERT_EQ(copy->getAnimators().size(), 1u);
	// The animator is copied too, with its type tag 101 kept.
	EXPECT_NE(copy->getAnimators()[0], group->getAnimators()[0]);
	EXPECT_EQ(copy->getAnimators()[0]->typeId(), 101);

	// The base node type cannot be copied.
	EXPECT_EQ(addNode("plain")->clone(), nullptr);
}

TEST_F(SceneNodeTest, SetSceneManagerReachesTheWholeSubtree)
{
	// A second manager; moving nodes into its root must carry the new manager down the subtree.
	ISceneManager* other = Manager->createSiblingManager();
	TestNode* a = addNode("a");
	TestNode* b = addNode("b", ESNRP_SOLID, a);
	// Both a and its child b report the other manager, and the first manager's root is left empty.
	other->getRoot()->addChild(a);
	EXPECT_EQ(a->getSceneManager(), other);
	EXPECT_EQ(b->getSceneManager(), other);
	EXPECT_TRUE(Manager->getChildren().empty());
	// Releases the test's reference to the second manager.
	other->drop();
}

// A frame recomputes a node's absolute transformation (and transformed box)
// only when something it depends on changed; every such change between two
// frames must still show in the next one. Each case changes one thing in a
// three-level chain after a steady frame and checks the leaf against the
// product of the relative transformations written out independently.
TEST_F(SceneNodeTest, CachedTransformationsFollowEveryChangeBetweenFrames)
{
	// A three-level chain top, middle and leaf, plus an unrelated node Other used as a new parent.
	struct Chain
	{
		TestNode* Top;
		TestNode* Middle;
		TestNode* Leaf;
		TestNode* Other;
	};
	struct Case
	{
		const char* Name;
		std::function<void(Chain&)> Change;
		//! The leaf's ancestors after the change, top first.
		std::function<std::vector<ISceneNode*>(Chain&)> Ancestors;
	};
	// For changes that keep the leaf's ancestry, the ancestors stay top then middle.
	const auto chainOf = [](Chain& c) { return std::vector<ISceneNode*>{c.Top, c.Middle}; };
	const Case cases[] = {
		{"nothing", [](Chain&) {}, chainOf},
		{"top moves", [](Chain& c) { c.Top->setPosition({5, -2, 1}); }, chainOf},
		{"middle turns", [](Chain& c) { c.Middle->setRotation({0, 90, 30}); }, chainOf},
		{"leaf scales", [](Chain& c) { c.Leaf->setScale({2, 3, 4}); }, chainOf},
		{"leaf to another parent", [](Chain& c) { c.Other->addChild(c.Leaf); },
			[](Chain& c) { return std::vector<ISceneNode*>{c.Other}; }},
		{"middle to another parent", [](Chain& c) { c.Middle->setParent(c.Other); },
			[](Chain& c) { return std::vector<ISceneNode*>{c.Other, c.Middle}; }},
		{"attributes read", [](Chain& c) {
			 // This case changes Top's position through writeAttributes and readAttributes instead
			 // of a setter.
			 io::CAttributes attributes;
			 c.Top->writeAttributes(&attributes);
			 attributes.setAttribute("Position", core::vector3df(-3, 0, 7));
			 c.Top->readAttributes(&attributes);
		 }, chainOf},
	};
	for (const Case& k : cases)
	{
		SCOPED_TRACE(k.Name);
		// Each case rebuilds the chain from scratch.
		Manager->clear();
		Chain c;
		c.Top = addNode("top");
		c.Top->setPosition({1, 2, 3});
		c.Top->setRotation({10, 20, 30});
		c.Middle = addNode("middle", ESNRP_SOLID, c.Top);
		c.Middle->setPosition({0, 4, 0});
		c.Leaf = addNode("leaf", ESNRP_SOLID, c.Middle);
		c.Leaf->setPosition({2, 0, 0});
		c.Other = addNode("other");
		c.Other->setPosition({-6, 0, 0});
		c.Other->setRotation({0, 0, 45});
		// The second frame runs with nothing changed, so the change hits a tree whose cached
		// values are up to date.
		Manager->drawScene();
		Manager->drawScene();

		k.Change(c);
		// One frame after the change must be enough.
		Manager->drawScene();

		core::matrix4 expected;
		// The expected matrix is built left to right, ancestors top first and then the leaf,
		// matching how parent matrices premultiply.
		for (ISceneNode* n : k.Ancestors(c))
			expected = expected * expectedRelative(n->getPosition(), n->getRotation(), n->getScale());
		expected = expected * expectedRelative(c.Leaf->getPosition(), c.Leaf->getRotation(), c.Leaf->getScale());
		expectMatrixNear(c.Leaf->getAbsoluteTransformation(), expected, 1e-4f);

		// The transformed box follows the matrix, and a changed local box.
		core::aabbox3df box = c.Leaf->Box;
		expected.transformBoxEx(box);
		EXPECT_TRUE(c.Leaf->getTransformedBoundingBox().MinEdge.equals(box.MinEdge, 1e-4f));
		EXPECT_TRUE(c.Leaf->getTransformedBoundingBox().MaxEdge.equals(box.MaxEdge, 1e-4f));
		// The leaf's local box is changed without a frame in between; the transformed box read
		// next must already reflect it.
		c.Leaf->Box = core::aabbox3df(0, 0, 0, 3, 1, 2);
		box = c.Leaf->Box;
		expected.transformBoxEx(box);
		EXPECT_TRUE(c.Leaf->getTransformedBoundingBox().MinEdge.equals(box.MinEdge, 1e-4f));
		EXPECT_TRUE(c.Leaf->getTransformedBoundingBox().MaxEdge.equals(box.MaxEdge, 1e-4f));
	}
}

namespace
{
//! A one-triangle mesh around the origin.
SMesh* makeTriangleMesh()
{
	SMeshBuffer* mb = new SMeshBuffer();
	// A triangle in the z=0 plane spanning -1..1 in x and y, with normals along -z, white colour
	// and texture coordinates at the corners.
	mb->Vertices.push_back(video::S3DVertex(-1, -1, 0, 0, 0, -1, video::SColor(255, 255, 255, 255), 0, 0));
	mb->Vertices.push_back(video::S3DVertex(1, -1, 0, 0, 0, -1, video::SColor(255, 255, 255, 255), 1, 0));
	mb->Vertices.push_back(video::S3DVertex(0, 1, 0, 0, 0, -1, video::SColor(255, 255, 255, 255), 0, 1));
	for (u16 i : {0, 1, 2})
		mb->Indices.push_back(i);
	// Boxes are recomputed after the vertices and indices are in place, buffer first, then mesh.
	mb->recalculateBoundingBox();
	SMesh* mesh = new SMesh();
	mesh->addMeshBuffer(mb);
	mb->drop();
	mesh->recalculateBoundingBox();
	return mesh;
}

//! An empty node type with its own animateTree, as node types that change
//! with time have: it must run every frame, under groups that may be
//! skipped.
class TimedNode : public CEmptySceneNode
{
public:
	using CEmptySceneNode::CEmptySceneNode;
	void animateTree(u32 timeMs) override
	{
		// Records the time of every call, then runs the stock animation so children and animators
		// still update.
		Times.push_back(timeMs);
		ISceneNode::animateTree(timeMs);
	}
	std::vector<u32> Times;
};

//! A subclass of a node type that may be skipped, keeping the stock
//! animation without declaring it: it is never skipped.
class UndeclaredEmptyNode : public CEmptySceneNode
{
public:
	using CEmptySceneNode::CEmptySceneNode;
};
} // namespace

//! Still subtrees of stock nodes are skipped by the animation pass; every
//! change that gives a node of such a subtree work to do shows in the next
//! frame, however deep the node lies.
TEST_F(SceneNodeTest, QuietSubtreesWakeForEveryChangeInside)
{
	// A camera-viewed tree whose leaf is a mesh node, so drawing can be counted as well as
	// transformations.
	struct Tree
	{
		ISceneNode* Top;
		ISceneNode* Middle;
		IMeshSceneNode* Leaf;
		ISceneNode* Other;
		//! Frames in which an animator added by a case ran.
		int AnimatorRuns = 0;
	};
	struct Case
	{
		const char* Name;
		std::function<void(Tree&, ISceneManager*)> Change;
		//! The leaf's ancestors after the change, top first.
		std::function<std::vector<ISceneNode*>(Tree&)> Ancestors;
		//! Whether the leaf is in view (drawn) after the change.
		bool LeafDrawn;
		// How many times per frame the added animator should run.
		int AnimatorRuns;
	};
	const auto chainOf = [](Tree& t) { return std::vector<ISceneNode*>{t.Top, t.Middle}; };
	// The counter lambda captures the tree by reference, so runs show up in the Tree built for
	// this case.
	const auto addCounter = [](Tree& t, ISceneNode* node) {
		FunctionAnimator* animator = new FunctionAnimator();
		animator->OnAnimate = [&t](ISceneNode*, u32) { ++t.AnimatorRuns; };
		node->addAnimator(animator);
		animator->drop();
	};
	const Case cases[] = {
		{"nothing", [](Tree&, ISceneManager*) {}, chainOf, true, 0},
		{"top moves", [](Tree& t, ISceneManager*) { t.Top->setPosition({1, 1, 0}); }, chainOf, true, 0},
		{"middle turns", [](Tree& t, ISceneManager*) { t.Middle->setRotation({0, 0, 90}); }, chainOf, true, 0},
		{"leaf moves out of view", [](Tree& t, ISceneManager*) { t.Leaf->setPosition({0, 0, -50}); }, chainOf,
			false, 0},
		{"leaf to another parent", [](Tree& t, ISceneManager*) { t.Other->addChild(t.Leaf); },
			[](Tree& t) { return std::vector<ISceneNode*>{t.Other}; }, true, 0},
		{"leaf inserted under another parent", [](Tree& t, ISceneManager*) { t.Other->insertChild(t.Leaf, 0); },
			[](Tree& t) { return std::vector<ISceneNode*>{t.Other}; }, true, 0},
		{"animator on the leaf", [&](Tree& t, ISceneManager*) { addCounter(t, t.Leaf); }, chainOf, true, 1},
		{"animator inserted on the middle", [&](Tree& t, ISceneManager*) {
			 // Same counter as addCounter, but added through insertAnimator on an inner node
			 // instead.
			 FunctionAnimator* animator = new FunctionAnimator();
			 animator->OnAnimate = [&t](ISceneNode*, u32) { ++t.AnimatorRuns; };
			 t.Middle->insertAnimator(animator, 0);
			 animator->drop();
		 }, chainOf, true, 1},
		{"moved while hidden, shown again", [](Tree& t, ISceneManager* m) {
			 // drawScene is called inside the change so the move lands while the subtree is hidden
			 // and frozen, and the node is shown again afterwards.
			 t.Middle->setVisible(false);
			 m->drawScene();
			 t.Middle->setPosition({0, -1, 0});
			 m->drawScene();
			 t.Middle->setVisible(true);
		 }, chainOf, true, 0},
		{"leaf moved under a hidden parent, parent shown again", [](Tree& t, ISceneManager* m) {
			 t.Middle->setVisible(false);
			 m->drawScene();
			 t.Leaf->setPosition({1, 0, 0});
			 m->drawScene();
			 t.Middle->setVisible(true);
		 }, chainOf, true, 0},
		{"shown again by attributes", [](Tree& t, ISceneManager* m) {
			 t.Top->setVisible(false);
			 m->drawScene();
			 io::CAttributes attributes;
			 t.Top->writeAttributes(&attributes);
			 // The node is made visible again through readAttributes rather than setVisible,
			 // together with a new position.
			 attributes.setAttribute("Visible", true);
			 attributes.setAttribute("Position", core::vector3df(0, 2, 0));
			 t.Top->readAttributes(&attributes);
		 }, chainOf, true, 0},
		{"absolute transformation updated outside the frame", [](Tree& t, ISceneManager*) {
			 t.Top->setPosition({-1, 0, 0});
			 // The absolute transformation is refreshed by hand between frames; the later frames
			 // must still bring the leaf below it up to date.
			 t.Top->updateAbsoluteTransformation();
		 }, chainOf, true, 0},
	};
	SMesh* mesh = makeTriangleMesh();
	for (const Case& k : cases)
	{
		SCOPED_TRACE(k.Name);
		Manager->clear();
		Manager->addCameraSceneNode(nullptr, {0, 0, 0}, {0, 0, 10});
		Tree t;
		t.Top = Manager->addEmptySceneNode();
		t.Middle = Manager->addEmptySceneNode(t.Top);
		t.Middle->setPosition({0, 1, 0});
		// The leaf is at (0,0,10) under Middle's offset (0,1,0), straight in front of the camera.
		t.Leaf = Manager->addMeshSceneNode(mesh, t.Middle, -1, {0, 0, 10});
		t.Other = Manager->addEmptySceneNode();
		t.Other->setPosition({2, 0, 0});
		// After two frames with nothing happening, Top, Leaf and Other must all count as quiet.
		Manager->drawScene();
		Manager->drawScene();
		EXPECT_TRUE(t.Top->isAnimationQuiet());
		EXPECT_TRUE(t.Leaf->isAnimationQuiet());
		EXPECT_TRUE(t.Other->isAnimationQuiet());

		k.Change(t, Manager);
		// Cleared after the change, so Drawn counts only the two frames that follow. A drawn leaf
		// adds one entry per frame.
		Driver->Drawn.clear();
		Manager->drawScene();
		Manager->drawScene();

		core::matrix4 expected;
		for (ISceneNode* n : k.Ancestors(t))
			expected = expected * expectedRelative(n->getPosition(), n->getRotation(), n->getScale());
		expected = expected * expectedRelative(t.Leaf->getPosition(), t.Leaf->getRotation(), t.Leaf->getScale());
		expectMatrixNear(t.Leaf->getAbsoluteTransformation(), expected, 1e-4f);
		EXPECT_EQ(Driver->Drawn.size(), k.LeafDrawn ? 2u : 0u);
		// Two frames follow the change, so the expected per-frame count is doubled.
		EXPECT_EQ(t.AnimatorRuns, 2 * k.AnimatorRuns);
		// Nodes without work are skipped again once the change is through.
		EXPECT_EQ(t.Other->isAnimationQuiet(), true);
		// A leaf with an animator stays awake; without one it falls quiet again.
		EXPECT_EQ(t.Leaf->isAnimationQuiet(), t.Leaf->getAnimators().empty());
	}
	mesh->drop();
}

//! Node types with their own animateTree, and subclasses that did not
//! declare the stock animation, run every frame, and so do their ancestors;
//! a new child of a quiet node is animated in the next frame.
TEST_F(SceneNodeTest, NodeTypesWithTheirOwnAnimationAreNeverSkipped)
{
	ISceneNode* group = Manager->addEmptySceneNode();
	ISceneNode* inner = Manager->addEmptySceneNode(group);
	// Dropping right after construction leaves the node alive through its parent inner, as the
	// later checks rely on.
	TimedNode* timed = new TimedNode(inner, Manager);
	timed->drop();
	UndeclaredEmptyNode* undeclared = new UndeclaredEmptyNode(Manager, Manager);
	undeclared->drop();
	ISceneNode* still = Manager->addEmptySceneNode();
	// Three frames at distinct times; the timed node must record each one.
	for (u32 time : {1000u, 1016u, 1032u})
	{
		Time.set(time);
		Manager->drawScene();
	}
	EXPECT_EQ(timed->Times, (std::vector<u32>{1000, 1016, 1032}));
	// The timed node keeps every ancestor up to the root awake, while the unrelated still node
	// falls quiet.
	EXPECT_FALSE(timed->isAnimationQuiet());
	EXPECT_FALSE(inner->isAnimationQuiet());
	EXPECT_FALSE(group->isAnimationQuiet());
	EXPECT_FALSE(undeclared->isAnimationQuiet());
	EXPECT_FALSE(Manager->isAnimationQuiet());
	EXPECT_TRUE(still->isAnimationQuiet());

	// A child added to a quiet node gets its transformation in the next
	// frame.
	TestNode* late = addNode("late", ESNRP_SOLID, still);
	late->setPosition({0, 3, 0});
	still->setPosition({4, 0, 0});
	Manager->drawScene();
	expectMatrixNear(late->getAbsoluteTransformation(),
		expectedRelative({4, 0, 0}, {0, 0, 0}, {1, 1, 1}) * expectedRelative({0, 3, 0}, {0, 0, 0}, {1, 1, 1}));

	// Without node types of their own, the whole tree falls quiet and a
	// frame animates nothing.
	timed->remove();
	undeclared->remove();
	late->remove();
	Manager->drawScene();
	EXPECT_TRUE(group->isAnimationQuiet());
	EXPECT_TRUE(Manager->isAnimationQuiet());
	FunctionAnimator* animator = new FunctionAnimator();
	int runs = 0;
	animator->OnAnimate = [&runs](ISceneNode*, u32) { ++runs; };
	// Adding an animator deep in the tree wakes the root at once, and the next frame runs it
	// exactly once.
	inner->addAnimator(animator);
	animator->drop();
	EXPECT_FALSE(Manager->isAnimationQuiet());
	Manager->drawScene();
	EXPECT_EQ(runs, 1);
}
