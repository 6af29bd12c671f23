// Scales a node (type 3) to a scale or by a scale.
#pragma once

#include "actions/CVNRecordAction.h"

namespace orv::kelv
{
class CVNActionChangeSceneNodeScale
	: public CVNRecordActionBase<CVNActionChangeSceneNodeScale, SKelvScaleAction, EKAT_SCALE>
{
public:
	CVNActionChangeSceneNodeScale() { setDebugName("CVNActionChangeSceneNodeScale"); }

	void execute(scene::ISceneNode* current, scene::ISceneManager* manager) override;
};
} // namespace orv::kelv
