// Game actors and the shoot action over virtual time, against expectations
// written here: an actor that sees an enemy, closes in, attacks until the
// enemy dies and runs its lists; hits, heals and deaths; patrols, paths and
// actors with nothing to do; direct shots and bullets that hit or miss.
#include <gtest/gtest.h>

#include <cmath>

#include "actions/CVNActionShoot.h"
#include "actions/IVNVariable.h"
#include "actions/VNTestControl.h"
#include "behaviors/CKelvAnimatorGameAI.h"
#include "content/CKelvBillboardSceneNode.h"
#include "content/CKelvCameraSceneNode.h"
#include "content/CKelvPathSceneNode.h"
#include "engine/core/orvRandom.h"
#include "engine/scene/SceneTestSupport.h"

using namespace orv;
using namespace orv::scene;
using namespace orv::scene::test;

namespace
{
kelv::SKelvActionRecord setVariable(const c8* name, const c8* value)
{
	kelv::SKelvActionRecord r = kelv::makeKelvActionRecord(kelv::EKAT_SET_VARIABLE);
	r.as<kelv::SKelvSetVariableAction>().VariableName = name;
	r.as<kelv::SKelvSetVariableAction>().Operation = 0;
	r.as<kelv::SKelvSetVariableAction>().Value = value;
	return r;
}

//! A shoot action record: direct hits unless a bullet node is named.
kelv::SKelvActionRecord shoot(s32 damage, f32 range, s32 from = -1, s32 bulletNode = -1, f32 speed = 0.1f)
{
	kelv::SKelvActionRecord r = kelv::makeKelvActionRecord(kelv::EKAT_SHOOT);
	auto& s = r.as<kelv::SKelvShootAction>();
	s.Damage = damage;
	s.WeaponRange = range;
	s.ShootFromId = from;
	s.Bullet = bulletNode == -1 ? 0 : 1;
	s.BulletNodeId = bulletNode;
	s.BulletSpeed = speed;
	s.ImpactActions.Present = true;
	s.ImpactActions.Actions = {setVariable("impacts", "1")};
	return r;
}

kelv::CVNActionHandler* list(std::vector<kelv::SKelvActionRecord> actions)
{
	kelv::SKelvActionListRecord record;
	record.Present = true;
	record.Actions = std::move(actions);
	return kelv::CVNActionHandler::fromRecord(record, kelv::SVNActionContext());
}

void expectFinite(const core::vector3df& v)
{
	EXPECT_TRUE(std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z));
}

struct ActorFixture : SceneFixture
{
	ActorFixture() : Control(Manager) {}

	TestNode* place(const c8* name, const core::vector3df& at, s32 id = -1)
	{
		TestNode* node = addNode(name);
		node->setPosition(at);
		node->setId(id);
		node->updateAbsoluteTransformation();
		return node;
	}
	CKelvAnimatorGameAI* actor(ISceneNode* node, s32 mode, const c8* tags, const c8* attacks = "")
	{
		auto* a = new CKelvAnimatorGameAI(Manager);
		a->setMode(mode);
		a->setTags(tags);
		a->setAttacksActorsWithTags(attacks);
		node->addAnimator(a);
		a->drop();
		return a;
	}
	//! Frames every 16 ms up to and including `to`.
	void run(u32 to)
	{
		for (; Now <= to; Now += 16)
		{
			Time.set(Now);
			Manager->getRoot()->animateTree(Now);
			Manager->processDeletionQueue();
		}
	}
	void setVariableNow(const c8* name, const c8* value)
	{
		Ref<kelv::IVNVariable> v = Ref<kelv::IVNVariable>::adopt(Control.getVariable(name, true));
		v->setText(value);
	}
	std::string variable(const c8* name)
	{
		Ref<kelv::IVNVariable> v = Ref<kelv::IVNVariable>::adopt(Control.getVariable(name, false));
		return v ? v->getText() : "<none>";
	}

