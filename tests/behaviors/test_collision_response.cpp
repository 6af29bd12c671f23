// The collision response behaviour over virtual time: falling onto a floor
// and resting, the fall speeding up for five seconds, jumping, frame gaps,
// restarts, sliding along walls, inclination, cameras, and bad values that
// must never put a position that is not a number on the node.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "behaviors/CameraTestSupport.h"
#include "behaviors/CKelvAnimatorCollisionResponse.h"
#include "engine/scene/CollisionTestWorlds.h"
#include "engine/scene/ITriangleSelector.h"
#include "engine/scene/orvCollisionMath.h"
#include "engine/scene/SMesh.h"

using namespace orv;
using namespace orv::scene;
using namespace orv::scene::test;

namespace
{
struct ResponseFixture : CameraSceneFixture
{
	~ResponseFixture() override
	{
		if (World)
			World->drop();
	}
	//! The world as the scene's collision world (a meta selector holding
	//! the world node's selector).
	void build(const Triangles& triangles)
	{
		SMesh* mesh = makeMesh(triangles);
		TestNode* node = new TestNode(Manager, Manager, "world");
		node->drop();
		ITriangleSelector* selector = Manager->createOctTreeTriangleSelector(mesh, node, 32);
		World = Manager->createMetaTriangleSelector();
		World->addSelector(selector);
		selector->drop();
		mesh->drop();
	}
	//! A node with a collision response of the given radius and gravity.
	CKelvAnimatorCollisionResponse* addResponder(ISceneNode* node, const core::vector3df& radius = {5, 10, 5},
		const core::vector3df& gravity = {0, -1, 0})
	{
		auto* response = attach(node, new CKelvAnimatorCollisionResponse(Manager, nullptr, nullptr, radius, gravity));
		response->setWorld(World);
		return response;
	}
	TestNode* addBody(const core::vector3df& position)
	{
		TestNode* node = new TestNode(Manager, Manager, "body");
		node->drop();
		node->setPosition(position);
		return node;
	}
	//! Frames every 16 ms from `from` for `ms` milliseconds; returns the
	//! time of the last one.
	u32 run(u32 from, u32 ms, const std::function<void(u32)>& each = {})
	{
		u32 t = from;
		for (; t <= from + ms; t += 16)
		{
			if (each)
				each(t);
			frame(t);
		}
		return t - 16;
	}

	IMetaTriangleSelector* World = nullptr;
};
} // namespace

TEST_F(ResponseFixture, ANodeFallsOntoTheFloorAndRestsThere)
{
	build(floorWorld());
	TestNode* body = addBody({0, 100, 0});
	auto* response = addResponder(body);
	frame(1000); // takes the node as it is
	EXPECT_EQ(body->getPosition(), core::vector3df(0, 100, 0));
	run(1016, 3000);
	EXPECT_FALSE(response->isFalling());
	EXPECT_NEAR(body->getPosition().Y, 10.0f, 0.1f);
	EXPECT_EQ(body->getPosition().X, 0.0f);
	// It stays there.
	run(4100, 1000);
	EXPECT_NEAR(body->getPosition().Y, 10.0f, 0.1f);
}

TEST_F(ResponseFixture, TheFallSpeedsUpForFiveSecondsAndThenStaysTheSame)
{
	build(floorWorld());
	TestNode* body = addBody({500, 0, 0}); // beside the floor
	auto* response = addResponder(body, {5, 10, 5}, {0, -0.01f, 0});
	frame(1000);
	frame(1016);
	ASSERT_TRUE(response->isFalling());
	// The step of a frame at falling time e is gravity × 16 × min(5, e/1000).
	f32 last = body->getPosition().Y;
	for (u32 t = 1032; t <= 8000; t += 16)
	{
		frame(t);
		const f32 step = last - body->getPosition().Y;
		const f32 expected = 0.01f * 16 * std::min(5.0f, static_cast<f32>(t - 1016) / 1000.0f);
		ASSERT_NEAR(step, expected, 0.01f) << t;
		last = body->getPosition().Y;
	}
}

TEST_F(ResponseFixture, AJumpRisesForItsBudgetAndASecondJumpMeanwhileDoesNothing)
{
	build(floorWorld());
	TestNode* body = addBody({0, 10.005f, 0});
	auto* response = addResponder(body, {5, 10, 5}, {0, -1, 0});
	frame(1000);
	frame(1016);
	ASSERT_FALSE(response->isFalling());
	response->jump(2);
	EXPECT_FLOAT_EQ(response->getJumpTime(), 200.0f);
	const f32 before = body->getPosition().Y;
	frame(1032);
	// g = -1 × 16 × 0.001 + 1 × 16 × 200 × 0.001.
	EXPECT_NEAR(body->getPosition().Y - before, -0.016f + 3.2f, 0.01f);
	EXPECT_FLOAT_EQ(response->getJumpTime(), 184.0f);
	response->jump(10);
	EXPECT_FLOAT_EQ(response->getJumpTime(), 184.0f);

	f32 highest = 0;
	run(1048, 3000, [&](u32) { highest = std::max(highest, body->getPosition().Y); });
	EXPECT_GT(highest, 20.0f);
	EXPECT_FALSE(response->isFalling());
	EXPECT_NEAR(body->getPosition().Y, 10.0f, 0.1f);
	EXPECT_FLOAT_EQ(response->getJumpTime(), 0.0f);
}

