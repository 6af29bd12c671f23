// The scene manager: render passes and their order, culling, sorting, light
// selection, statistics, the deletion queue, event forwarding, searches, the
// mesh cache and the device seam.
#include "SceneTestSupport.h"
#include "engine/io/CAttributes.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/CCameraSceneNode.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/CMeshCache.h"
#include "engine/scene/CMeshSceneNode.h"
#include "engine/scene/IMeshLoader.h"
#include "engine/scene/ISceneNodeFactory.h"
#include "engine/scene/SAnimatedMesh.h"
#include "engine/scene/SMesh.h"
#include "engine/scene/orvSceneManagerInstall.h"

using namespace orv;
using namespace orv::scene;
using namespace orv::scene::test;

using SceneManagerTest = SceneFixture;

namespace
{
//! A software texture stand-in whose address is its identity.
struct FakeTexture : video::ITexture
{
	// Both sizes report 1x1, lock hands out no memory, and the driver type is the null driver.
	FakeTexture() : video::ITexture("fake") {}
	void* lock(bool) override { return nullptr; }
	void unlock() override {}
	const core::dimension2du& getOriginalSize() const override { return Size; }
	const core::dimension2du& getSize() const override { return Size; }
	video::EDRIVER_TYPE getDriverType() const override { return video::EDT_NULL; }
	video::ECOLOR_FORMAT getColorFormat() const override { return video::ECF_A8R8G8B8; }
	u32 getPitch() const override { return 0; }
	core::dimension2du Size = core::dimension2du(1, 1);
};
} // namespace

TEST_F(SceneManagerTest, PassesAreDrawnInOrderWithTheHookBetweenShadowAndTransparent)
{
	// Nodes are added in the reverse of their pass order, so the draw order in the trace must come
	// from the passes, not from insertion.
	addNode("effect", ESNRP_TRANSPARENT_EFFECT);
	addNode("transparent", ESNRP_TRANSPARENT);
	addNode("shadow", ESNRP_SHADOW);
	addNode("solid", ESNRP_SOLID);
	addNode("sky", ESNRP_SKY_BOX);
	addNode("light", ESNRP_LIGHT);
	ICameraSceneNode* camera = Manager->addCameraSceneNode(nullptr, {0, 0, -50}, {0, 0, 0});
	camera->setName("camera");

	// Pushes "hook" into the shared trace when the manager calls it, which places the call among
	// the node draws.
	struct Hook : ISceneDrawHook
	{
		std::vector<std::string>* Trace;
		void onDraw(video::IVideoDriver*) override { Trace->push_back("hook"); }
	} hook;
	hook.Trace = &Trace;
	core::matrix4 projection2D;
	// Changing one element makes the matrix differ from the identity.
	projection2D[0] = 2.0f;

	std::vector<E_SCENE_NODE_RENDER_PASS> passes;
	// Outside drawScene no pass is current, and the pass is reset once the frame ends.
	EXPECT_EQ(Manager->getCurrentRenderPass(), ESNRP_NONE);
	Manager->drawScene(&hook, &projection2D);
	EXPECT_EQ(Manager->getCurrentRenderPass(), ESNRP_NONE);

	// Each entry is a node name and the number of the pass it drew in. The hook falls after the
	// shadow pass (5) and before the transparent pass (6), and the camera itself adds no entry.
	EXPECT_EQ(Trace, (std::vector<std::string>{"light@1", "sky@2", "solid@4", "shadow@5", "hook", "transparent@6",
						 "effect@7"}));
	// The camera hands its matrices over first; the effect pass is wrapped
	// in the 2D projection override; the shadow pass ends with the stencil
	// shadow in the shadow colour.
	std::vector<std::string> calls;
	// Node draws are filtered out, leaving only the driver state calls in their order.
	for (const std::string& c : Driver->Calls)
		if (c != "draw")
			calls.push_back(c);
	const std::vector<std::string> expected = {"projection", "view", "projection", "view", "deleteLights",
		"stencil(clear)", "2d on", "2d off"};
	EXPECT_EQ(calls, expected);
	// The stencil shadow uses the manager's default shadow colour, black at alpha 150.
	EXPECT_EQ(Driver->ShadowColor, video::SColor(150, 0, 0, 0));
}

TEST_F(SceneManagerTest, CullingModesAgainstTheCameraView)
{
	// The camera at the origin looks along +z with a 90 degree field of view
	// and a far value of 100.
	CCameraSceneNode* camera = static_cast<CCameraSceneNode*>(Manager->addCameraSceneNode(nullptr, {0, 0, 0}, {0, 0, 1}));
	// An aspect ratio of 1 and a 90 degree field of view make the view as wide as it is deep. At z
	// = 20 the left plane lies at x = -20, while the frustum's box reaches x = -100 at the far
	// plane.
	camera->setAspectRatio(1.0f);
	camera->setFieldOfView(core::PI / 2);
	camera->setFarValue(100.0f);
	camera->updateMatrices();

	struct Case
	{
		const char* Name;
		u32 Mode;
		core::vector3df Position;
		bool Culled;
	};
	// EAC_BOX tests only against the frustum's box, so (-80, 0, 20) passes. EAC_FRUSTUM_BOX also
	// tests the planes and culls it. In these cases EAC_OFF and EAC_FRUSTUM_SPHERE keep the node
	// behind the camera.
	const Case cases[] = {
		{"in front, box", EAC_BOX, {0, 0, 50}, false},
		{"behind, box", EAC_BOX, {0, 0, -50}, true},
		{"beyond far, box", EAC_BOX, {0, 0, 150}, true},
		{"touching the frustum box", EAC_BOX, {0, 0, 101}, false},
		// Inside the frustum's box but outside the left plane.
		{"left corner, box", EAC_BOX, {-80, 0, 20}, false},
		{"left corner, frustum box", EAC_FRUSTUM_BOX, {-80, 0, 20}, true},
		{"in front, frustum box", EAC_FRUSTUM_BOX, {0, 0, 50}, false},
		{"behind, frustum box", EAC_FRUSTUM_BOX, {0, 0, -50}, true},
		{"straddling near, frustum box", EAC_FRUSTUM_BOX, {0, 0, 0}, false},
		{"behind, off", EAC_OFF, {0, 0, -50}, false},
		{"behind, frustum sphere", EAC_FRUSTUM_SPHERE, {0, 0, -50}, false},
	};
	for (const Case& c : cases)
	{
		TestNode* node = addNode(c.Name);
		node->setAutomaticCulling(c.Mode);
		node->setPosition(c.Position);
		node->updateAbsoluteTransformation();
		EXPECT_EQ(Manager->isCulled(node), c.Culled) << c.Name;
		// For every mode, registration is refused exactly when isCulled says the node is culled.
		EXPECT_EQ(Manager->registerForPass(node, ESNRP_SOLID), !c.Culled) << c.Name;
	}
	// With no active camera there is no frustum to test, so even a node behind the origin is kept.
	Manager->setActiveCamera(nullptr);
	TestNode* behind = addNode("no camera");
	behind->setPosition({0, 0, -50});
	behind->updateAbsoluteTransformation();
	EXPECT_FALSE(Manager->isCulled(behind));
}

