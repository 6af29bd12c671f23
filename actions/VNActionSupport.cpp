/*
 * Shared helpers that find the player's control interface and the node an action works on, copy
 * nodes with fresh ids, and carry out variable comparisons and arithmetic. CVNVariableOperand
 * holds an action's second operand in one of two forms: a literal text variable made once in set,
 * or a variable name looked up at run time. acquireBoth pairs that operand with the named target
 * variable, so set and compare actions get both or neither.
 */
#include "actions/VNActionSupport.h"

#include "content/CKelvCameraSceneNode.h"
#include "content/COrvEditServices.h"
#include "content/IVNControlInterface.h"
#include "engine/scene/ISceneManager.h"
#include "engine/io/orvAttributeText.h"
#include "document/KelvRecordTags.h"
#include "engine/core/orvRandom.h"
#include "engine/device/ITimer.h"
#include "engine/scene/ESceneNodeTypes.h"
#include "engine/scene/ISceneNode.h"
#include "engine/scene/ISceneNodeAnimator.h"
#include "engine/scene/ITriangleSelector.h"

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
	// With UseCurrent the current node is returned even when it is null, and the id is not
	// consulted.
	if (target.UseCurrent)
		return current;
	if (target.Id == -1 || !manager)
		return nullptr;
	return manager->findNodeById(target.Id);
}

scene::ISceneNode* findVNActionTarget(const SKelvActionTarget& target, scene::ISceneNode* current,
	scene::ISceneManager* manager)
{
	if (!current || !manager)
		return nullptr;
	return resolveVNActionTarget(target, current, manager);
}

u32 getVNActionTime(scene::ISceneManager* manager)
{
	ITimer* timer = manager ? manager->getTimer() : nullptr;
	return timer ? timer->getTime() : 0;
}

bool isVNCameraNode(const scene::ISceneNode* node)
{
	return node && (node->getType() == scene::ESNT_CAMERA || node->getType() == scene::KELV_CAMERA_TYPE);
}

bool isVNOverlayNode(const scene::ISceneNode* node)
{
	return node && (node->getType() == EKNODE_OVERLAY || node->getType() == EKNODE_MOBILE_INPUT);
}

scene::ISceneNode* cloneVNSceneNode(scene::ISceneNode* node, scene::ISceneManager* manager, bool makeVisible)
{
	if (!node || !manager || node == manager->getRoot())
		return nullptr;
	scene::ISceneNode* clone = node->clone(node->getParent(), manager);
	if (!clone)
		return nullptr;
	if (makeVisible)
		clone->setVisible(true);
	// A fresh id in 10..9999 that no node of the scene has yet.
	s32 id = -1;
	// Each draw maps into 10..9999: a draw of 7 becomes 17 and one of 12345 becomes 2345. A new
	// draw is made only while some node already has the id.
	for (int tries = 0; tries < 1000; ++tries)
	{
		s32 candidate = os::Randomizer::rand() % 10000;
		if (candidate < 10)
			candidate += 10;
		if (!manager->findNodeById(candidate))
		{
			id = candidate;
			break;
		}
	}
	if (id != -1)
		clone->setId(id);
	// The copy collides as its source does, with a selector of its own.
	if (scene::ITriangleSelector* selector = node->getTriangleSelector())
	{
		scene::ITriangleSelector* copy = selector->clone(clone);
		clone->setTriangleSelector(copy);
		if (manager->getCollisionWorldSelector())
			manager->getCollisionWorldSelector()->addSelector(copy);
		// The reference from clone is released only after the copy has been handed to the node and
		// the collision world.
		copy->drop();
	}
	// Actions of the copied behaviours that named the source name the copy.
	const core::array<scene::ISceneNodeAnimator*>& behaviors = clone->getAnimators();
	// These are the copy's behaviours, so the source's behaviours keep naming the source.
	for (u32 i = 0; i < behaviors.size(); ++i)
		behaviors[i]->replaceSceneNodeId(node->getId(), id);
	return clone;
}

bool areVNVariablesEqual(IVNVariable& a, IVNVariable& b)
{
	// A text and a number compare by their float values, and 1.0000005 equals 1.0 within the
	// tolerance.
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
	// Copying takes the operand's type too, so a text stays a text; the arithmetic operations
	// below make the target a float or an integer whatever it was.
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
		// Example: 7 divided by 2 is 3.5 and stores integer 3; operation 6 with 2.5 and 3 stores
		// 7.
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
	// The literal is made once and only its text changes afterwards. For value type 1 it holds the
	// name but is never returned.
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
	// The grab gives the caller its own reference, so the caller's drop leaves the operand's
	// literal alive.
	Literal->grab();
	return Literal;
}
bool CVNVariableOperand::acquireBoth(const core::stringc& name, Ref<IVNVariable>& variable,
	Ref<IVNVariable>& operand) const
{
	IVNControlInterface* control = getVNControlInterface();
	// Both are reset first, so every early return leaves them null.
	variable = Ref<IVNVariable>();
	operand = Ref<IVNVariable>();
	if (name.empty() || !control)
		return false;
	// adopt takes over the reference that getVariable returns, and true lets the variable be
	// created when missing.
	variable = Ref<IVNVariable>::adopt(control->getVariable(name.c_str(), true));
	if (variable)
		operand = Ref<IVNVariable>::adopt(acquire(control));
	if (operand)
		return true;
	// The target is released when the operand is missing, so a failure never hands out one without
	// the other.
	variable = Ref<IVNVariable>();
	return false;
}
} // namespace orv::kelv
