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
//! The target of an action that acts on a node: as resolveVNActionTarget,
//! but null whenever the current node or the manager is missing.
scene::ISceneNode* findVNActionTarget(const SKelvActionTarget& target, scene::ISceneNode* current,
	scene::ISceneManager* manager);

//! The engine time of the manager's timer, 0 without one.
u32 getVNActionTime(scene::ISceneManager* manager);
//! The node is a camera (the engine's or a document's).
bool isVNCameraNode(const scene::ISceneNode* node);
//! The node is a 2D overlay or a mobile input node.
bool isVNOverlayNode(const scene::ISceneNode* node);

//! A copy of the node under its parent with a new id: the first of up to
//! 1000 draws (random mod 10000, plus 10 below 10) that no node of the scene
//! has; after 1000 failed draws the copy keeps the source's id and the new
//! id is -1. The copy's own behaviours have the source's id replaced by the
//! new one; a source with a triangle selector gives the copy its own copy
//! of it, also added to the manager's collision world. The copy is made
//! visible when asked. Null when the node cannot be copied or is the root.
scene::ISceneNode* cloneVNSceneNode(scene::ISceneNode* node, scene::ISceneManager* manager, bool makeVisible);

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