	kelv::test::CTestControl Control;
	u32 Now = 1000;
};
} // namespace

TEST_F(ActorFixture, AnEnemySeesTheHeroClosesInAttacksUntilItDiesAndTheListsRun)
{
	TestNode* heroNode = place("hero", {0, 0, 0});
	CKelvAnimatorGameAI* hero = actor(heroNode, CKelvAnimatorGameAI::EGM_PLAYER, "player");
	hero->setActionList(CKelvAnimatorGameAI::EGL_HIT, list({setVariable("heroHit", "1")}));
	hero->setActionList(CKelvAnimatorGameAI::EGL_DIE, list({setVariable("heroDead", "1")}));

	TestNode* gruntNode = place("grunt", {0, 0, 150});
	CKelvAnimatorGameAI* grunt = actor(gruntNode, CKelvAnimatorGameAI::EGM_STAND_STILL, "enemy", "player");
	grunt->setMovementSpeed(100);
	grunt->setActionList(CKelvAnimatorGameAI::EGL_ACTIVATE, list({setVariable("activated", "1")}));
	grunt->setActionList(CKelvAnimatorGameAI::EGL_ATTACK, list({shoot(40, 100)}));
	EXPECT_FLOAT_EQ(grunt->getAttackRange(), 100.0f);

	// Out of weapon range: it is activated and walks towards the hero,
	// turning to face it.
	run(1016);
	EXPECT_EQ(grunt->getState(), CKelvAnimatorGameAI::EGS_WALKING);
	EXPECT_EQ(variable("activated"), "1");
	run(1500);
	// Walking from the frame at 1000 on; the last frame was at 1496.
	EXPECT_NEAR(gruntNode->getPosition().Z, 150.0f - 0.1f * (1496 - 1000), 0.01f);
	core::matrix4 facing;
	facing.setRotationDegrees(gruntNode->getRotation());
	core::vector3df forward(0, 0, 1);
	facing.rotateVect(forward);
	EXPECT_TRUE(forward.equals(core::vector3df(0, 0, -1), 0.01f)) << "it faces the hero";
	EXPECT_EQ(hero->getHealth(), 100);

	// Close by, it attacks: half the attack's 500 ms in, the shot hits.
	run(3000);
	EXPECT_LT(gruntNode->getPosition().Z, 10.0f);
	EXPECT_EQ(variable("heroHit"), "1");
	EXPECT_LT(hero->getHealth(), 100);
	run(10000);
	EXPECT_EQ(hero->getHealth(), 0);
	EXPECT_EQ(variable("heroDead"), "1");
	EXPECT_EQ(hero->getState(), CKelvAnimatorGameAI::EGS_DEAD);
	// A dead hero is no enemy any more.
	run(12000);
	EXPECT_EQ(grunt->getState(), CKelvAnimatorGameAI::EGS_IDLE);
}