TEST_F(SceneManagerTest, StatisticsCountCallsRefusalsAndSolidNodes)
{
	Manager->addCameraSceneNode(nullptr, {0, 0, 0}, {0, 0, 1});
	addNode("visible 1")->setPosition({0, 0, 10});
	addNode("visible 2")->setPosition({0, 0, 20});
	addNode("culled")->setPosition({0, 0, -20});
	addNode("effect", ESNRP_TRANSPARENT_EFFECT)->setPosition({0, 0, -20});
	Manager->drawScene();

	// calls: camera first, camera again in the tree (refused), 3 solids, 1 effect.
	EXPECT_EQ(parameter("calls"), 6);
	// The two refusals are the camera's second registration and the node behind it. The effect
	// node, also behind the camera, still registers and draws as "effect@7".
	EXPECT_EQ(parameter("culled"), 2);
	// Only solid-pass nodes count as drawn, so the effect node is not among the two.
	EXPECT_EQ(parameter("drawn"), 2);
	EXPECT_EQ(Trace, (std::vector<std::string>{"visible 1@4", "visible 2@4", "effect@7"}));

	// A camera registering twice is drawn once.
	int projections = 0;
	for (const std::string& c : Driver->Calls)
		projections += c == "projection";
	EXPECT_EQ(projections, 2); // the frame reset and the camera
}

// What the active camera carries registers with the camera ahead of the
// tree, and again when the tree reaches the camera: drawn twice then, once
// when the camera hangs outside the tree.
TEST_F(SceneManagerTest, ChildrenOfTheActiveCameraRegisterWithItFirst)
{
	ICameraSceneNode* camera = Manager->addCameraSceneNode(nullptr, {0, 0, 0}, {0, 0, 1});
	addNode("gun", ESNRP_SOLID, camera)->setPosition({0, 0, 10});
	addNode("glass", ESNRP_TRANSPARENT, camera)->setPosition({0, 0, 5});
	Manager->drawScene();
	// calls: camera, gun, glass; camera again (refused), gun, glass.
	EXPECT_EQ(parameter("calls"), 6);
	// The single refusal is the camera's second registration. The gun is counted as drawn twice:
	// once from the early registration and once from the tree.
	EXPECT_EQ(parameter("culled"), 1);
	EXPECT_EQ(parameter("drawn"), 2);
	EXPECT_EQ(Trace, (std::vector<std::string>{"gun@4", "gun@4", "glass@6", "glass@6"}));

	// Taken out of the tree, the camera still brings its children along.
	camera->grab();
	camera->remove();
	Trace.clear();
	Manager->drawScene();
	// Outside the tree only the early registration happens: camera, gun and glass. Nothing is
	// refused and the gun is drawn once.
	EXPECT_EQ(parameter("calls"), 3);
	EXPECT_EQ(parameter("culled"), 0);
	EXPECT_EQ(parameter("drawn"), 1);
	EXPECT_EQ(Trace, (std::vector<std::string>{"gun@4", "glass@6"}));
	camera->drop();
}

TEST_F(SceneManagerTest, AutomaticPassChoosesByMaterialRenderer)
{
	// Adds a driver renderer that reports itself as transparent and returns its material type.
	const s32 transparentType = Driver->addTransparentRenderer();
	TestNode* solid = addNode("solid", ESNRP_AUTOMATIC);
	solid->Materials.resize(2);
	TestNode* mixed = addNode("mixed", ESNRP_AUTOMATIC);
	mixed->Materials.resize(2);
	mixed->Materials[1].MaterialType = transparentType;
	TestNode* unknownType = addNode("unknown", ESNRP_AUTOMATIC);
	unknownType->Materials.resize(1);
	unknownType->Materials[0].MaterialType = 9999;
	Manager->drawScene();
	// One transparent material is enough to move a node to the transparent pass (6). Type 9999 has
	// no renderer and is treated as solid. Only the two solid nodes count as drawn.
	EXPECT_EQ(Trace, (std::vector<std::string>{"solid@4", "unknown@4", "mixed@6"}));
	EXPECT_EQ(parameter("drawn"), 2);
}

