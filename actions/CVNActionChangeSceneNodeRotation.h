// Turns a node (type 2) to a rotation or by a rotation, at once or animated
// over a time through a rotate-to behaviour that removes itself at the end.
#pragma once

#include "actions/CVNRecordAction.h"

namespace orv::kelv
{
class CVNActionChangeSceneNodeRotation
	: public CVNRecordActionBase<CVNActionChangeSceneNodeRotation, SKelvRotationAction, EKAT_ROTATION>
{
public:
	CVNActionChangeSceneNodeRotation() { setDebugName("CVNActionChangeSceneNodeRotation"); }

	void execute(scene::ISceneNode* current, scene::ISceneManager* manager) override;
};
} // namespace orv::kelv