TEST_F(ActorFixture, HitsHealsAndDeathsRunTheRightLists)
{
	TestNode* node = place("target", {0, 0, 0});
	CKelvAnimatorGameAI* target = actor(node, CKelvAnimatorGameAI::EGM_PLAYER, "player");
	target->setActionList(CKelvAnimatorGameAI::EGL_HIT, list({setVariable("last", "1")}));
	target->setActionList(CKelvAnimatorGameAI::EGL_DIE, list({setVariable("last", "2")}));
	struct Case
	{
		s32 Damage;
		ISceneNode* By;
		s32 Health;
		const c8* Last;
	};
	const Case cases[] = {
		{30, node, 70, "1"},        // the hit list
		{-20, node, 90, "1"},       // negative damage heals
		{10, nullptr, 90, "1"},     // nothing without a node
		{2147483647, node, 0, "2"}, // below 0: 0, only the die list
	};
	for (const Case& c : cases)
	{
		target->hit(c.Damage, c.By);
		EXPECT_EQ(target->getHealth(), c.Health);
		EXPECT_EQ(variable("last"), c.Last);
	}
	setVariableNow("last", "0");
	target->hit(-50, node);
	EXPECT_EQ(target->getHealth(), 0) << "the dead stay dead";
	EXPECT_EQ(variable("last"), "0");
	EXPECT_EQ(target->getState(), CKelvAnimatorGameAI::EGS_DEAD);

	// An actor in mode 0 never searches: a hero next to an enemy does not
	// attack it.
	TestNode* heroNode = place("hero", {5, 0, 0});
	TestNode* enemyNode = place("enemy", {10, 0, 0});
	CKelvAnimatorGameAI* hero = actor(heroNode, CKelvAnimatorGameAI::EGM_PLAYER, "player", "enemy");
	hero->setActionList(CKelvAnimatorGameAI::EGL_ACTIVATE, list({setVariable("heroActive", "1")}));
	actor(enemyNode, CKelvAnimatorGameAI::EGM_PLAYER, "enemy");
	run(3000);
	EXPECT_FALSE(hero->isActivated());
	EXPECT_EQ(hero->getState(), CKelvAnimatorGameAI::EGS_IDLE);
}

TEST_F(ActorFixture, PatrolsDrawTheirGoalsAroundTheStartAndPathsAreWalkedInOrder)
{
	TestNode* guardNode = place("guard", {100, 5, 100});
	CKelvAnimatorGameAI* guard = actor(guardNode, CKelvAnimatorGameAI::EGM_PATROL, "guard", "intruder");
	guard->setPatrol(200, 4000);
	// The first idle frame searches (one draw for the next search time),
	// then draws the patrol offsets z, y, x.
	s32 seed = os::Randomizer::peek();
	auto next = [&seed]() {
		seed = os::Randomizer::Multiplier * (seed % os::Randomizer::Q) - os::Randomizer::R * (seed / os::Randomizer::Q);
		if (seed < 0)
			seed += os::Randomizer::Modulus;
		return static_cast<f32>(seed % 1000) / 1000.0f - 0.5f;
	};
	next();
	const f32 z = next() * 200;
	next();
	const f32 x = next() * 200;
	run(1000);
	ASSERT_EQ(guard->getState(), CKelvAnimatorGameAI::EGS_WALKING);
	const core::vector3df goal = guard->getWalkTarget();
	EXPECT_NEAR(goal.X, 100 + x, 1e-3f);
	EXPECT_NEAR(goal.Y, 5.0f, 1e-6f) << "walkers stay at their height";
	EXPECT_NEAR(goal.Z, 100 + z, 1e-3f);

	// A path is walked point after point (absolute), starting over at the
	// end.
	auto* path = new kelv::CKelvPathSceneNode(Manager, Manager, 77, core::vector3df(0, 0, 1000));
	path->drop();
	core::array<core::vector3df> points;
	points.push_back({0, 0, 0});
	points.push_back({60, 0, 0});
	path->setPoints(points);
	path->updateAbsoluteTransformation();
	TestNode* walkerNode = place("walker", {0, 0, 1000});
	CKelvAnimatorGameAI* walker = actor(walkerNode, CKelvAnimatorGameAI::EGM_PATH, "walker");
	walker->setPathNodeId(77);
	walker->setMovementSpeed(100);
	run(1100);
	EXPECT_EQ(walker->getWalkTarget(), core::vector3df(60, 0, 1000)) << "the first point is where it stands";
	run(1600);
	// Walking from the frame at 1032 on; the last frame was at 1592.
	EXPECT_NEAR(walkerNode->getPosition().X, 0.1f * (1592 - 1048 + 16), 0.01f);
	// Within reach of the point (2.83 for its box) it takes the next one,
	// the first again.
	run(2000);
	EXPECT_EQ(walker->getWalkTarget(), core::vector3df(0, 0, 1000));
}

