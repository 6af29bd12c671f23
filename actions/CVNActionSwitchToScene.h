// Asks the player to switch to (type 10) or reload (type 20) a scene of the
// document by its name.
#pragma once

#include "actions/CVNRecordAction.h"

namespace orv::kelv
{
template <s32 Type>
class CVNSceneAction : public CVNRecordActionBase<CVNSceneAction<Type>, SKelvSceneAction, Type>
{
public:
	CVNSceneAction() { this->setDebugName(Type == EKAT_SWITCH_TO_SCENE ? "CVNActionSwitchToScene" : "CVNActionReloadScene"); }

	void execute(scene::ISceneNode* current, scene::ISceneManager* manager) override;
};

using CVNActionSwitchToScene = CVNSceneAction<EKAT_SWITCH_TO_SCENE>;
using CVNActionReloadScene = CVNSceneAction<EKAT_RELOAD_SCENE>;

extern template class CVNSceneAction<EKAT_SWITCH_TO_SCENE>;
extern template class CVNSceneAction<EKAT_RELOAD_SCENE>;
} // namespace orv::kelv
