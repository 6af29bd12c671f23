// Sets a variable to a value or another variable, or changes it by one
// (add, subtract, divide, multiply, the last two also as integers), then
// writes special variables back into the property they stand for.
#pragma once

#include "actions/IVNAction.h"
#include "actions/VNActionSupport.h"

namespace orv::kelv
{
class CVNActionSetOrChangeAVariable : public IVNAction
{
public:
	CVNActionSetOrChangeAVariable();

	s32 typeId() const override { return EKAT_SET_VARIABLE; }
	IVNAction* clone() const override;
	void execute(scene::ISceneNode* current, scene::ISceneManager* manager) override;
	void applyRecord(const SKelvActionRecord& record, const SVNActionContext& context) override;

	const core::stringc& getVariableName() const { return VariableName; }

private:
	core::stringc VariableName;
	s32 Operation = 0;
	CVNVariableOperand Operand;
};
} // namespace orv::kelv
