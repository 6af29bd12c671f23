#include "actions/CVNActionChangeSceneNodePosition.h"

#include "actions/VNActionSupport.h"
#include "behaviors/CKelvAnimatorFlyStraight.h"
#include "engine/core/orvRandom.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"

namespace orv::kelv
{
namespace
{
//! A point between low and high: a thousandth step of the random generator.
f32 randomBetween(f32 a, f32 b)
{
	const f32 low = a < b ? a : b;
	const f32 high = a < b ? b : a;
	return low + static_cast<f32>(os::Randomizer::rand() % 1000) / 1000.0f * (high - low);
}
} // namespace

void CVNActionChangeSceneNodePosition::execute(scene::ISceneNode* current, scene::ISceneManager* manager)
{
	scene::ISceneNode* node = findVNActionTarget(Record.Target, current, manager);
	if (!node)
		return;
	const core::vector3df& vector = Record.Vector;
	core::vector3df p = node->getPosition();
	switch (Record.PositionType)
	{
	case 0:
		p = vector;
		break;
	case 1:
		p += vector;
		break;
	case 2:
		// The relative node's own position, not its absolute one.
		if (scene::ISceneNode* relative = resolveVNActionTarget(Record.Relative, current, manager))
			p = relative->getPosition() + vector;
		break;
	case 3:
	{
		core::vector3df direction(1, 0, 0);
		if (isVNCameraNode(node))
			direction = static_cast<scene::ICameraSceneNode*>(node)->getTarget() - node->getPosition();
		else
			node->getAbsoluteTransformation().rotateVect(direction);
		direction.setLength(vector.getLength());
		p += direction;
		break;
	}
	case 4:
		// In this order: x, then y, then z draw from the generator.
		p.X = randomBetween(vector.X, Record.MaxPosition.X);
		p.Y = randomBetween(vector.Y, Record.MaxPosition.Y);
		p.Z = randomBetween(vector.Z, Record.MaxPosition.Z);
		break;
	case 5:
		if (manager->getParameters()->existsAttribute("BulletPositionImpact"))
			p = manager->getParameters()->getAttributeAsVector3d("BulletPositionImpact") + vector;
		break;
	default:
		break;
	}

	if (!Record.MoveAnimated || Record.TimeMs < 1)
	{
		node->setPosition(p);
		return;
	}
	// The mover has no scene manager: it runs no impact actions and leaves
	// the bullet impact alone; it removes itself at the end.
	auto* mover = new scene::CKelvAnimatorFlyStraight(nullptr, node->getPosition(), p,
		static_cast<u32>(Record.TimeMs), false);
	mover->setStartTime(getVNActionTime(manager));
	mover->setRemoveWhenFinished(true);
	node->addAnimator(mover);
	mover->drop();
}
} // namespace orv::kelv
