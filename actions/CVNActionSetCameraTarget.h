// Points a camera at a place (type 12): a fixed point, its position plus a
// vector, or a node's position plus a vector; at once or animated.
#pragma once

#include "actions/CVNRecordAction.h"

namespace orv::kelv
{
class CVNActionSetCameraTarget
	: public CVNRecordActionBase<CVNActionSetCameraTarget, SKelvCameraTargetAction, EKAT_SET_CAMERA_TARGET>
{
public:
	CVNActionSetCameraTarget() { setDebugName("CVNActionSetCameraTarget"); }

	void execute(scene::ISceneNode* current, scene::ISceneManager* manager) override;
};
} // namespace orv::kelv