TEST_F(ActorFixture, ActorsWithNothingToDoStayFiniteAndQuiet)
{
	struct Case
	{
		const c8* Name;
		s32 Mode;
		const c8* Tags;
		const c8* Attacks;
		f32 PatrolRadius;
		s32 PathId;
		f32 Speed;
	};
	const Case cases[] = {
		{"path that names nothing", CKelvAnimatorGameAI::EGM_PATH, "a", "", 150, 4242, 50},
		{"no enemies", CKelvAnimatorGameAI::EGM_STAND_STILL, "a", "nobody", 150, -1, 50},
		{"tags matching itself", CKelvAnimatorGameAI::EGM_STAND_STILL, "self", "self", 150, -1, 50},
		{"patrol radius 0", CKelvAnimatorGameAI::EGM_PATROL, "a", "", 0, -1, 50},
		{"no speed", CKelvAnimatorGameAI::EGM_PATROL, "a", "", 500, -1, 0},
		{"huge speed", CKelvAnimatorGameAI::EGM_PATROL, "a", "", 500, -1, 1e30f},
	};
	u32 index = 0;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		TestNode* node = place(c.Name, {1000.0f * static_cast<f32>(++index), 0, 0});
		CKelvAnimatorGameAI* a = actor(node, c.Mode, c.Tags, c.Attacks);
		a->setPatrol(c.PatrolRadius, 100);
		a->setPathNodeId(c.PathId);
		a->setMovementSpeed(c.Speed);
		a->setActionList(CKelvAnimatorGameAI::EGL_ACTIVATE, list({setVariable("activated", "1")}));
		const core::vector3df start = node->getPosition();
		run(Now + 3000);
		expectFinite(node->getPosition());
		expectFinite(node->getRotation());
		if (c.Mode == CKelvAnimatorGameAI::EGM_STAND_STILL || c.PatrolRadius == 0)
		{
			EXPECT_EQ(node->getPosition(), start);
		}
		if (c.PathId != -1)
		{
			EXPECT_EQ(a->getWalkTarget(), core::vector3df(0, 0, 0)) << "a missing path leads to the origin";
		}
		node->remove();
	}
	EXPECT_EQ(variable("activated"), "<none>");
}

TEST_F(ActorFixture, DirectShotsHitTheFirstLivingActorOnTheLineOrLeaveTheImpactAlone)
{
	auto* camera = new CKelvCameraSceneNode(Manager, Manager, -1, {0, 0, -100}, {0, 0, 0});
	camera->drop();
	Manager->setActiveCamera(camera);
	camera->updateAbsoluteTransformation();
	TestNode* nearNode = place("near", {0, 0, 0});
	TestNode* farNode = place("far", {0, 0, 50});
	CKelvAnimatorGameAI* nearActor = actor(nearNode, CKelvAnimatorGameAI::EGM_PLAYER, "x");
	CKelvAnimatorGameAI* farActor = actor(farNode, CKelvAnimatorGameAI::EGM_PLAYER, "x");
	TestNode* trigger = place("trigger", {500, 0, 0});
	Manager->getParameters()->setAttribute("BulletPositionImpact", core::vector3df(7, 7, 7));

	Ref<kelv::CVNActionHandler> fire = Ref<kelv::CVNActionHandler>::adopt(list({shoot(30, 1000)}));
	fire->execute(trigger, Manager); // the camera shoots at its target
	EXPECT_EQ(nearActor->getHealth(), 70);
	EXPECT_EQ(farActor->getHealth(), 100);
	EXPECT_EQ(Manager->getParameters()->getAttributeAsVector3d("BulletPositionImpact"), core::vector3df(0, 0, 0));
	EXPECT_EQ(variable("impacts"), "<none>") << "direct hits run no impact list";

	// The dead are skipped: the shot goes on to the next actor.
	nearActor->hit(1000, nearNode);
	fire->execute(trigger, Manager);
	EXPECT_EQ(farActor->getHealth(), 70);

	// Out of range, or aimed away: nothing is hit and the impact point stays.
	Ref<kelv::CVNActionHandler> shortRange = Ref<kelv::CVNActionHandler>::adopt(list({shoot(30, 120)}));
	shortRange->execute(trigger, Manager);
	EXPECT_EQ(farActor->getHealth(), 70);
	camera->setTarget({0, 100, -100});
	Manager->getParameters()->setAttribute("BulletPositionImpact", core::vector3df(7, 7, 7));
	fire->execute(trigger, Manager);
	EXPECT_EQ(farActor->getHealth(), 70);
	EXPECT_EQ(Manager->getParameters()->getAttributeAsVector3d("BulletPositionImpact"), core::vector3df(7, 7, 7));
}

