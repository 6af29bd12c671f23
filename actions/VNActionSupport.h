// Helpers shared by the actions: the player's control interface as actions
// reach it, the node an action acts on, and the variable operations of the
// set, change and compare actions.
#pragma once

#include "actions/CKelvVariable.h"
#include "document/KelvActionRecords.h"

namespace orv::scene
{
class ISceneManager;
class ISceneNode;
} // namespace orv::scene

namespace orv::kelv
{
class IVNControlInterface;

//! The control interface of the current editor services, or null when
//! either is missing.
IVNControlInterface* getVNControlInterface();

//! The node an action acts on: the current node when the target says so
//! (null when there is none), else the scene manager's node with the id
//! (null for -1, without a manager or when no node has it).
scene::ISceneNode* resolveVNActionTarget(const SKelvActionTarget& target, scene::ISceneNode* current,
	scene::ISceneManager* manager);

//! Equal: the texts when both are text variables, else the float values
//! within 0.000001.
bool areVNVariablesEqual(IVNVariable& a, IVNVariable& b);
//! Comparison 0 equal, 1 not equal, 2 a bigger than b, 3 a smaller than b
//! (float values); any other comparison is false.
bool compareVNVariables(IVNVariable& a, s32 comparison, IVNVariable& b);
//! Operation 0 copies the operand; 1 add, 2 subtract, 3 divide, 5 multiply
//! store the float result; 4 and 6 (integer divide and multiply) store it
//! truncated as an integer. Dividing by 0 stores 0. Other operations change
//! nothing.
void applyVNVariableOperation(IVNVariable& target, s32 operation, IVNVariable& operand);

//! The second operand of the variable actions: the literal value text, or
//! the variable that the text names (value type 1).
class CVNVariableOperand
{
public:
	CVNVariableOperand() = default;
	CVNVariableOperand(const CVNVariableOperand& other) { set(other.ValueType, other.Value); }
	CVNVariableOperand& operator=(const CVNVariableOperand& other)
	{
		set(other.ValueType, other.Value);
		return *this;
	}
	~CVNVariableOperand();

	void set(s32 valueType, const core::stringc& value);
	//! The operand now, with a reference for the caller; null when it names
	//! a variable that does not exist.
	IVNVariable* acquire(IVNControlInterface* control) const;

	//! What the set and compare actions work on: the named variable (made
	//! when missing) and this operand, each with a reference for the caller.
	//! False, with both null, when the name is empty, there is no control
	//! interface, or the operand names a missing variable.
	bool acquireBoth(const core::stringc& name, Ref<IVNVariable>& variable, Ref<IVNVariable>& operand) const;

private:
	s32 ValueType = 0;
	core::stringc Value;
	//! The literal as a text variable, made once.
	CKelvVariable* Literal = nullptr;
};
} // namespace orv::kelv
