// Clones a node under its parent with a new id (type 22) and runs its own
// action list with the copy as the current node.
#pragma once

#include "actions/CVNActionHandler.h"
#include "actions/CVNRecordAction.h"

namespace orv::kelv
{
class CVNActionCloneSceneNode : public CVNRecordActionBase<CVNActionCloneSceneNode, SKelvCloneAction, EKAT_CLONE>
{
public:
	CVNActionCloneSceneNode() { setDebugName("CVNActionCloneSceneNode"); }
	~CVNActionCloneSceneNode() override;

	void execute(scene::ISceneNode* current, scene::ISceneManager* manager) override;
	//! The target id only; the ids inside the list name nodes of their own.
	void replaceSceneNodeId(s32 oldId, s32 newId) override;

	//! May be null.
	CVNActionHandler* getList() const { return WithClone; }

	void copyStateTo(CVNActionCloneSceneNode& copy) const { copy.WithClone = cloneVNActionList(WithClone); }
	//! Makes the list of the record.
	void takeRecord(const SVNActionContext& context);

private:
	CVNActionHandler* WithClone = nullptr;
};
} // namespace orv::kelv
