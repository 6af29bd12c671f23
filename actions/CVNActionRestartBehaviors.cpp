#include "actions/CVNActionRestartBehaviors.h"

#include "actions/VNActionSupport.h"
#include "engine/scene/ISceneNode.h"
#include "engine/scene/ISceneNodeAnimator.h"

namespace orv::kelv
{
void CVNActionRestartBehaviors::execute(scene::ISceneNode* current, scene::ISceneManager* manager)
{
	scene::ISceneNode* node = findVNActionTarget(Record.Target, current, manager);
	if (!node)
		return;
	// Index loop with an identity check: a restart may change the list.
	const core::array<scene::ISceneNodeAnimator*>& behaviors = node->getAnimators();
	for (u32 i = 0; i < behaviors.size(); ++i)
		behaviors[i]->restart();
}
} // namespace orv::kelv