TEST_F(SceneManagerTest, SolidNodesAreGroupedByTextureAndTransparentOnesDrawnBackToFront)
{
	Manager->addCameraSceneNode(nullptr, {0, 0, 0}, {0, 0, 1});
	FakeTexture* textures[3] = {new FakeTexture(), new FakeTexture(), new FakeTexture()};
	// Seven solids over three textures are interleaved, so grouping can only come from sorting.
	// All stand at z = 10, so distance cannot order them.
	const int order[] = {2, 0, 1, 2, 0, 1, 1};
	for (int i = 0; i < 7; ++i)
	{
		TestNode* node = addNode("s" + std::to_string(order[i]));
		node->setPosition({0, 0, 10});
		node->Materials.resize(1);
		node->Materials[0].setTexture(0, textures[order[i]]);
	}
	// Transparent nodes are added out of distance order.
	const float distances[] = {30, 10, 50, 20, 40};
	for (float d : distances)
		addNode("t" + std::to_string((int)d), ESNRP_TRANSPARENT)->setPosition({0, 0, d});
	Manager->drawScene();

	ASSERT_EQ(Trace.size(), 12u);
	// Solids: all nodes of one texture together, textures in address order.
	std::vector<std::string> solids(Trace.begin(), Trace.begin() + 7);
	std::vector<std::string> groups;
	for (const std::string& s : solids)
		if (groups.empty() || groups.back() != s)
			groups.push_back(s);
	EXPECT_EQ(groups.size(), 3u);
	std::vector<std::pair<uintptr_t, int>> byAddress;
	for (int i = 0; i < 3; ++i)
		byAddress.push_back({reinterpret_cast<uintptr_t>(textures[i]), i});
	std::sort(byAddress.begin(), byAddress.end());
	// The groups are compared against the textures sorted by address, which is the order the solid
	// pass draws them in.
	for (int i = 0; i < 3; ++i)
		EXPECT_EQ(groups[i], "s" + std::to_string(byAddress[i].second) + "@4");
	std::vector<std::string> transparent(Trace.begin() + 7, Trace.end());
	// The farthest is drawn first, from z = 50 down to 10.
	EXPECT_EQ(transparent, (std::vector<std::string>{"t50@6", "t40@6", "t30@6", "t20@6", "t10@6"}));
	for (FakeTexture* t : textures)
		t->drop();
}

namespace
{
//! A light stand-in: reports its name and adds a light to the driver.
class TestLight : public TestNode
{
public:
	using TestNode::TestNode;
	// Each rendered light adds one driver light, so the driver's light count shows how many lights
	// rendered.
	void render() override
	{
		TestNode::render();
		getSceneManager()->getVideoDriver()->addDynamicLight(video::SLight());
	}
};
} // namespace

TEST_F(SceneManagerTest, OnlyTheNearestLightsUpToTheDriverLimitAreRendered)
{
	Manager->addCameraSceneNode(nullptr, {0, 0, 0}, {0, 0, 1});
	for (int i = 0; i < 10; ++i)
	{
		TestLight* light = new TestLight(Manager, Manager, "l" + std::to_string(i), &Trace, ESNRP_LIGHT);
		light->setPosition({0, 0, 10.0f * (i + 1)});
		// Tiny boxes make each sort key almost the squared distance, ordering the lights from l0,
		// nearest, to l8.
		light->Box = core::aabbox3df(-0.1f, -0.1f, -0.1f, 0.1f, 0.1f, 0.1f);
		light->drop();
	}
	// The farthest light is large: 100² - 0.5·(2·80)²·3 puts it first.
	TestLight* big = static_cast<TestLight*>(Manager->getChildren().getLast());
	big->Box = core::aabbox3df(-80, -80, -80, 80, 80, 80);
	Manager->setAmbientLight(video::SColorf(0.1f, 0.2f, 0.3f, 1.0f));
	// With 8 allowed, l9 (first by its negative key) and l0..l6 render, and l7 and l8 are dropped.
	Driver->MaxLights = 8;
	Manager->drawScene();

	EXPECT_EQ(Trace, (std::vector<std::string>{"l9@1", "l0@1", "l1@1", "l2@1", "l3@1", "l4@1", "l5@1", "l6@1"}));
	EXPECT_EQ(Driver->getDynamicLightCount(), 8u);
	// The ambient light set on the manager reaches the driver during the frame.
	EXPECT_FLOAT_EQ(Driver->getAmbientLight().g, 0.2f);

	// The next frame starts from an empty light list again.
	Trace.clear();
	Driver->MaxLights = 2;
	// The driver's lights from the earlier frame are gone, so a limit of 2 yields exactly two.
	Manager->drawScene();
	EXPECT_EQ(Trace, (std::vector<std::string>{"l9@1", "l0@1"}));
	EXPECT_EQ(Driver->getDynamicLightCount(), 2u);
}

TEST_F(SceneManagerTest, DeletionHappensAtTheEndOfTheFirstFrameAfterItsTime)
{
	TestNode* soon = addNode("soon");
	TestNode* later = addNode("later");
	soon->grab();
	later->grab();
	// soon is due right away and later 100 ms after queueing. The test holds a reference to each
	// so they outlive being detached.
	Manager->queueForDeletion(soon, 0);
	Manager->queueForDeletion(later, 100);
	Manager->queueForDeletion(nullptr, 0);

	Manager->drawScene(); // same millisecond: both stay
	EXPECT_EQ(soon->getParent(), Manager);
	// The node was drawn in the frame in which it was queued.
	EXPECT_EQ(Trace, (std::vector<std::string>{"soon@4", "later@4"}));

	// 1001 is past soon's due time of 1000 but not later's of 1100.
	Time.set(1001);
	Trace.clear();
	Manager->drawScene();
	// Still drawn in the frame that removes it, gone afterwards.
	EXPECT_EQ(Trace, (std::vector<std::string>{"soon@4", "later@4"}));
	EXPECT_EQ(soon->getParent(), nullptr);
	// Only the test's grab remains; the parent's and the queue's references are released.
	EXPECT_EQ(soon->getReferenceCount(), 1);
	EXPECT_EQ(later->getParent(), Manager);

	// Removal needs the time to be strictly past the due time: 1100 keeps later and 1101 removes
	// it.
	Time.set(1100);
	Manager->drawScene();
	EXPECT_EQ(later->getParent(), Manager);
	Time.set(1101);
	Manager->drawScene();
	EXPECT_EQ(later->getParent(), nullptr);
	soon->drop();
	later->drop();
	// The scene start time stays at the first frame's time, 1000.
	EXPECT_EQ(Manager->getSceneStartTime(), 1000u);
}