TEST_F(ActorFixture, BulletsFlyHitRunTheirImpactListAndGo)
{
	TestNode* gun = place("gun", {0, 0, 0}, 10);
	actor(gun, CKelvAnimatorGameAI::EGM_PLAYER, "gun");
	// A billboard (a node that can be copied) 10 units wide as the bullet.
	auto* model = new kelv::CKelvBillboardSceneNode(Manager, Manager, 11, {0, -100, 0});
	model->drop();
	model->setVisible(false);
	TestNode* targetNode = place("target", {50, 0, 0});
	CKelvAnimatorGameAI* target = actor(targetNode, CKelvAnimatorGameAI::EGM_PLAYER, "target");
	const u32 before = Manager->getRoot()->getChildren().size();

	// Along the gun's +x at 0.1 units per ms: the bullet's box reaches the
	// target's (44 units on) after 440 ms.
	Ref<kelv::CVNActionHandler> fire = Ref<kelv::CVNActionHandler>::adopt(list({shoot(25, 100, 10, 11)}));
	Time.set(Now);
	fire->execute(gun, Manager);
	ASSERT_EQ(Manager->getRoot()->getChildren().size(), before + 1);
	ISceneNode* bullet = Manager->getRoot()->getChildren()[before];
	EXPECT_TRUE(bullet->isVisible());
	EXPECT_EQ(bullet->getId(), -1);
	EXPECT_EQ(bullet->getPosition(), core::vector3df(0, 0, 0));
	run(Now + 400);
	EXPECT_EQ(target->getHealth(), 100);
	run(Now + 200);
	EXPECT_EQ(target->getHealth(), 75);
	EXPECT_EQ(variable("impacts"), "1");
	EXPECT_EQ(Manager->getRoot()->getChildren().size(), before) << "the bullet is deleted";

	// Aimed past the target: it flies its range (100 ms: a speed of 0
	// counts as 1) and goes; the target is untouched.
	gun->setRotation({0, -90, 0});
	gun->updateAbsoluteTransformation();
	Ref<kelv::CVNActionHandler> miss = Ref<kelv::CVNActionHandler>::adopt(list({shoot(25, 100, 10, 11, 0)}));
	miss->execute(gun, Manager);
	ASSERT_EQ(Manager->getRoot()->getChildren().size(), before + 1);
	EXPECT_TRUE(Manager->getRoot()->getChildren()[before]->getRotation().equals(core::vector3df(0, 0, 0), 0.01f))
		<< "the bullet faces along the line";
	run(Now + 150);
	EXPECT_EQ(target->getHealth(), 75);
	EXPECT_EQ(Manager->getRoot()->getChildren().size(), before);

	// Endless bullets: a tiny speed still gives a flight that ends (held to
	// the clock's range) and no shot without a bullet node.
	Ref<kelv::CVNActionHandler> slow =
		Ref<kelv::CVNActionHandler>::adopt(list({shoot(25, 1e30f, 10, 11, 1e-30f), shoot(25, 100, 10, 999)}));
	slow->execute(gun, Manager);
	EXPECT_EQ(Manager->getRoot()->getChildren().size(), before + 1);
	run(Now + 32);
	expectFinite(Manager->getRoot()->getChildren()[before]->getPosition());
}
