/*
 * Sets a named animation on a target animated mesh node, and its loop mode only when the name was
 * accepted; any other node type is ignored.
 */
#include "actions/CVNActionSetSceneNodeAnimation.h"

#include "actions/VNActionSupport.h"
#include "content/CKelvAnimatedMeshSceneNode.h"
#include "document/KelvRecordTags.h"

namespace orv::kelv
{
void CVNActionSetSceneNodeAnimation::execute(scene::ISceneNode* current, scene::ISceneManager* manager)
{
	scene::ISceneNode* node = findVNActionTarget(Record.Target, current, manager);
	if (!node || node->getType() != EKNODE_ANIMATED_MESH)
		return;
	auto* animated = static_cast<CKelvAnimatedMeshSceneNode*>(node);
	// Unknown names and meshes that are not skinned change nothing.
	if (animated->setAnimationByName(Record.AnimationName.c_str()))
		animated->setLoopMode(Record.Loop);
}
} // namespace orv::kelv
