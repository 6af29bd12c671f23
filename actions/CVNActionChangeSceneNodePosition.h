// Moves a node (type 1): to a fixed point, by a vector, relative to another
// node, along its facing direction, to a random point in a box or relative
// to the last bullet impact; at once or animated over a time.
#pragma once

#include "actions/CVNRecordAction.h"

namespace orv::kelv
{
class CVNActionChangeSceneNodePosition
	: public CVNRecordActionBase<CVNActionChangeSceneNodePosition, SKelvPositionAction, EKAT_POSITION>
{
public:
	CVNActionChangeSceneNodePosition() { setDebugName("CVNActionChangeSceneNodePosition"); }

	void execute(scene::ISceneNode* current, scene::ISceneManager* manager) override;
};
} // namespace orv::kelv
