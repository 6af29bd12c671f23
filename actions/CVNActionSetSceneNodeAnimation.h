// Plays a named animation on an animated mesh node (type 9): a named range
// of its skinned mesh, "All" or "None", looped or once.
#pragma once

#include "actions/CVNRecordAction.h"

namespace orv::kelv
{
class CVNActionSetSceneNodeAnimation
	: public CVNRecordActionBase<CVNActionSetSceneNodeAnimation, SKelvSetAnimationAction, EKAT_SET_ANIMATION>
{
public:
	CVNActionSetSceneNodeAnimation() { setDebugName("CVNActionSetSceneNodeAnimation"); }

	void execute(scene::ISceneNode* current, scene::ISceneManager* manager) override;
};
} // namespace orv::kelv
