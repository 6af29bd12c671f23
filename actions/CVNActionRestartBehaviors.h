// Restarts every behaviour of a node (type 18), in list order.
#pragma once

#include "actions/CVNRecordAction.h"

namespace orv::kelv
{
class CVNActionRestartBehaviors
	: public CVNRecordActionBase<CVNActionRestartBehaviors, SKelvRestartBehaviorsAction, EKAT_RESTART_BEHAVIORS>
{
public:
	CVNActionRestartBehaviors() { setDebugName("CVNActionRestartBehaviors"); }

	void execute(scene::ISceneNode* current, scene::ISceneManager* manager) override;
};
} // namespace orv::kelv
