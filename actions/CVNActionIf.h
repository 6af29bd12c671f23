// Compares a variable with a value or another variable and runs its then
// list when the comparison holds, its else list otherwise.
#pragma once

#include "actions/CVNActionHandler.h"
#include "actions/VNActionSupport.h"

namespace orv::kelv
{
class CVNActionIf : public IVNAction
{
public:
	CVNActionIf();
	~CVNActionIf() override;

	s32 typeId() const override { return EKAT_IF; }
	IVNAction* clone() const override;
	void execute(scene::ISceneNode* current, scene::ISceneManager* manager) override;
	void replaceSceneNodeId(s32 oldId, s32 newId) override;
	void applyRecord(const SKelvActionRecord& record, const SVNActionContext& context) override;

	//! Either may be null.
	CVNActionHandler* getThenList() const { return Then; }
	CVNActionHandler* getElseList() const { return Else; }

private:
	core::stringc VariableName;
	s32 Comparison = 0;
	CVNVariableOperand Operand;
	CVNActionHandler* Then = nullptr;
	CVNActionHandler* Else = nullptr;
};
} // namespace orv::kelv
