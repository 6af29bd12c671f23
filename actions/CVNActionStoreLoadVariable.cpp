/*
 * Copies its whole record on clone and on applyRecord; each run asks the control interface for the
 * named variable and has it stored or loaded as the Load flag says.
 */
#include "actions/CVNActionStoreLoadVariable.h"

#include "actions/IVNVariable.h"
#include "actions/VNActionSupport.h"
#include "content/IVNControlInterface.h"

namespace orv::kelv
{
IVNAction* CVNActionStoreLoadVariable::clone() const
{
	auto* copy = new CVNActionStoreLoadVariable();
	copy->Record = Record;
	return copy;
}

void CVNActionStoreLoadVariable::applyRecord(const SKelvActionRecord& record, const SVNActionContext& context)
{
	(void)context;
	if (const auto* r = record.get<SKelvStoreLoadVariableAction>())
		Record = *r;
}

void CVNActionStoreLoadVariable::execute(scene::ISceneNode* current, scene::ISceneManager* manager)
{
	(void)current;
	(void)manager;
	IVNControlInterface* control = getVNControlInterface();
	if (Record.VariableName.empty() || !control)
		return;
	// Load is also passed to getVariable, so only loading creates a missing variable; the adopted
	// reference is released when variable goes out of scope.
	Ref<IVNVariable> variable = Ref<IVNVariable>::adopt(control->getVariable(Record.VariableName.c_str(), Record.Load));
	if (variable)
		control->persistVariable(variable.get(), Record.Load);
}
} // namespace orv::kelv
