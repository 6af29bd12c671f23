#include "actions/VNActionSupport.h"

#include "content/COrvEditServices.h"
#include "content/IVNControlInterface.h"
#include "engine/scene/ISceneManager.h"
#include "engine/io/orvAttributeText.h"
#include "engine/scene/ISceneNode.h"

namespace orv::kelv
{
IVNControlInterface* getVNControlInterface()
{
	COrvEditServices* services = COrvEditServices::getCurrent();
	return services ? services->getControlInterface() : nullptr;
}

scene::ISceneNode* resolveVNActionTarget(const SKelvActionTarget& target, scene::ISceneNode* current,
	scene::ISceneManager* manager)
{
	if (target.UseCurrent)
		return current;
	if (target.Id == -1 || !manager)
		return nullptr;
	return manager->findNodeById(target.Id);
}

bool areVNVariablesEqual(IVNVariable& a, IVNVariable& b)
{
	if (a.isText() && b.isText())
		return a.getText() == b.getText();
	const f32 x = a.getFloat();
	const f32 y = b.getFloat();
	return x + 0.000001f >= y && x - 0.000001f <= y;
}

bool compareVNVariables(IVNVariable& a, s32 comparison, IVNVariable& b)
{
	switch (comparison)
	{
	case 0:
		return areVNVariablesEqual(a, b);
	case 1:
		return !areVNVariablesEqual(a, b);
	case 2:
		return a.getFloat() > b.getFloat();
	case 3:
		return a.getFloat() < b.getFloat();
	default:
		return false;
	}
}

void applyVNVariableOperation(IVNVariable& target, s32 operation, IVNVariable& operand)
{
	if (operation == 0)
	{
		target.copyFrom(&operand);
		return;
	}
	const f32 a = target.getFloat();
	const f32 b = operand.getFloat();
	switch (operation)
	{
	case 1:
		target.setFloat(a + b);
		break;
	case 2:
		target.setFloat(a - b);
		break;
	case 3:
		target.setFloat(b == 0.0f ? 0.0f : a / b);
		break;
	case 4:
		target.setInteger(b == 0.0f ? 0 : io::truncateToS32(a / b));
		break;
	case 5:
		target.setFloat(a * b);
		break;
	case 6:
		target.setInteger(io::truncateToS32(a * b));
		break;
	default:
		break;
	}
}

CVNVariableOperand::~CVNVariableOperand()
{
	if (Literal)
		Literal->drop();
}

void CVNVariableOperand::set(s32 valueType, const core::stringc& value)
{
	ValueType = valueType;
	Value = value;
	if (!Literal)
		Literal = new CKelvVariable();
	Literal->setText(Value.c_str());
}

IVNVariable* CVNVariableOperand::acquire(IVNControlInterface* control) const
{
	if (ValueType == 1)
		return control ? control->getVariable(Value.c_str(), false) : nullptr;
	if (!Literal)
		return nullptr;
	Literal->grab();
	return Literal;
}
bool CVNVariableOperand::acquireBoth(const core::stringc& name, Ref<IVNVariable>& variable,
	Ref<IVNVariable>& operand) const
{
	IVNControlInterface* control = getVNControlInterface();
	variable = Ref<IVNVariable>();
	operand = Ref<IVNVariable>();
	if (name.empty() || !control)
		return false;
	variable = Ref<IVNVariable>::adopt(control->getVariable(name.c_str(), true));
	if (variable)
		operand = Ref<IVNVariable>::adopt(acquire(control));
	if (operand)
		return true;
	variable = Ref<IVNVariable>();
	return false;
}
} // namespace orv::kelv
