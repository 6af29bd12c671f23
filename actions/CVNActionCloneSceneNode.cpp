#include "actions/CVNActionCloneSceneNode.h"

#include "actions/VNActionSupport.h"
#include "engine/scene/ISceneNode.h"

namespace orv::kelv
{
CVNActionCloneSceneNode::~CVNActionCloneSceneNode()
{
	if (WithClone)
		WithClone->drop();
}

void CVNActionCloneSceneNode::takeRecord(const SVNActionContext& context)
{
	if (WithClone)
		WithClone->drop();
	WithClone = CVNActionHandler::fromRecord(Record.WithClone, context);
	// The list lives as actions; the record keeps only whether it was there.
	Record.WithClone.Actions.clear();
}

void CVNActionCloneSceneNode::replaceSceneNodeId(s32 oldId, s32 newId)
{
	if (Record.Target.Id == oldId)
		Record.Target.Id = newId;
}

void CVNActionCloneSceneNode::execute(scene::ISceneNode* current, scene::ISceneManager* manager)
{
	scene::ISceneNode* node = findVNActionTarget(Record.Target, current, manager);
	scene::ISceneNode* copy = cloneVNSceneNode(node, manager, true);
	if (!copy || !WithClone)
		return;
	// The list may, through its actions, run this action again or delete
	// the copy; both stay alive for the run.
	CVNActionHandler* list = WithClone;
	list->grab();
	copy->grab();
	list->execute(copy, manager);
	copy->drop();
	list->drop();
}
} // namespace orv::kelv
