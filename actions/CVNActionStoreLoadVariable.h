// Stores a variable in the user's settings, or loads it from there.
#pragma once

#include "actions/IVNAction.h"

namespace orv::kelv
{
class CVNActionStoreLoadVariable : public IVNAction
{
public:
	CVNActionStoreLoadVariable() { setDebugName("CVNActionStoreLoadVariable"); }

	s32 typeId() const override { return EKAT_STORE_LOAD_VARIABLE; }
	IVNAction* clone() const override;
	//! Storing a variable that does not exist does nothing; loading creates
	//! it first.
	void execute(scene::ISceneNode* current, scene::ISceneManager* manager) override;
	void applyRecord(const SKelvActionRecord& record, const SVNActionContext& context) override;

private:
	SKelvStoreLoadVariableAction Record;
};
} // namespace orv::kelv
