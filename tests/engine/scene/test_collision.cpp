// Triangle selectors, the collision manager's line query, picking and
// collide-and-slide, on small worlds (a floor, a stair, a wall corner, a ramp,
// a closed room) against answers computed here: a brute-force ray test and a
// marching reference sweep.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <tuple>

#include "engine/scene/CMetaTriangleSelector.h"
#include "engine/scene/COctTreeTriangleSelector.h"
#include "engine/scene/CTriangleBBSelector.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/CollisionTestWorlds.h"
#include "engine/scene/SceneTestSupport.h"
#include "engine/scene/orvCollisionMath.h"

using namespace orv;
using namespace orv::scene;
using namespace orv::scene::test;

namespace
{
//! A triangle as a comparable key.
std::tuple<f32, f32, f32, f32, f32, f32, f32, f32, f32> key(const core::triangle3df& t)
{
	// The nine coordinates in vertex order, so triangles can go in a std::set. Matching is exact,
	// which means a returned triangle must equal, bit for bit, the one the test computes.
	return {t.pointA.X, t.pointA.Y, t.pointA.Z, t.pointB.X, t.pointB.Y, t.pointB.Z, t.pointC.X, t.pointC.Y,
		t.pointC.Z};
}

// The derived destructor runs before SceneFixture's, so owned meshes and selectors are dropped
// while the manager still exists.
struct CollisionFixture : SceneFixture
{
	~CollisionFixture() override
	{
		for (IReferenceCounted* r : Owned)
			r->drop();
	}
	//! A node holding the world's mesh, with the selector kind asked for.
	ITriangleSelector* selectorFor(const Triangles& world, bool octTree, ISceneNode** outNode = nullptr)
	{
		// The mesh stays alive in Owned for the whole test. The node's box is set to the mesh's
		// box, and the node becomes the selector's owner, so its transformation applies to the
		// triangles handed out.
		SMesh* mesh = makeMesh(world);
		Owned.push_back(mesh);
		TestNode* node = addNode("world");
		node->Box = mesh->getBoundingBox();
		ITriangleSelector* selector = octTree ? Manager->createOctTreeTriangleSelector(mesh, node, 32)
		                                      : Manager->createTriangleSelector(mesh, node);
		Owned.push_back(selector);
		if (outNode)
			*outNode = node;
		return selector;
	}
	ISceneCollisionManager* collisions() { return Manager->getCollisionManager(); }
	std::vector<IReferenceCounted*> Owned;
};

// --- Selectors ---------------------------------------------------------------

TEST_F(CollisionFixture, PlainSelectorHandsOutTheMeshInWorldSpaceAndNothingOnceRemoved)
{
	Triangles world = stairWorld();
	ISceneNode* node = nullptr;
	ITriangleSelector* selector = selectorFor(world, false, &node);
	ASSERT_EQ(selector->getTriangleCount(), static_cast<s32>(world.size()));

	node->setPosition(core::vector3df(5, 6, 7));
	node->updateAbsoluteTransformation();
	// Two more slots than triangles make sure the count reports only what was written.
	std::vector<core::triangle3df> out(world.size() + 2);
	s32 count = -1;
	// Every form returns all triangles of a plain selector, in mesh order.
	selector->getTriangles(out.data(), static_cast<s32>(out.size()), count, core::aabbox3df(0, 0, 0, 1, 1, 1));
	ASSERT_EQ(count, static_cast<s32>(world.size()));
	for (size_t i = 0; i < world.size(); ++i)
		EXPECT_EQ(out[i].pointB, world[i].pointB + core::vector3df(5, 6, 7));

	// The node's transformation applies first, then the given one.
	core::matrix4 scale;
	scale.setScale(core::vector3df(2, 2, 2));
	// A limit of 3 caps the count. The expected point is translated by (5, 6, 7) first and then
	// doubled by the scale matrix.
	selector->getTriangles(out.data(), 3, count, core::line3df(0, 0, 0, 1, 1, 1), &scale);
	EXPECT_EQ(count, 3);
	EXPECT_EQ(out[0].pointC, (world[0].pointC + core::vector3df(5, 6, 7)) * 2.0f);

	ITriangleSelector* copy = selector->clone(nullptr);
	selector->setNodeRemoved(true);
	EXPECT_EQ(selector->getTriangleCount(), 0);
	EXPECT_EQ(selector->getOwnerNode(), nullptr);
	// A removed selector must not write the count, so the sentinel 77 has to survive.
	count = 77;
	selector->getTriangles(out.data(), static_cast<s32>(out.size()), count);
	EXPECT_EQ(count, 77);
	// A copy made before keeps its triangles.
	EXPECT_EQ(copy->getTriangleCount(), static_cast<s32>(world.size()));
	copy->drop();
}

TEST_F(CollisionFixture, BadTrianglesAreLeftOutOfSelectors)
{
	const f32 nan = std::numeric_limits<f32>::quiet_NaN();
	Triangles world = floorWorld();
	// A NaN vertex and an infinite vertex; both selector kinds must leave these two triangles out.
	world.push_back(core::triangle3df({nan, 0, 0}, {1, 0, 0}, {0, 0, 1}));
	world.push_back(core::triangle3df({std::numeric_limits<f32>::infinity(), 0, 0}, {1, 0, 0}, {0, 0, 1}));
	SMesh* mesh = makeMesh(world);
	// An index past the buffer's vertices names no triangle.
	static_cast<SMeshBuffer*>(mesh->getMeshBuffer(0))->Indices.push_back(0);
	static_cast<SMeshBuffer*>(mesh->getMeshBuffer(0))->Indices.push_back(1);
	static_cast<SMeshBuffer*>(mesh->getMeshBuffer(0))->Indices.push_back(9999);
	TestNode* node = addNode("bad");
	for (bool octTree : {false, true})
	{
		ITriangleSelector* selector = octTree ? Manager->createOctTreeTriangleSelector(mesh, node, 1)
		                                      : Manager->createTriangleSelector(mesh, node);
		// Only the two floor triangles are counted: the NaN and infinite triangles are dropped,
		// and so is the triangle naming index 9999.
		EXPECT_EQ(selector->getTriangleCount(), 2);
		selector->drop();
	}
	mesh->drop();
	// A null mesh gives no selector, and a box selector needs a node.
	EXPECT_EQ(Manager->createTriangleSelector(nullptr, node), nullptr);
	EXPECT_EQ(Manager->createBoxTriangleSelector(nullptr), nullptr);
}

TEST_F(CollisionFixture, OctTreeBoxQueriesReturnEveryTriangleTheBoxTouches)
{
	// A large world against random boxes, in a moved node: whatever the
	// tree leaves out, no triangle touching the box may be missing.
	const Triangles world = gridWorld(40, 4, 20);
	ISceneNode* node = nullptr;
	auto* octTree = static_cast<COctTreeTriangleSelector*>(selectorFor(world, true, &node));
	// Moving the node means the tree must test queries in world space, with the node's translation
	// applied.
	node->setPosition(core::vector3df(-80, 3, -80));
	node->updateAbsoluteTransformation();
	EXPECT_GT(octTree->getNodeCount(), 8);
	EXPECT_EQ(octTree->getTriangleCount(), static_cast<s32>(world.size()));

	std::mt19937 random(7);
	std::uniform_real_distribution<f32> coordinate(-100, 100);
	std::vector<core::triangle3df> out(world.size());
	size_t fewer = 0;
	for (int query = 0; query < 200; ++query)
	{
		// One corner has x and z in [-100, 100] and y in [-10, 10]. addInternalPoint grows the box
		// to a second corner up to 10 away on each axis, in either direction.
		core::aabbox3df box(core::vector3df(coordinate(random), coordinate(random) / 10, coordinate(random)));
		box.addInternalPoint(box.MinEdge + core::vector3df(coordinate(random), coordinate(random), coordinate(random)) * 0.1f);
		s32 count = 0;
		octTree->getTriangles(out.data(), static_cast<s32>(out.size()), count, box);
		std::set<decltype(key(out[0]))> returned;
		for (s32 i = 0; i < count; ++i)
			returned.insert(key(out[static_cast<size_t>(i)]));
		// The expected set is every triangle whose world-space bounding box meets the query. A
		// returned superset passes, but any missing triangle fails.
		for (const core::triangle3df& local : world)
		{
			core::triangle3df t(local.pointA + core::vector3df(-80, 3, -80), local.pointB + core::vector3df(-80, 3, -80),
				local.pointC + core::vector3df(-80, 3, -80));
			core::aabbox3df tbox(t.pointA);
			tbox.addInternalPoint(t.pointB);
			tbox.addInternalPoint(t.pointC);
			if (tbox.intersectsWithBox(box))
			{
				ASSERT_TRUE(returned.count(key(t))) << "query " << query;
			}
		}
		// Counts the queries that got back less than a quarter of the world. Over 150 of 200 shows
		// the tree really prunes.
		fewer += static_cast<size_t>(count) < world.size() / 4 ? 1 : 0;
	}
	// The tree does leave most of the world out of small queries.
	EXPECT_GT(fewer, 150u);

	// A full array stops the walk without writing past it.
	s32 count = 0;
	octTree->getTriangles(out.data(), 5, count, core::aabbox3df(-1000, -1000, -1000, 1000, 1000, 1000));
	EXPECT_EQ(count, 5);
}

TEST_F(CollisionFixture, OctTreeOfTrianglesThatCannotBeSplitEnds)
{
	// Identical triangles, a single point repeated and coordinates at the
	// end of the float range: building stops (depth limit) and answers.
	for (const core::triangle3df& t : {core::triangle3df({0, 0, 0}, {1, 0, 0}, {0, 0, 1}),
		     core::triangle3df({2, 2, 2}, {2, 2, 2}, {2, 2, 2}),
		     core::triangle3df({-3e38f, 0, 0}, {3e38f, 1, 0}, {3e38f, 0, 3e38f}),
		     core::triangle3df({1, 1, 1}, {1.0000001f, 1, 1}, {1, 1.0000001f, 1})})
	{
		// 500 copies of one triangle cannot be split apart. The single-point query box at pointA
		// must still return all 500.
		Triangles world(500, t);
		ITriangleSelector* selector = selectorFor(world, true);
		std::vector<core::triangle3df> out(world.size());
		s32 count = 0;
		selector->getTriangles(out.data(), static_cast<s32>(out.size()), count, core::aabbox3df(t.pointA));
		EXPECT_EQ(count, 500);
	}
}

TEST_F(CollisionFixture, BoxSelectorMakesTwelveOutwardTrianglesOfTheCurrentBox)
{
	TestNode* node = addNode("box");
	// A box of 2 by 4 by 6 centred on the node, which is moved to x = 10.
	node->Box = core::aabbox3df(-1, -2, -3, 1, 2, 3);
	node->setPosition(core::vector3df(10, 0, 0));
	node->updateAbsoluteTransformation();
	ITriangleSelector* selector = Manager->createBoxTriangleSelector(node);
	core::triangle3df out[12];
	s32 count = 0;
	selector->getTriangles(out, 12, count);
	ASSERT_EQ(count, 12);
	for (const core::triangle3df& t : out)
	{
		const core::vector3df centre = (t.pointA + t.pointB + t.pointC) / 3.0f;
		// Each face centre lies away from the box centre along the face's normal, so every
		// triangle faces outward. The unnormalised normal is a cross product, so its length is
		// twice the area.
		EXPECT_GT(t.getNormal().dotProduct(centre - core::vector3df(10, 0, 0)), 0.0f);
		EXPECT_FLOAT_EQ(t.getArea() * 2, std::fabs(t.getNormal().getLength()));
	}
	// The box is read again at every query.
	node->Box = core::aabbox3df(-5, -5, -5, 5, 5, 5);
	selector->getTriangles(out, 12, count);
	// The box was grown to ±5 and the node sits at y = 0, so the first vertex is now at y = -5.
	// This shows the box is read at each query.
	EXPECT_EQ(out[0].pointA.Y, -5.0f);
	EXPECT_EQ(selector->getTriangleCount(), 12);
	selector->setNodeRemoved(true);
	count = 3;
	// Removed, the box selector leaves the count at the sentinel 3.
	selector->getTriangles(out, 12, count);
	EXPECT_EQ(count, 3);
	selector->drop();
}

TEST_F(CollisionFixture, MetaSelectorJoinsMembersAndSkipsTheExcludedNode)
{
	ISceneNode* floorNode = nullptr;
	ISceneNode* wallNode = nullptr;
	ITriangleSelector* floor = selectorFor(floorWorld(), false, &floorNode);
	ITriangleSelector* walls = selectorFor(wallCornerWorld(), true, &wallNode);
	IMetaTriangleSelector* meta = Manager->createMetaTriangleSelector();
	std::vector<core::triangle3df> out(64);
	// An empty meta selector still writes the count, replacing the 5 with 0.
	s32 count = 5;
	meta->getTriangles(out.data(), 64, count);
	EXPECT_EQ(count, 0);

	meta->addSelector(floor);
	meta->addSelector(walls);
	// The floor has 2 triangles and the wall corner has 6.
	EXPECT_EQ(meta->getTriangleCount(), 2 + 6);
	meta->getTriangles(out.data(), 64, count, core::line3df(0, 0, 0, 1, 1, 1));
	EXPECT_EQ(count, 8);
	// Members write into the room the ones before them left.
	meta->getTriangles(out.data(), 3, count);
	EXPECT_EQ(count, 3);

	meta->setExcludedNode(floorNode);
	// Excluding the floor's node drops its 2 triangles from the 8 and leaves the 6 walls.
	meta->getTriangles(out.data(), 64, count, core::aabbox3df(-1000, -1000, -1000, 1000, 1000, 1000));
	EXPECT_EQ(count, 6);
	meta->setExcludedNode(nullptr);

	EXPECT_TRUE(meta->removeSelector(floor));
	// A selector that is no longer a member cannot be removed a second time.
	EXPECT_FALSE(meta->removeSelector(floor));
	EXPECT_EQ(meta->getTriangleCount(), 6);
	meta->drop();
}

TEST_F(CollisionFixture, DeletingANodeTakesItsSelectorOutOfTheCollisionWorld)
{
	ISceneNode* node = nullptr;
	ITriangleSelector* selector = selectorFor(floorWorld(), false, &node);
	// The node owns the selector, and the collision world holds it as a member.
	node->setTriangleSelector(selector);
	IMetaTriangleSelector* world = Manager->createMetaTriangleSelector();
	world->addSelector(selector);
	Manager->setCollisionWorldSelector(world);
	Manager->queueForDeletion(node);
	// Once the deletion queue runs, the selector's owner is cleared. The world then counts no
	// triangles from it.
	Manager->processDeletionQueue(true);
	EXPECT_EQ(world->getTriangleCount(), 0);
	EXPECT_EQ(selector->getOwnerNode(), nullptr);
	world->drop();
}

// --- Line queries ------------------------------------------------------------

TEST_F(CollisionFixture, CollisionPointsMatchABruteForceRayTestInEveryWorld)
{
	// Five small worlds, with line endpoints drawn uniformly from [-120, 120] on each axis. Every
	// line is tried with front faces only and with both faces.
	const std::pair<const char*, Triangles> worlds[] = {{"floor", floorWorld()}, {"stair", stairWorld()},
		{"corner", wallCornerWorld()}, {"ramp", rampWorld()}, {"room", closedRoomWorld()}};
	std::mt19937 random(11);
	std::uniform_real_distribution<f32> coordinate(-120, 120);
	for (const auto& [name, world] : worlds)
	{
		for (bool octTree : {false, true})
		{
			ITriangleSelector* selector = selectorFor(world, octTree);
			int hits = 0;
			for (int i = 0; i < 300; ++i)
			{
				const core::line3df line(coordinate(random), coordinate(random), coordinate(random),
					coordinate(random), coordinate(random), coordinate(random));
				for (bool front : {false, true})
				{
					core::vector3df expected;
					const bool expectHit = bruteForceHit(world, line, expected, front);
					core::vector3df point;
					core::triangle3df triangle;
					const bool hit = collisions()->getCollisionPoint(line, selector, point, triangle, front);
					// The hit or miss must agree exactly with the brute-force test, and the hit
					// point must lie within 0.01 of the expected one.
					ASSERT_EQ(hit, expectHit) << name << " line " << i << " front " << front;
					if (hit)
					{
						++hits;
						EXPECT_NEAR(point.getDistanceFrom(expected), 0.0f, 0.01f) << name << " line " << i;
					}
				}
			}
			// At least 21 hits out of the 600 queries, so the comparison does not pass on misses
			// alone.
			EXPECT_GT(hits, 20) << name;
		}
	}
	core::vector3df point;
	core::triangle3df triangle;
	// With no selector, no collision point is reported.
	EXPECT_FALSE(collisions()->getCollisionPoint(core::line3df(0, 10, 0, 0, -10, 0), nullptr, point, triangle));
}

// --- Picking -----------------------------------------------------------------

TEST_F(CollisionFixture, PickingFindsTheNearestBoxThroughMasksAndInvisibleParents)
{
	TestNode* nearNode = addNode("near");
	nearNode->setPosition(core::vector3df(0, 0, 10));
	TestNode* group = addNode("group");
	// The group is hidden but still searched through, so its child can be picked.
	group->setVisible(false);
	TestNode* farNode = addNode("far", ESNRP_SOLID, group);
	farNode->setPosition(core::vector3df(0, 0, 20));
	farNode->setId(4);
	nearNode->setId(1);
	TestNode* flat = addNode("flat");
	// A zero x scale cannot be inverted. The test expects this to hide both this node and its
	// child with id 4.
	flat->setScale(core::vector3df(0, 1, 1));
	flat->setPosition(core::vector3df(0, 0, 5));
	TestNode* hidden = addNode("inFlat", ESNRP_SOLID, flat);
	hidden->setId(4);
	Manager->getRoot()->updateAbsoluteTransformation();
	// No draw runs, so absolute transformations are updated by hand. Each parent in this list
	// comes before its children.
	for (ISceneNode* n : {static_cast<ISceneNode*>(nearNode), static_cast<ISceneNode*>(group),
		     static_cast<ISceneNode*>(farNode), static_cast<ISceneNode*>(flat), static_cast<ISceneNode*>(hidden)})
		n->updateAbsoluteTransformation();

	const core::line3df ray(0, 0, -100, 0, 0, 100);
	EXPECT_EQ(collisions()->pickNodeOnRay(ray), nearNode);
	// Only ids with bit 2 set; the invisible group is searched through, and
	// a node that cannot be inverted hides its subtree.
	EXPECT_EQ(collisions()->pickNodeOnRay(ray, 4), farNode);
	farNode->setIsDebugObject(true);
	EXPECT_EQ(collisions()->pickNodeOnRay(ray, 4, true), nullptr);
	// The boxes span only ±1 around x = y = 0, so a ray at x = y = 50 misses them all.
	EXPECT_EQ(collisions()->pickNodeOnRay(core::line3df(50, 50, -100, 50, 50, 100)), nullptr);
	EXPECT_EQ(collisions()->pickNodeInView(nullptr), nullptr);
}

TEST_F(CollisionFixture, ScreenQueriesWithoutACamera)
{
	// Without an active camera, the screen queries give sentinel values: (-1000, -1000), a zero
	// line and no node.
	EXPECT_EQ(collisions()->screenFromPosition(core::vector3df(1, 2, 3)), core::position2di(-1000, -1000));
	EXPECT_EQ(collisions()->rayFromScreen(10, 10), core::line3df(0, 0, 0, 0, 0, 0));
	EXPECT_EQ(collisions()->pickNodeAtScreen(10, 10), nullptr);
	ICameraSceneNode* camera = Manager->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
	camera->updateAbsoluteTransformation();
	// Rendering the camera builds its matrices. After that, a point behind the camera gets
	// (-10000, -10000), and a point straight ahead lands at the centre, (320, 240), of the 640 by
	// 480 screen.
	camera->render();
	EXPECT_EQ(collisions()->screenFromPosition(core::vector3df(0, 0, -50)), core::position2di(-10000, -10000));
	EXPECT_EQ(collisions()->screenFromPosition(core::vector3df(0, 0, 50)), core::position2di(320, 240));
}
// --- Collide and slide -------------------------------------------------------

//! A reference for the sweep, written independently: the unit sphere (in
//! ellipsoid space) marches along the movement in small steps; a step that
//! would bring it closer than 1 to a triangle facing against the movement is
//! not taken, and the rest of the movement loses its part along the contact
//! normal instead. Returns the centre in world space.
core::vector3df referenceSlide(const Triangles& world, const core::vector3df& position, const core::vector3df& radius,
	const core::vector3df& velocity)
{
	using v3 = core::vector3d<f64>;
	// Dividing by the radius turns the ellipsoid into a unit sphere. Each axis is scaled on its
	// own, which keeps contact planes as planes.
	const v3 r(radius.X, radius.Y, radius.Z);
	std::vector<core::triangle3d<f64>> local;
	for (const core::triangle3df& t : world)
		local.push_back(core::triangle3d<f64>(v3(t.pointA.X, t.pointA.Y, t.pointA.Z) / r,
			v3(t.pointB.X, t.pointB.Y, t.pointB.Z) / r, v3(t.pointC.X, t.pointC.Y, t.pointC.Z) / r));
	v3 p = v3(position.X, position.Y, position.Z) / r;
	v3 remaining = v3(velocity.X, velocity.Y, velocity.Z) / r;
	// 200000 steps of 0.0005 cap the walk at 100 units in ellipsoid space. For the "across the
	// room" case, (90, 70, -80)/8 is only about 17 long.
	const f64 h = 0.0005;
	for (int steps = 0; steps < 200000 && remaining.getLength() > 1e-9; ++steps)
	{
		v3 step = remaining;
		if (step.getLength() > h)
			step.setLength(h);
		const v3 next = p + step;
		const core::triangle3d<f64>* touched = nullptr;
		for (const auto& t : local)
		{
			// A face whose normal points along the step is being left, so it cannot block.
			if (t.getNormal().dotProduct(step) > 0)
				continue;
			if (next.getDistanceFrom(t.closestPointOnTriangle(next)) < 1.0)
			{
				touched = &t;
				break;
			}
		}
		if (!touched)
		{
			p = next;
			remaining -= step;
			continue;
		}
		// The contact normal runs from the closest point on the touched face to the current
		// centre, which was still clear of that face.
		v3 normal = p - touched->closestPointOnTriangle(p);
		normal.normalize();
		const f64 along = remaining.dotProduct(normal);
		if (along >= 0)
			break; // cannot happen for a face turned against the step
		// Only the part of the remaining movement that runs into the face is removed. What is left
		// slides along it.
		remaining -= normal * along;
	}
	return core::vector3df(static_cast<f32>(p.X * r.X), static_cast<f32>(p.Y * r.Y), static_cast<f32>(p.Z * r.Z));
}

//! Distance in ellipsoid space from the centre to the nearest triangle.
f64 clearance(const Triangles& world, const core::vector3df& centre, const core::vector3df& radius)
{
	// An empty world gives DBL_MAX.
	f64 nearest = DBL_MAX;
	for (const core::triangle3df& t : world)
	{
		const core::triangle3df e(t.pointA / radius, t.pointB / radius, t.pointC / radius);
		const core::vector3df c = centre / radius;
		nearest = std::min<f64>(nearest, c.getDistanceFrom(e.closestPointOnTriangle(c)));
	}
	return nearest;
}

TEST_F(CollisionFixture, SlidesFollowTheReferenceSweepInEveryWorld)
{
	struct Case
	{
		const char* Name;
		Triangles World;
		core::vector3df Start;
		core::vector3df Radius;
		core::vector3df Velocity;
	};
	// Each world is hit from above, from the side, at an edge and into a corner. Every start point
	// lies clear of the geometry by at least one radius in ellipsoid space.
	const Case cases[] = {
		{"free flight", floorWorld(), {0, 50, 0}, {5, 10, 5}, {30, -20, 10}},
		{"straight onto the floor", floorWorld(), {0, 20, 0}, {5, 10, 5}, {0, -40, 0}},
		{"slanted onto the floor", floorWorld(), {0, 20, 0}, {5, 10, 5}, {30, -40, 10}},
		{"along the floor", floorWorld(), {0, 10.5f, 0}, {5, 10, 5}, {40, 0, -25}},
		{"into the step's riser", stairWorld(), {0, 15, 0}, {5, 10, 5}, {40, 0, 5}},
		{"over the step's edge", stairWorld(), {0, 19, 0}, {5, 10, 5}, {40, 0, 0}},
		{"slanted into a wall", wallCornerWorld(), {20, 20, 0}, {5, 10, 5}, {50, 0, 30}},
		{"into the corner", wallCornerWorld(), {20, 20, 20}, {5, 10, 5}, {60, 0, 60}},
		{"up the ramp", rampWorld(), {-20, 11, 0}, {5, 10, 5}, {60, 0, 0}},
		{"down onto the ramp", rampWorld(), {50, 60, 10}, {5, 10, 5}, {0, -40, 0}},
		{"across the room", closedRoomWorld(), {0, 0, 0}, {8, 8, 8}, {90, 70, -80}},
	};
	for (bool octTree : {false, true})
	{
		for (const Case& c : cases)
		{
			ITriangleSelector* selector = selectorFor(c.World, octTree);
			core::triangle3df touched;
			bool falling = true;
			const core::vector3df result =
				collisions()->collideAndSlide(selector, c.Start, c.Radius, c.Velocity, touched, falling, 0.0001f);
			const core::vector3df expected = referenceSlide(c.World, c.Start, c.Radius, c.Velocity);
			EXPECT_LT(((result - expected) / c.Radius).getLength(), 0.02f)
				<< c.Name << ": " << result.X << " " << result.Y << " " << result.Z << " expected " << expected.X
				<< " " << expected.Y << " " << expected.Z;
			EXPECT_GT(clearance(c.World, result, c.Radius), 0.98) << c.Name;
			// falling starts true, so every case must write false.
			EXPECT_FALSE(falling) << c.Name;
		}
	}
}

TEST_F(CollisionFixture, RandomWalksStayInsideTheClosedRoom)
{
	const Triangles room = closedRoomWorld();
	ITriangleSelector* selector = selectorFor(room, true);
	std::mt19937 random(3);
	std::uniform_real_distribution<f32> step(-30, 30);
	core::vector3df position(0, 0, 0);
	// The asserts treat the room as a box from -50 to 50 on each axis. The centre must keep at
	// least 0.98 of a radius from each wall through 400 random steps, with gravity pulling down by
	// 2.
	const core::vector3df radius(6, 12, 6);
	for (int i = 0; i < 400; ++i)
	{
		core::triangle3df touched;
		bool falling = false;
		position = collisions()->collideAndSlide(selector, position, radius,
			core::vector3df(step(random), step(random), step(random)), touched, falling, 0.001f,
			core::vector3df(0, -2, 0));
		ASSERT_TRUE(isFinite(position));
		ASSERT_LT(std::fabs(position.X), 50 - radius.X * 0.98f) << i;
		ASSERT_LT(std::fabs(position.Y), 50 - radius.Y * 0.98f) << i;
		ASSERT_LT(std::fabs(position.Z), 50 - radius.Z * 0.98f) << i;
	}
}

TEST_F(CollisionFixture, GravityDecidesBetweenStandingAndFalling)
{
	struct Case
	{
		const char* Name;
		Triangles World;
		core::vector3df Start;
		bool Falling;
	};
	Triangles wallOnly;
	// A single vertical wall at x = 10. The sphere's x radius of 5 lets a start at 4.99 touch it
	// without any floor below.
	addWallX(wallOnly, 10, -100, 100, -100, 100, false);
	const Case cases[] = {
		{"on the floor", floorWorld(), {0, 10.01f, 0}, false},
		{"past the floor's edge", floorWorld(), {150, 10.01f, 0}, true},
		{"on the ramp", rampWorld(), {50, 35.36f, 0}, false},
		{"against a wall", wallOnly, {4.99f, 0, 0}, true},
		{"in an empty world", Triangles(), {0, 0, 0}, true},
	};
	for (const Case& c : cases)
	{
		ITriangleSelector* selector = c.World.empty() ? nullptr : selectorFor(c.World, false);
		IMetaTriangleSelector* empty = Manager->createMetaTriangleSelector();
		// A zero triangle, so a standing case must write a real floor triangle to pass.
		core::triangle3df touched(core::vector3df(0, 0, 0), core::vector3df(0, 0, 0), core::vector3df(0, 0, 0));
		// falling starts as the opposite of the answer, so a flag left unwritten fails.
		bool falling = !c.Falling;
		const core::vector3df result = collisions()->collideAndSlide(selector ? selector : empty, c.Start,
			core::vector3df(5, 10, 5), core::vector3df(0, 0, 0), touched, falling, 0.0001f, core::vector3df(0, -1, 0));
		EXPECT_EQ(falling, c.Falling) << c.Name;
		if (!c.Falling)
		{
			// Standing: moved less than the gravity step, and the touched
			// triangle is a floor.
			EXPECT_LT(result.getDistanceFrom(c.Start), 0.5f) << c.Name;
			EXPECT_GT(touched.getNormal().Y, 0.0f) << c.Name;
		}
		empty->drop();
	}
}

TEST_F(CollisionFixture, BadSweepsLeaveThePositionAlone)
{
	const f32 nan = std::numeric_limits<f32>::quiet_NaN();
	Triangles world = floorWorld();
	// Degenerate triangles (a line and a point) and one far away.
	world.push_back(core::triangle3df({0, 15, 0}, {10, 15, 0}, {20, 15, 0}));
	world.push_back(core::triangle3df({3, 3, 3}, {3, 3, 3}, {3, 3, 3}));
	world.push_back(core::triangle3df({3e38f, 3e38f, 0}, {-3e38f, 3e38f, 0}, {0, 3e38f, 3e38f}));
	ITriangleSelector* selector = selectorFor(world, true);
	const core::vector3df start(0, 20, 0);
	struct Case
	{
		const char* Name;
		core::vector3df Radius;
		core::vector3df Velocity;
		core::vector3df Gravity;
		bool Moves;
	};
	// For cases that should not move, the result must equal the start and falling must stay true,
	// meaning it was not written.
	const Case cases[] = {
		{"zero radius", {0, 10, 5}, {10, 0, 0}, {0, -1, 0}, false},
		{"NaN radius", {nan, 10, 5}, {10, 0, 0}, {0, -1, 0}, false},
		{"NaN velocity", {5, 10, 5}, {nan, 0, 0}, {0, -1, 0}, false},
		{"NaN gravity", {5, 10, 5}, {10, 0, 0}, {0, nan, 0}, false},
		{"huge velocity", {5, 10, 5}, {3e38f, -3e38f, 3e38f}, {0, -1, 0}, false},
		{"huge radius", {3e38f, 3e38f, 3e38f}, {10, 0, 0}, {0, -1, 0}, true},
		{"through degenerate triangles", {5, 10, 5}, {30, 0, 0}, {0, 0, 0}, true},
	};
	for (const Case& c : cases)
	{
		core::triangle3df touched;
		bool falling = true;
		const core::vector3df result =
			collisions()->collideAndSlide(selector, start, c.Radius, c.Velocity, touched, falling, 0.001f, c.Gravity);
		ASSERT_TRUE(isFinite(result)) << c.Name;
		if (c.Gravity.equals(core::vector3df(0, 0, 0)))
		{
			// Only the degenerate-triangle case has zero gravity. It must move exactly by its
			// velocity, so degenerate triangles never block.
			EXPECT_EQ(result, start + c.Velocity) << c.Name;
		}
		if (!c.Moves)
		{
			EXPECT_EQ(result, start) << c.Name;
			EXPECT_TRUE(falling) << c.Name << ": not written";
		}
	}
	// A negative radius counts by its size.
	core::triangle3df touched;
	bool falling = false;
	const core::vector3df down(0, -40, 0);
	// The same sweep with the radius's x and y negated must give the same result.
	EXPECT_EQ(collisions()->collideAndSlide(selector, start, core::vector3df(-5, -10, 5), down, touched, falling),
		collisions()->collideAndSlide(selector, start, core::vector3df(5, 10, 5), down, touched, falling));
	// With no selector, the position comes back unchanged.
	EXPECT_EQ(collisions()->collideAndSlide(nullptr, start, core::vector3df(5, 10, 5), down, touched, falling), start);
}
} // namespace