TEST_F(SceneManagerTest, NodeQueuedTwiceIsDetachedOnceAndReleasedTwice)
{
	TestNode* node = addNode("twice");
	node->grab();
	Manager->queueForDeletion(node);
	Manager->queueForDeletion(node);
	// The count of 4 is 1 from the parent, 1 from the grab and 1 for each of the two queue
	// entries.
	EXPECT_EQ(node->getReferenceCount(), 4);
	Manager->processDeletionQueue(true);
	EXPECT_EQ(node->getParent(), nullptr);
	// The node is detached once, and the parent's reference and both queue references are
	// released, leaving the grab.
	EXPECT_EQ(node->getReferenceCount(), 1);
	node->drop();
}

TEST_F(SceneManagerTest, DeletingANodeFromItsOwnAnimatorThroughTheQueue)
{
	TestNode* node = addNode("self-deleting");
	addNode("child", ESNRP_SOLID, node);
	FunctionAnimator* animator = new FunctionAnimator();
	// Each time the animator runs during a frame, it queues its own node.
	animator->OnAnimate = [this](ISceneNode* n, u32) { Manager->queueForDeletion(n); };
	node->addAnimator(animator);
	animator->drop();
	Manager->drawScene();
	Time.set(1001);
	// At 1001 the queued node is due, so it leaves the tree together with its child. The following
	// frame runs over the emptied tree.
	Manager->drawScene();
	EXPECT_TRUE(Manager->getChildren().empty());
	Manager->drawScene();
}

TEST_F(SceneManagerTest, ActiveCameraGetsEventsFirstThenRegisteredAnimatorsInOrder)
{
	std::vector<std::string> got;
	ICameraSceneNode* camera = Manager->addCameraSceneNode();
	FunctionAnimator* cameraControl = new FunctionAnimator();
	bool cameraConsumes = false;
	cameraControl->OnEventFn = [&](const SEvent&) {
		got.push_back("camera");
		return cameraConsumes;
	};
	camera->addAnimator(cameraControl);
	cameraControl->drop();

	FunctionAnimator* first = new FunctionAnimator();
	FunctionAnimator* second = new FunctionAnimator();
	bool firstConsumes = false;
	first->OnEventFn = [&](const SEvent&) {
		got.push_back("first");
		return firstConsumes;
	};
	second->OnEventFn = [&](const SEvent&) {
		got.push_back("second");
		return true;
	};
	// Receivers get indices in the order they register. Registering first again returns its
	// existing index 0, and null gives -1.
	EXPECT_EQ(Manager->registerEventReceiver(first), 0);
	EXPECT_EQ(Manager->registerEventReceiver(second), 1);
	EXPECT_EQ(Manager->registerEventReceiver(first), 0);
	EXPECT_EQ(Manager->registerEventReceiver(nullptr), -1);

	SEvent event;
	event.EventType = EET_KEY_INPUT_EVENT;
	// The camera's animator is asked first. Neither it nor first consumes the event, so second
	// gets it, and its true becomes the result.
	EXPECT_TRUE(Manager->postUserEvent(event));
	EXPECT_EQ(got, (std::vector<std::string>{"camera", "first", "second"}));

	got.clear();
	firstConsumes = true;
	// OnEvent follows the same route as postUserEvent. When first consumes the event, second is
	// never asked.
	EXPECT_TRUE(Manager->OnEvent(event));
	EXPECT_EQ(got, (std::vector<std::string>{"camera", "first"}));

	got.clear();
	cameraConsumes = true;
	// When the camera consumes the event, no registered receiver sees it.
	EXPECT_TRUE(Manager->postUserEvent(event));
	EXPECT_EQ(got, (std::vector<std::string>{"camera"}));

	got.clear();
	cameraConsumes = false;
	camera->setInputReceiverEnabled(false);
	Manager->unregisterEventReceiver(first);
	Manager->unregisterEventReceiver(second);
	// With camera input disabled and no receivers left, nobody is asked and the event is reported
	// as not handled.
	EXPECT_FALSE(Manager->postUserEvent(event));
	EXPECT_TRUE(got.empty());
	// Unregistering released the manager's reference to first, leaving only the test's.
	EXPECT_EQ(first->getReferenceCount(), 1);
	first->drop();
	second->drop();
}

TEST_F(SceneManagerTest, ReceiverThatUnregistersItselfDuringAnEvent)
{
	std::vector<std::string> got;
	FunctionAnimator* once = new FunctionAnimator();
	once->OnEventFn = [&](const SEvent&) {
		got.push_back("once");
		// Unregistering here drops the manager's only reference to once while its handler runs,
		// and next is still reached in the same dispatch.
		Manager->unregisterEventReceiver(once);
		return false;
	};
	FunctionAnimator* next = new FunctionAnimator();
	next->OnEventFn = [&](const SEvent&) {
		got.push_back("next");
		return false;
	};
	Manager->registerEventReceiver(once);
	Manager->registerEventReceiver(next);
	once->drop(); // the manager holds the only reference now
	next->drop();
	SEvent event;
	EXPECT_FALSE(Manager->postUserEvent(event));
	// The second event goes only to next.
	EXPECT_FALSE(Manager->postUserEvent(event));
	EXPECT_EQ(got, (std::vector<std::string>{"once", "next", "next"}));
}