TEST_F(ResponseFixture, ALongFrameGapCountsAsOneHundredFiftyMilliseconds)
{
	build(Triangles());
	TestNode* body = addBody({0, 0, 0});
	addResponder(body, {5, 10, 5}, {0, -1, 0});
	frame(1000);
	frame(2000);
	EXPECT_NEAR(body->getPosition().Y, -0.15f, 0.0001f);
}

TEST_F(ResponseFixture, WallsStopAndSlideMovementUnlessTheBehaviourRestarted)
{
	build(wallCornerWorld());
	for (bool restart : {false, true})
	{
		TestNode* body = addBody({0, 10.005f, 0});
		addResponder(body);
		frame(1000);
		// Another behaviour (or a script) moves the node through the wall.
		body->setPosition(core::vector3df(80, 10.005f, 0));
		if (restart)
			body->getAnimators()[0]->restart();
		frame(1016);
		if (restart)
			EXPECT_NEAR(body->getPosition().X, 80.0f, 0.01f);
		else
			EXPECT_NEAR(body->getPosition().X, 45.0f, 0.05f);
		body->remove();
	}

	// Walking diagonally into the wall slides along it.
	TestNode* walker = addBody({0, 10.005f, -60});
	addResponder(walker);
	run(2000, 1000, [&](u32) { walker->setPosition(walker->getPosition() + core::vector3df(2, 0, 1)); });
	EXPECT_NEAR(walker->getPosition().X, 45.0f, 0.1f);
	EXPECT_GT(walker->getPosition().Z, 0.0f);
	EXPECT_NEAR(walker->getPosition().Y, 10.0f, 0.1f);
}

TEST_F(ResponseFixture, InclinationTurnsTheNodeToTheSlope)
{
	build(rampWorld());
	TestNode* body = addBody({50, 40, 0});
	auto* response = addResponder(body);
	response->setInclinationEnabled(true);
	run(1000, 2000);
	ASSERT_FALSE(response->isFalling());
	// The ramp's normal is (-1, 2, 0) normalised.
	EXPECT_NEAR(body->getRotation().X, 0.0f, 0.01f);
	EXPECT_NEAR(body->getRotation().Z, 26.565f, 0.01f);
}

TEST_F(ResponseFixture, ACameraKeepsLookingTheWayItLooked)
{
	build(floorWorld());
	CKelvCameraSceneNode* camera = addCamera({0, 100, 0}, {0, 100, 50});
	addResponder(camera);
	run(1000, 3000);
	EXPECT_NEAR(camera->getPosition().Y, 10.0f, 0.1f);
	EXPECT_TRUE(camera->getTarget().equals(camera->getPosition() + core::vector3df(0, 0, 50), 0.01f));
}

TEST_F(ResponseFixture, BadValuesNeverPutANumberlessPositionOnTheNode)
{
	const f32 nan = std::numeric_limits<f32>::quiet_NaN();
	Triangles world = closedRoomWorld();
	world.push_back(core::triangle3df({0, 0, 0}, {0, 0, 0}, {0, 0, 0}));
	build(world);
	struct Case
	{
		const char* Name;
		core::vector3df Start;
		core::vector3df Radius;
		core::vector3df Gravity;
		core::vector3df Push;
	};
	const Case cases[] = {
		{"zero radius", {0, 0, 0}, {0, 10, 5}, {0, -1, 0}, {1, 0, 0}},
		{"negative radius", {0, 0, 0}, {-5, -10, 5}, {0, -1, 0}, {1, 0, 0}},
		{"NaN gravity", {0, 0, 0}, {5, 10, 5}, {nan, 0, 0}, {1, 0, 0}},
		{"huge gravity", {0, 0, 0}, {5, 10, 5}, {0, -3e38f, 0}, {1, 0, 0}},
		{"NaN push", {0, 0, 0}, {5, 10, 5}, {0, -1, 0}, {nan, 0, 0}},
		{"huge push", {0, 0, 0}, {5, 10, 5}, {0, -1, 0}, {3e38f, 3e38f, 0}},
		{"inside a wall", {49, 0, 0}, {5, 10, 5}, {0, -1, 0}, {2, 0, 0}},
	};
	for (const Case& c : cases)
	{
		TestNode* body = addBody(c.Start);
		addResponder(body, c.Radius, c.Gravity);
		// Another behaviour pushes the node every frame; a push that is not
		// a number is undone by the next sweep.
		frame(1000);
		run(1016, 500, [&](u32) { body->setPosition(body->getPosition() + c.Push); });
		frame(1600);
		EXPECT_TRUE(isFinite(body->getPosition())) << c.Name;
		EXPECT_LT(body->getPosition().getLength(), 100.0f) << c.Name << ": stays in the room";
		body->remove();
	}
}
