/*
 * Runs one shot: collects every node with a game actor, aims a line, stretches it to the weapon
 * range and cuts it at the world, then damages the nearest actor on it or launches a bullet clone.
 * Actors is refilled at the start of each execute and read by clipByWorld and firstActorHit. The
 * impact list is owned: built in takeRecord, copied into clones, dropped in the destructor.
 */
#include "actions/CVNActionShoot.h"

#include <algorithm>
#include <cmath>

#include "actions/CVNActionHandler.h"
#include "behaviors/CKelvAnimatorFlyStraight.h"
#include "behaviors/CKelvAnimatorGameAI.h"
#include "behaviors/KelvPickTest.h"
#include "engine/device/ITimer.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneCollisionManager.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ITriangleSelector.h"

namespace orv::kelv
{
namespace
{
scene::CKelvAnimatorGameAI* actorOf(scene::ISceneNode* node)
{
	return node ? dynamic_cast<scene::CKelvAnimatorGameAI*>(node->findAnimatorOfType(EKBT_GAME_ACTOR)) : nullptr;
}

void collectActors(scene::ISceneNode* node, core::array<scene::ISceneNode*>& out)
{
	if (actorOf(node))
		out.push_back(node);
	// Depth-first from the given node, parents before children, so Actors[0] is the first actor in
	// tree order.
	for (scene::ISceneNode* child : node->getChildren())
		collectActors(child, out);
}

//! A float held to the range of the integer type it becomes.
template <class T> T truncateTo(f64 value, f64 low, f64 high)
{
	// NaN and infinities give the upper bound; e.g. 1e12 held to u32 becomes 4294967295.
	return std::isfinite(value) ? static_cast<T>(std::clamp(value, low, high)) : static_cast<T>(high);
}
} // namespace

f32 CVNActionShoot::range() const
{
	// Longer lines would overflow the lengths computed along them.
	constexpr f32 Longest = 1e15f;
	// A NaN range fails the comparison and so also yields Longest.
	return Record.WeaponRange <= Longest ? Record.WeaponRange : Longest;
}

CVNActionShoot::~CVNActionShoot()
{
	if (Impact)
		Impact->drop();
}

void CVNActionShoot::takeRecord(const SVNActionContext& context)
{
	if (Impact)
		Impact->drop();
	// The old list is dropped first, so a second record replaces the list rather than adding to
	// it.
	Impact = CVNActionHandler::fromRecord(Record.ImpactActions, context);
	// The list lives as actions; the record keeps only whether it was there.
	Record.ImpactActions.Actions.clear();
}

void CVNActionShoot::copyStateTo(CVNActionShoot& copy) const
{
	copy.Impact = cloneVNActionList(Impact);
}

void CVNActionShoot::replaceSceneNodeId(s32 oldId, s32 newId)
{
	if (Record.ShootFromId == oldId)
		Record.ShootFromId = newId;
}

bool CVNActionShoot::aim(
	scene::ISceneNode* current, scene::ISceneManager* manager, core::line3df& line, scene::ISceneNode*& shooter)
{
	// With no shoot-from id, an attacking actor on the current node shoots along its attack line;
	// otherwise, and also when the id names no node, the active camera shoots at its target.
	scene::ISceneNode* from = Record.ShootFromId != -1 ? manager->findNodeById(Record.ShootFromId) : nullptr;
	if (Record.ShootFromId == -1)
	{
		if (scene::CKelvAnimatorGameAI* actor = actorOf(current); actor && actor->isAttackingNow())
		{
			shooter = current;
			line = actor->getAttackLine();
			return true;
		}
	}
	scene::ICameraSceneNode* camera = manager->getActiveCamera();
	if (!from)
	{
		// The camera shoots, at its target.
		if (!camera)
			return false;
		shooter = camera;
		line.setLine(camera->getAbsolutePosition(), camera->getTarget());
		return true;
	}
	shooter = from;
	const core::matrix4& m = from->getAbsoluteTransformation();
	// The bounding-box centre plus the displacement is in the node's local space; the absolute
	// transformation then moves it to world space.
	core::vector3df start = from->getBoundingBox().getCenter() + Record.Displacement;
	m.transformVect(start);
	line.start = start;
	if (Record.ShootToCameraTarget && camera)
	{
		// Towards what the camera looks at: the first thing its line meets.
		core::line3df view(camera->getAbsolutePosition(), camera->getTarget());
		core::vector3df direction = view.getVector();
		// Stretched to the weapon range before clipping, so the shot aims at the first wall or
		// actor in the camera's sight rather than at its target point.
		direction.setLength(range());
		view.end = view.start + direction;
		clipByWorld(manager, view);
		firstActorHit(manager, view, from);
		line.end = view.end;
		return true;
	}
	core::matrix4 turn;
	turn.setRotationDegrees(Record.AdditionalRotation);
	// Local +X turned by the extra rotation and the node's rotation gives the facing; this line is
	// only one unit long, and execute stretches it.
	core::vector3df forward(1, 0, 0);
	(m * turn).rotateVect(forward);
	line.end = start + forward;
	return true;
}

void CVNActionShoot::clipByWorld(scene::ISceneManager* manager, core::line3df& line) const
{
	// The world comes from the first collected actor only; with no actors, or one without a world,
	// the line stays uncut.
	scene::CKelvAnimatorGameAI* first = Actors.empty() ? nullptr : actorOf(Actors[0]);
	scene::ITriangleSelector* world = first ? first->getWorld() : nullptr;
	scene::ISceneCollisionManager* collision = manager->getCollisionManager();
	if (!world || !collision)
		return;
	core::vector3df point;
	core::triangle3df triangle;
	if (!collision->getCollisionPoint(line, world, point, triangle))
		return;
	const f32 distance = line.start.getDistanceFrom(point);
	// Only a collision nearer than the end shortens the line; e.g. a 100-unit line meeting a wall
	// at 40 ends 40 units out in the same direction.
	if (distance < line.getLength())
	{
		core::vector3df direction = line.getVector();
		direction.setLength(distance);
		line.end = line.start + direction;
	}
}

scene::ISceneNode* CVNActionShoot::firstActorHit(
	scene::ISceneManager* manager, core::line3df& line, const scene::ISceneNode* shooter) const
{
	scene::ISceneNode* best = nullptr;
	f32 bestDistance = range();
	for (u32 i = 0; i < Actors.size(); ++i)
	{
		scene::ISceneNode* node = Actors[i];
		scene::CKelvAnimatorGameAI* actor = actorOf(node);
		// Skips the shooter, nodes whose actor is gone and dead actors (health 0 or less).
		if (node == shooter || !actor || actor->getHealth() <= 0)
			continue;
		if (!scene::pickKelvNodeOnRay(node, manager, line, false, false, nullptr))
			continue;
		// Distance is measured to the box centre, not to where the ray enters the box.
		const f32 distance = line.start.getDistanceFrom(node->getTransformedBoundingBox().getCenter());
		if (distance < bestDistance)
		{
			best = node;
			bestDistance = distance;
		}
	}
	if (best)
	{
		core::vector3df direction = line.getVector();
		direction.setLength(bestDistance);
		line.end = line.start + direction;
	}
	return best;
}

void CVNActionShoot::execute(scene::ISceneNode* current, scene::ISceneManager* manager)
{
	if (!current || !manager)
		return;
	Actors.set_used(0);
	collectActors(manager->getRoot(), Actors);
	core::line3df line;
	scene::ISceneNode* shooter = nullptr;
	if (!aim(current, manager, line, shooter))
		return;
	core::vector3df direction = line.getVector();
	// aim may return a short line, such as the one-unit facing line, so every shot is stretched to
	// the weapon range along its direction.
	direction.setLength(range());
	line.end = line.start + direction;
	clipByWorld(manager, line);

	// Bullet 1 leaves hit testing to the flying clone; any other value hits at once.
	if (Record.Bullet == 1)
	{
		fireBullet(manager, line, shooter);
		return;
	}
	scene::ISceneNode* hit = firstActorHit(manager, line, shooter);
	if (!hit)
		return;
	manager->getParameters()->setAttribute("BulletPositionImpact", line.end);
	if (scene::CKelvAnimatorGameAI* actor = actorOf(hit))
		actor->hit(Record.Damage, hit);
}

void CVNActionShoot::fireBullet(scene::ISceneManager* manager, const core::line3df& line, scene::ISceneNode* shooter)
{
	scene::ISceneNode* model = Record.BulletNodeId != -1 ? manager->findNodeById(Record.BulletNodeId) : nullptr;
	if (!model || model == manager->getRoot())
		return;
	scene::ISceneNode* bullet = model->clone(manager->getRoot(), manager);
	if (!bullet)
		return;
	bullet->setPosition(line.start);
	bullet->updateAbsoluteTransformation();
	bullet->setVisible(true);
	bullet->setId(-1);
	bullet->setName("");
	bullet->setRotation(line.getVector().getHorizontalAngle());

	// A speed within 1e-6 of zero counts as 1; the flight time is the length divided by the speed,
	// e.g. 300 units at 0.5 gives 600, and a negative speed gives 0.
	const f32 speed = std::fabs(Record.BulletSpeed) <= 0.000001f ? 1.0f : Record.BulletSpeed;
	// A speed near zero or a huge range would give flight times beyond the
	// counters: they are held to them.
	const u32 timeForWay = truncateTo<u32>(static_cast<f64>(line.getLength()) / speed, 0.0, 4294967295.0);
	auto* flight = new scene::CKelvAnimatorFlyStraight(manager, line.start, line.end, timeForWay, false);
	flight->setRemoveWhenFinished(true);
	flight->setDeleteNodeWhenFinished(true);
	flight->setHitTest(shooter, Record.Damage);
	flight->setImpactAction(
		Impact, truncateTo<s32>(static_cast<f64>(range()) / speed, -2147483647.0, 2147483647.0));
	bullet->addAnimator(flight);
	flight->drop();
}
} // namespace orv::kelv