TEST_F(SceneManagerTest, SearchesAreDepthFirstFromTheStartNode)
{
	TestNode* a = addNode("a");
	a->setId(1);
	TestNode* a1 = addNode("a1", ESNRP_SOLID, a);
	a1->setId(2);
	a1->Type = ESNT_MESH;
	TestNode* b = addNode("b");
	b->setId(2);
	b->Type = ESNT_MESH;
	TestNode* a2 = addNode("A2", ESNRP_SOLID, a);

	// The search is depth first from the manager, so a's child a1 (id 2) is found before b, a
	// later root child. A search starting at b finds b itself.
	EXPECT_EQ(Manager->findNodeById(2), a1);
	EXPECT_EQ(Manager->findNodeById(2, b), b);
	// The manager's own id matches -1, so the start node itself is returned.
	EXPECT_EQ(Manager->findNodeById(-1), Manager);
	EXPECT_EQ(Manager->findNodeById(77), nullptr);
	// Name matching is case-sensitive, and a null name finds nothing.
	EXPECT_EQ(Manager->findNodeByName("A2"), a2);
	EXPECT_EQ(Manager->findNodeByName("a2"), nullptr);
	EXPECT_EQ(Manager->findNodeByName(nullptr), nullptr);
	EXPECT_EQ(Manager->findNodeByType(ESNT_MESH), a1);
	EXPECT_EQ(Manager->findNodeByType(ESNT_ANY, a), a);

	core::array<ISceneNode*> all;
	// The nodes come in pre-order, with children in insertion order: the manager, a, a1, A2, then
	// b.
	Manager->findNodesByType(ESNT_ANY, all);
	ASSERT_EQ(all.size(), 5u);
	EXPECT_EQ(all[0], Manager);
	EXPECT_EQ(all[1], a);
	EXPECT_EQ(all[2], a1);
	EXPECT_EQ(all[3], a2);
	EXPECT_EQ(all[4], b);
	core::array<ISceneNode*> meshes;
	Manager->findNodesByType(ESNT_MESH, meshes);
	// a1 and b are the two mesh-typed nodes.
	EXPECT_EQ(meshes.size(), 2u);
}

TEST_F(SceneManagerTest, DrawSceneWithoutDriverDoesNothing)
{
	CSceneManager* bare = new CSceneManager(nullptr, nullptr, nullptr, nullptr);
	bare->setTimer(Time.get());
	int animated = 0;
	TestNode* node = new TestNode(bare, bare, "n", &Trace);
	FunctionAnimator* animator = new FunctionAnimator();
	animator->OnAnimate = [&](ISceneNode*, u32) { ++animated; };
	node->addAnimator(animator);
	animator->drop();
	node->drop();
	// Without a driver, drawScene neither animates nodes nor records a start time. The mesh
	// manipulator exists anyway.
	bare->drawScene();
	EXPECT_EQ(animated, 0);
	EXPECT_EQ(bare->getSceneStartTime(), 0u);
	EXPECT_EQ(bare->getMeshManipulator() != nullptr, true);
	bare->drop();
}

TEST_F(SceneManagerTest, ParametersDefaultsAndManagerAttributes)
{
	// The default shadow colour is black at alpha 150, and the default background is grey 65 at
	// alpha 128.
	EXPECT_EQ(Manager->getShadowColor(), video::SColor(150, 0, 0, 0));
	EXPECT_EQ(Manager->getBackgroundColor(), video::SColor(128, 65, 65, 65));
	Manager->getParameters()->setAttribute("Allow_ZWrite_On_Transparent", true);
	// The parameter takes effect on the driver when the frame is drawn.
	Manager->drawScene();
	EXPECT_TRUE(Driver->getAllowZWriteOnTransparent());

	Manager->setAmbientLight(video::SColorf(0.5f, 0.25f, 0.125f, 1.0f));
	Manager->setName("scene");
	io::CAttributes* attributes = new io::CAttributes();
	Manager->writeAttributes(attributes);
	// Without options only two attributes are written, AmbientLight first. With engine names, four
	// are written, led by Id and Name.
	EXPECT_EQ(attributes->getAttributeCount(), 2u);
	EXPECT_STREQ(attributes->getAttributeName(0), "AmbientLight");
	attributes->clear();
	io::SAttributeReadWriteOptions options;
	options.Flags = io::EARWF_ENGINE_NAMES;
	Manager->writeAttributes(attributes, &options);
	ASSERT_EQ(attributes->getAttributeCount(), 4u);
	EXPECT_STREQ(attributes->getAttributeName(0), "Id");
	EXPECT_STREQ(attributes->getAttributeName(1), "Name");

	CSceneManager* other = new CSceneManager(nullptr, nullptr, nullptr, nullptr);
	other->setPosition({5, 5, 5});
	other->setVisible(false);
	// Reading restores the name and the ambient light. The position and visibility set beforehand
	// end up at x 0 and visible.
	other->readAttributes(attributes, &options);
	EXPECT_STREQ(other->getName(), "scene");
	EXPECT_FLOAT_EQ(other->getAmbientLight().g, 0.25f);
	EXPECT_TRUE(other->isVisible());
	EXPECT_EQ(other->getPosition().X, 0.0f);
	other->drop();
	attributes->drop();
}

