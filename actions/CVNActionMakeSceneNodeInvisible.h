// Hides, shows or toggles a node (type 0). Type 21, "do in the future",
// stores the same fields and acts the same, but names its node for the
// authoring tool only: it re-points nothing after a clone.
#pragma once

#include "actions/CVNRecordAction.h"

namespace orv::kelv
{
template <s32 Type>
class CVNVisibilityAction : public CVNRecordActionBase<CVNVisibilityAction<Type>, SKelvVisibilityAction, Type>
{
public:
	CVNVisibilityAction() { this->setDebugName("CVNActionMakeSceneNodeInvisible"); }

	void execute(scene::ISceneNode* current, scene::ISceneManager* manager) override;
	void replaceSceneNodeId(s32 oldId, s32 newId) override
	{
		if (Type != EKAT_DO_IN_THE_FUTURE)
			CVNRecordActionBase<CVNVisibilityAction<Type>, SKelvVisibilityAction, Type>::replaceSceneNodeId(oldId, newId);
	}
};

using CVNActionMakeSceneNodeInvisible = CVNVisibilityAction<EKAT_VISIBILITY>;
using CVNActionDoInTheFuture = CVNVisibilityAction<EKAT_DO_IN_THE_FUTURE>;

extern template class CVNVisibilityAction<EKAT_VISIBILITY>;
extern template class CVNVisibilityAction<EKAT_DO_IN_THE_FUTURE>;
} // namespace orv::kelv
