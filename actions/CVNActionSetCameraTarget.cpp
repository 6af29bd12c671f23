/*
 * Works out a new target point for the camera from the record's position type, then sets it at
 * once, or, when animation is on and the time is at least 1 ms, adds a self-removing fly-straight
 * animator that moves the target from the current one.
 */
#include "actions/CVNActionSetCameraTarget.h"

#include "actions/VNActionSupport.h"
#include "behaviors/CKelvAnimatorFlyStraight.h"
#include "engine/scene/ICameraSceneNode.h"

namespace orv::kelv
{
void CVNActionSetCameraTarget::execute(scene::ISceneNode* current, scene::ISceneManager* manager)
{
	scene::ISceneNode* node = findVNActionTarget(Record.Target, current, manager);
	if (!isVNCameraNode(node))
		return;
	auto* camera = static_cast<scene::ICameraSceneNode*>(node);
	core::vector3df target = camera->getTarget();
	// Type 0 is an absolute point, 1 is an offset from the camera's own position and 2 an offset
	// from the relative node; other types or a missing relative node keep the current target.
	switch (Record.PositionType)
	{
	case 0:
		target = Record.Vector;
		break;
	case 1:
		target = camera->getPosition() + Record.Vector;
		break;
	case 2:
		if (scene::ISceneNode* relative = resolveVNActionTarget(Record.Relative, current, manager))
			target = relative->getPosition() + Record.Vector;
		break;
	default:
		break;
	}

	if (!Record.MoveAnimated || Record.TimeMs < 1)
	{
		camera->setTarget(target);
		return;
	}
	auto* mover = new scene::CKelvAnimatorFlyStraight(nullptr, camera->getTarget(), target,
		static_cast<u32>(Record.TimeMs), false);
	mover->setStartTime(getVNActionTime(manager));
	mover->setRemoveWhenFinished(true);
	mover->setMoveCameraTarget(true);
	camera->addAnimator(mover);
	mover->drop();
}
} // namespace orv::kelv