namespace
{
struct OneFile : io::IReadFile
{
	explicit OneFile(const char* name) : Name(name) {}
	s32 read(void*, s32) override { return 0; }
	bool seek(s32 pos, bool) override
	{
		// Records each rewind, so the number of loader attempts can be read back.
		Seeks.push_back(pos);
		return true;
	}
	s32 getSize() const override { return 0; }
	s32 getPos() const override { return 0; }
	const c8* getFileName() const override { return Name.c_str(); }
	std::string Name;
	std::vector<s32> Seeks;
};

struct TestLoader : IMeshLoader
{
	TestLoader(const char* ext, bool succeeds, std::vector<std::string>* trace)
		: Extension(ext), Succeeds(succeeds), Trace(trace)
	{
	}
	bool isALoadableFileExtension(const c8* filename) const override
	{
		const std::string name(filename);
		// The suffix check is case-sensitive, yet "Box.OBJ" still matches ".obj". Loaders
		// therefore receive the lower-case name, the same form the cache key takes.
		return name.size() >= Extension.size() && name.compare(name.size() - Extension.size(), Extension.size(), Extension) == 0;
	}
	IAnimatedMesh* createMesh(io::IReadFile*) override
	{
		// Each attempt is traced with the loader's extension and its outcome, which makes the
		// order of tries visible.
		Trace->push_back("load " + Extension + (Succeeds ? " ok" : " failed"));
		// Returning null lets the manager go on to the next loader that accepts the name.
		if (!Succeeds)
			return nullptr;
		SMesh* mesh = new SMesh();
		SAnimatedMesh* animated = new SAnimatedMesh(mesh);
		mesh->drop();
		return animated;
	}
	std::string Extension;
	bool Succeeds;
	std::vector<std::string>* Trace;
};
} // namespace

TEST_F(SceneManagerTest, MeshesLoadThroughTheLastAcceptingLoaderAndAreCached)
{
	CapturingLogger log;
	std::vector<std::string> loads;
	TestLoader* first = new TestLoader(".obj", true, &loads);
	TestLoader* second = new TestLoader(".obj", false, &loads);
	TestLoader* other = new TestLoader(".3ds", true, &loads);
	Manager->addMeshLoader(first);
	Manager->addMeshLoader(second);
	Manager->addMeshLoader(other);
	Manager->addMeshLoader(nullptr);
	first->drop();
	second->drop();
	other->drop();

	OneFile* file = new OneFile("Models/Box.OBJ");
	IAnimatedMesh* mesh = Manager->getMesh(file);
	ASSERT_NE(mesh, nullptr);
	// Loaders are tried newest first: the failing second ".obj" loader, then first. The ".3ds"
	// loader is never asked.
	EXPECT_EQ(loads, (std::vector<std::string>{"load .obj failed", "load .obj ok"}));
	// The file is rewound to 0 before each of the two attempts.
	EXPECT_EQ(file->Seeks, (std::vector<s32>{0, 0}));
	EXPECT_TRUE(log.has("Loaded mesh Models/Box.OBJ", ELL_INFORMATION));
	// The second request returns the cached mesh without loading again, so loads stays at 2.
	EXPECT_EQ(Manager->getMesh(file), mesh);
	EXPECT_EQ(loads.size(), 2u);
	EXPECT_EQ(Manager->getMeshCache()->getMeshByName("models/box.obj"), mesh);
	file->drop();

	OneFile* unknown = new OneFile("a.xyz");
	// No loader accepts ".xyz", so null is returned and an error is logged.
	EXPECT_EQ(Manager->getMesh(unknown), nullptr);
	EXPECT_TRUE(log.has("Could not load mesh, file format seems to be unsupported a.xyz", ELL_ERROR));
	unknown->drop();

	// Without a file system nothing can be opened.
	EXPECT_EQ(Manager->getMesh("missing.obj"), nullptr);
	EXPECT_TRUE(log.has("Could not load mesh, because file could not be opened. missing.obj", ELL_ERROR));

	// A sibling shares the cache, the driver and the timer.
	ISceneManager* sibling = Manager->createSiblingManager();
	EXPECT_EQ(sibling->getMeshCache(), Manager->getMeshCache());
	EXPECT_EQ(sibling->getVideoDriver(), Manager->getVideoDriver());
	EXPECT_EQ(sibling->getTimer(), Manager->getTimer());
	sibling->drop();
}

TEST_F(SceneManagerTest, MeshNodesDrawTheirBuffersInTheirPasses)
{
	const s32 transparentType = Driver->addTransparentRenderer();
	SMesh* mesh = new SMesh();
	SMeshBuffer* solid = new SMeshBuffer();
	SMeshBuffer* glass = new SMeshBuffer();
	glass->Material.MaterialType = transparentType;
	mesh->addMeshBuffer(solid);
	mesh->addMeshBuffer(glass);
	solid->drop();
	glass->drop();

	Manager->addCameraSceneNode(nullptr, {0, 0, -10}, {0, 0, 0});
	IMeshSceneNode* node = Manager->addMeshSceneNode(mesh, nullptr, 5, {1, 2, 3});
	// A null mesh creates no node.
	EXPECT_EQ(Manager->addMeshSceneNode(nullptr), nullptr);
	mesh->drop();
	ASSERT_NE(node, nullptr);
	// The node holds one material for each buffer.
	EXPECT_EQ(node->getMaterialCount(), 2u);
	Manager->drawScene();
	ASSERT_EQ(Driver->Drawn.size(), 2u);
	// The solid buffer draws in the solid pass first, then glass in the transparent pass.
	EXPECT_EQ(Driver->Drawn[0], solid);
	EXPECT_EQ(Driver->Drawn[1], glass);
	// The last world transform set carries the node's position (1, 2, 3).
	EXPECT_EQ(Driver->getTransform(video::ETS_WORLD).getTranslation(), core::vector3df(1, 2, 3));

	// Changing the node's copy does not touch the mesh.
	node->getMaterial(0)->MaterialType = transparentType;
	// Only the node's own material copy changed; the buffer's material type is still 0.
	EXPECT_EQ(solid->Material.MaterialType, 0);
	Driver->Drawn.clear();
	Manager->drawScene();
	// With both of the node's materials transparent, it draws only in the transparent pass, so no
	// solid node is counted, yet both buffers are drawn.
	EXPECT_EQ(parameter("drawn"), 0);
	EXPECT_EQ(Driver->Drawn.size(), 2u);

	ISceneNode* copy = node->clone();
	ASSERT_NE(copy, nullptr);
	// The clone shares the mesh and copies the node's edited materials.
	EXPECT_EQ(static_cast<IMeshSceneNode*>(copy)->getMesh(), node->getMesh());
	EXPECT_EQ(copy->getMaterial(0)->MaterialType, transparentType);
}

