/*
 * Sets a node's scale to the record's vector (type 0) or multiplies the current scale by it (type
 * 1); any other type changes nothing.
 */
#include "actions/CVNActionChangeSceneNodeScale.h"

#include "actions/VNActionSupport.h"
#include "engine/scene/ISceneNode.h"

namespace orv::kelv
{
void CVNActionChangeSceneNodeScale::execute(scene::ISceneNode* current, scene::ISceneManager* manager)
{
	scene::ISceneNode* node = findVNActionTarget(Record.Target, current, manager);
	if (!node)
		return;
	if (Record.ScaleType == 0)
		node->setScale(Record.Vector);
	else if (Record.ScaleType == 1)
		node->setScale(node->getScale() * Record.Vector);
}
} // namespace orv::kelv
