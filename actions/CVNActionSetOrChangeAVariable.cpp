/*
 * Keeps a variable name, an operation and a typed operand taken from the record. Each run acquires
 * the variable and the operand, applies the operation and lets the control interface write special
 * variables back.
 */
#include "actions/CVNActionSetOrChangeAVariable.h"

#include "content/IVNControlInterface.h"

namespace orv::kelv
{
CVNActionSetOrChangeAVariable::CVNActionSetOrChangeAVariable()
{
	setDebugName("CVNActionSetOrChangeAVariable");
	// Until applyRecord sets it, the operand has type 0 and empty text.
	Operand.set(0, core::stringc());
}

IVNAction* CVNActionSetOrChangeAVariable::clone() const
{
	auto* copy = new CVNActionSetOrChangeAVariable();
	copy->VariableName = VariableName;
	copy->Operation = Operation;
	copy->Operand = Operand;
	return copy;
}

void CVNActionSetOrChangeAVariable::applyRecord(const SKelvActionRecord& record, const SVNActionContext& context)
{
	(void)context;
	const auto* r = record.get<SKelvSetVariableAction>();
	if (!r)
		return;
	VariableName = r->VariableName;
	Operation = r->Operation;
	Operand.set(r->ValueType, r->Value);
}

void CVNActionSetOrChangeAVariable::execute(scene::ISceneNode* current, scene::ISceneManager* manager)
{
	(void)current;
	(void)manager;
	Ref<IVNVariable> variable, operand;
	// If the variable or the operand cannot be acquired, nothing is changed or written back.
	if (!Operand.acquireBoth(VariableName, variable, operand))
		return;
	applyVNVariableOperation(*variable, Operation, *operand);
	getVNControlInterface()->applySpecialVariable(variable.get());
}
} // namespace orv::kelv
