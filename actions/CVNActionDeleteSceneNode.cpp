#include "actions/CVNActionDeleteSceneNode.h"

#include "actions/VNActionSupport.h"
#include "engine/scene/ISceneManager.h"

namespace orv::kelv
{
void CVNActionDeleteSceneNode::execute(scene::ISceneNode* current, scene::ISceneManager* manager)
{
	scene::ISceneNode* node = findVNActionTarget(Record.Target, current, manager);
	// The root is the scene itself and is never removed.
	if (!node || node == manager->getRoot())
		return;
	manager->queueForDeletion(node, Record.TimeMs > 0 ? static_cast<u32>(Record.TimeMs) : 0u);
}
} // namespace orv::kelv