TEST_F(SceneManagerTest, FactoriesCreateStockNodesByName)
{
	ISceneNode* empty = Manager->addSceneNode("empty");
	ASSERT_NE(empty, nullptr);
	EXPECT_EQ(empty->getType(), (u32)ESNT_EMPTY);
	// When no parent is given, the manager becomes the parent.
	EXPECT_EQ(empty->getParent(), Manager);
	ISceneNode* mesh = Manager->addSceneNode("mesh", empty);
	ASSERT_NE(mesh, nullptr);
	EXPECT_EQ(mesh->getParent(), empty);
	EXPECT_EQ(Manager->addSceneNode("nonsense"), nullptr);
	EXPECT_STREQ(Manager->getSceneNodeTypeName(ESNT_CAMERA), "camera");
	EXPECT_EQ(Manager->getSceneNodeTypeName(ESNT_ANY), nullptr);
	// Only the default node factory is registered, so index 1 is past the end. No animator factory
	// exists, so animator type names are unknown.
	EXPECT_EQ(Manager->getRegisteredSceneNodeFactoryCount(), 1u);
	EXPECT_NE(Manager->getDefaultSceneNodeFactory(), nullptr);
	EXPECT_EQ(Manager->getSceneNodeFactory(1), nullptr);
	EXPECT_EQ(Manager->getDefaultSceneNodeAnimatorFactory(), nullptr);
	EXPECT_EQ(Manager->getAnimatorTypeName(100), nullptr);
}

TEST_F(SceneManagerTest, TheDefaultFactoryNamesEveryStockTypeButMakesOnlyItsOwn)
{
	const std::pair<const char*, const char*> stock[] = {{"cube", "cube"}, {"sphr", "sphere"}, {"text", "text"},
		{"watr", "waterSurface"}, {"terr", "terrain"}, {"sky_", "skyBox"}, {"shdw", "shadowVolume"},
		{"octt", "octTree"}, {"mesh", "mesh"}, {"lght", "light"}, {"emty", "empty"}, {"dmmy", "dummyTransformation"},
		{"cam_", "camera"}, {"bill", "billBoard"}, {"amsh", "animatedMesh"}, {"ptcl", "particleSystem"},
		{"camM", "cameraMaya"}, {"camF", "cameraFPS"}};
	ISceneNodeFactory* factory = Manager->getDefaultSceneNodeFactory();
	for (const auto& [code, name] : stock)
	{
		SCOPED_TRACE(name);
		// The four characters form the type code that names are looked up by.
		const u32 type = makeTypeCode(code[0], code[1], code[2], code[3]);
		EXPECT_STREQ(Manager->getSceneNodeTypeName(type), name);
		// Only empty, mesh and camera nodes can be made. The other fifteen stock types have names
		// but produce no node, by name or by code.
		const bool engineHasIt = type == ESNT_EMPTY || type == ESNT_MESH || type == ESNT_CAMERA;
		ISceneNode* made = Manager->addSceneNode(name);
		EXPECT_EQ(made != nullptr, engineHasIt);
		EXPECT_EQ(factory->addSceneNode(type) != nullptr, engineHasIt);
	}
	EXPECT_EQ(Manager->getSceneNodeTypeName(makeTypeCode('k', 'm', 's', 'h')), nullptr);
	// Only what it makes is listed as creatable.
	ASSERT_EQ(factory->getCreatableSceneNodeTypeCount(), 3u);
	EXPECT_EQ(factory->getCreateableSceneNodeType(0), (u32)ESNT_MESH);
	EXPECT_STREQ(factory->getCreateableSceneNodeTypeNameByIndex(1), "empty");
	EXPECT_EQ(factory->getCreateableSceneNodeType(2), (u32)ESNT_CAMERA);
	// An index past the three creatable types gives ESNT_UNKNOWN and no name.
	EXPECT_EQ(factory->getCreateableSceneNodeType(3), (u32)ESNT_UNKNOWN);
	EXPECT_EQ(factory->getCreateableSceneNodeTypeNameByIndex(3), nullptr);
}

TEST(SceneManagerInstall, TheDeviceSeamCreatesATimedManager)
{
	// createSceneManager goes through the installed built-in factory. The manager it returns has a
	// timer although every argument was null.
	installBuiltInSceneManager();
	ISceneManager* manager = createSceneManager(nullptr, nullptr, nullptr, nullptr);
	ASSERT_NE(manager, nullptr);
	EXPECT_NE(manager->getTimer(), nullptr);
	EXPECT_EQ(manager->getCurrentRenderPass(), ESNRP_NONE);
	manager->drop();
	// Clears the factory that the install set.
	setSceneManagerFactory(nullptr);
}

namespace
{
//! A mesh of one buffer with the given box, kept by the caller.
SMesh* makeBoxMesh(const core::aabbox3df& box)
{
	SMesh* mesh = new SMesh();
	SMeshBuffer* buffer = new SMeshBuffer();
	// The buffer has no vertices, so its box is set directly, and the mesh box is then recomputed
	// from it.
	buffer->setBoundingBox(box);
	mesh->addMeshBuffer(buffer);
	buffer->drop();
	mesh->recalculateBoundingBox();
	return mesh;
}
} // namespace

