/*
 * Sets a node's rotation to the record's vector (type 0) or adds the vector to the current
 * rotation (type 1); any other type gives a zero rotation. When animated, it hands the start and
 * target rotations to a rotate-to behaviour that ends TimeMs after now.
 */
#include "actions/CVNActionChangeSceneNodeRotation.h"

#include "actions/VNActionSupport.h"
#include "behaviors/CKelvAnimatorRotation.h"
#include "engine/scene/ISceneNode.h"

namespace orv::kelv
{
void CVNActionChangeSceneNodeRotation::execute(scene::ISceneNode* current, scene::ISceneManager* manager)
{
	scene::ISceneNode* node = findVNActionTarget(Record.Target, current, manager);
	if (!node)
		return;
	core::vector3df rotation(0, 0, 0);
	if (Record.RotationType == 0)
		rotation = Record.Vector;
	else if (Record.RotationType == 1)
		rotation = node->getRotation() + Record.Vector;

	if (!Record.RotateAnimated)
	{
		node->setRotation(rotation);
		return;
	}
	// The behaviour starts now (its last time) and ends after the time.
	const u32 now = getVNActionTime(manager);
	auto* turn = new scene::CKelvAnimatorRotation(manager);
	// The end time is absolute, for example now 1000 plus 500 ms gives 1500.
	turn->setRotateTo(rotation, node->getRotation(), now + static_cast<u32>(Record.TimeMs));
	node->addAnimator(turn);
	turn->drop();
}
} // namespace orv::kelv
