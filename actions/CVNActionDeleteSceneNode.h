// Queues a node for deletion (type 23): the scene manager removes it at the
// end of the frame in which its time has passed, so that lists still
// running on it finish first.
#pragma once

#include "actions/CVNRecordAction.h"

namespace orv::kelv
{
class CVNActionDeleteSceneNode
	: public CVNRecordActionBase<CVNActionDeleteSceneNode, SKelvDeleteAction, EKAT_DELETE>
{
public:
	CVNActionDeleteSceneNode() { setDebugName("CVNActionDeleteSceneNode"); }

	void execute(scene::ISceneNode* current, scene::ISceneManager* manager) override;
};
} // namespace orv::kelv