// A still frame reuses each node's transformation, transformed box, pass and
// culling work from the frames before; every change between frames must
// still reach what the next frame draws.
TEST_F(SceneManagerTest, StillFrameCachesFollowEveryChangeBetweenFrames)
{
	struct Scene
	{
		ICameraSceneNode* Camera;
		ISceneNode* Group;
		IMeshSceneNode* Front;
		IMeshSceneNode* Back;
		ISceneNode* Anchor;
		SMesh* FrontMesh;
		SMesh* BackMesh;
		s32 TransparentType;
	};
	struct Case
	{
		const char* Name;
		std::function<void(Scene&)> Change;
		//! What the frame after the change draws: buffers of the front and
		//! back meshes (their node names) in drawing order, the solid count
		//! and the refused registrations.
		std::vector<std::string> Drawn;
		s32 Solid;
		s32 Culled;
	};
	// In the baseline, the camera's second registration and the back node are refused, giving 2. A
	// hidden node leaves the refusals instead of adding one. Stretching back by 40 on z turns its
	// box 0..2 into 0..80, so from z = -50 it reaches z = 30, into view.
	const Case cases[] = {
		{"nothing", [](Scene&) {}, {"front"}, 1, 2},
		{"camera turns around", [](Scene& s) { s.Camera->setTarget({0, 0, -100}); }, {"back"}, 1, 2},
		{"group moves all behind the camera", [](Scene& s) { s.Group->setPosition({0, 0, -100}); }, {}, 0, 3},
		{"group moves both into view", [](Scene& s) { s.Group->setPosition({0, 0, 70}); }, {"front", "back"}, 2, 1},
		{"front moves behind", [](Scene& s) { s.Front->setPosition({0, 0, -50}); }, {}, 0, 3},
		{"back stretched into view", [](Scene& s) { s.Back->setScale({1, 1, 40}); }, {"front", "back"}, 2, 1},
		{"back to a parent in view", [](Scene& s) { s.Back->setParent(s.Anchor); }, {"front", "back"}, 2, 1},
		{"front made invisible", [](Scene& s) { s.Front->setVisible(false); }, {}, 0, 2},
		{"group made invisible", [](Scene& s) { s.Group->setVisible(false); }, {}, 0, 1},
		{"back culling off", [](Scene& s) { s.Back->setAutomaticCulling(EAC_OFF); }, {"front", "back"}, 2, 1},
		{"back gets a mesh reaching into view",
			[](Scene& s) {
				// Placed at z = -50, the back node with this box spans z -50..70 and reaches into
				// view.
				SMesh* mesh = makeBoxMesh(core::aabbox3df(-1, -1, 0, 1, 1, 120));
				s.Back->setMesh(mesh);
				mesh->drop();
			},
			{"front", "back"}, 2, 1},
		{"front's material turns transparent",
			[](Scene& s) { s.Front->getMaterial(0)->MaterialType = s.TransparentType; }, {"front"}, 0, 2},
		{"front's mesh material used read-only",
			[](Scene& s) {
				// The buffer's own material is changed, and the node switches to read-only mesh
				// materials, so the new type must reach the pass choice.
				s.FrontMesh->getMeshBuffer(0)->getMaterial().MaterialType = s.TransparentType;
				s.Front->setReadOnlyMaterials(true);
			},
			{"front"}, 0, 2},
		{"front's mesh gains a transparent buffer",
			[](Scene& s) {
				// The added transparent buffer makes front draw in both passes: the solid buffer
				// once and the glass once, both reported as front.
				SMeshBuffer* glass = new SMeshBuffer();
				glass->Material.MaterialType = s.TransparentType;
				s.FrontMesh->addMeshBuffer(glass);
				glass->drop();
			},
			{"front", "front"}, 1, 2},
		{"clone of back moved into view",
			[](Scene& s) { s.Back->clone(s.Anchor)->setPosition({0, 0, 0}); }, {"front", "back"}, 2, 2},
	};
	for (const Case& k : cases)
	{
		SCOPED_TRACE(k.Name);
		// Each case starts from an empty tree with freshly built nodes. It adds another
		// transparent renderer and uses that renderer's type.
		Manager->clear();
		Scene s;
		s.TransparentType = Driver->addTransparentRenderer();
		// The camera looks along +z from z = -10; the front mesh stands in
		// view, the back one behind the camera.
		s.Camera = Manager->addCameraSceneNode(nullptr, {0, 0, -10}, {0, 0, 0});
		s.Group = Manager->addEmptySceneNode();
		s.Anchor = Manager->addEmptySceneNode();
		s.Anchor->setPosition({0, 0, 50});
		s.FrontMesh = makeBoxMesh(core::aabbox3df(-1, -1, -1, 1, 1, 1));
		s.BackMesh = makeBoxMesh(core::aabbox3df(-1, -1, 0, 1, 1, 2));
		s.Front = Manager->addMeshSceneNode(s.FrontMesh, s.Group, -1, {0, 0, 20});
		// Back sits at z -50..-48, behind the camera at -10, while front at z 20 is in view.
		s.Back = Manager->addMeshSceneNode(s.BackMesh, s.Group, -1, {0, 0, -50});
		s.Front->setName("front");
		s.Back->setName("back");
		// Two frames run before the change, so the frame after it follows frames whose work it may
		// reuse.
		Manager->drawScene();
		Manager->drawScene();

		k.Change(s);
		Driver->Drawn.clear();
		Manager->drawScene();

		std::vector<std::string> drawn;
		for (const IMeshBuffer* mb : Driver->Drawn)
		{
			// A buffer belonging to neither mesh shows as "?", which cannot match any expected
			// list.
			std::string name = "?";
			for (IMeshSceneNode* node : {s.Front, s.Back})
				for (u32 i = 0; i < node->getMesh()->getMeshBufferCount(); ++i)
					if (node->getMesh()->getMeshBuffer(i) == mb)
						name = node->getName();
			drawn.push_back(name);
		}
		EXPECT_EQ(drawn, k.Drawn);
		EXPECT_EQ(parameter("drawn"), k.Solid);
		EXPECT_EQ(parameter("culled"), k.Culled);
		// Releases the references returned by makeBoxMesh.
		s.FrontMesh->drop();
		s.BackMesh->drop();
	}
}
