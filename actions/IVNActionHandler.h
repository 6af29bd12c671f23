// An action list: actions run one after the other, synchronously, in the
// call of whoever runs the list (a behaviour, an action, a script).
#pragma once

#include "engine/core/IReferenceCounted.h"

namespace orv::scene
{
class ISceneManager;
class ISceneNode;
} // namespace orv::scene

namespace orv::kelv
{
class IVNAction;

class IVNActionHandler : public virtual IReferenceCounted
{
public:
	//! A new list with clones of every action (one reference for the caller).
	virtual IVNActionHandler* clone() const = 0;
	//! Runs every action in order with the same arguments. The count is read
	//! again before each step, so actions added while running run too.
	virtual void execute(scene::ISceneNode* current, scene::ISceneManager* manager) = 0;
	virtual u32 getActionCount() const = 0;
	//! Null outside 0 to count - 1.
	virtual IVNAction* getAction(s32 index) const = 0;
	//! Appends the action with a reference of its own; null is ignored.
	virtual void addAction(IVNAction* action) = 0;
	//! Removes the first occurrence; nothing when absent or null.
	virtual void removeAction(IVNAction* action) = 0;
	//! Ignored outside the list.
	virtual void removeActionAt(s32 index) = 0;
	//! The first action of that type in this list (not in lists nested in
	//! its actions), or null.
	virtual IVNAction* findActionOfType(s32 type) const = 0;
	//! A new action of the type with its defaults (one reference for the
	//! caller; not added), or null for an unknown type.
	virtual IVNAction* createAction(s32 type) = 0;
	//! Hands the id change to every action.
	virtual void replaceSceneNodeId(s32 oldId, s32 newId) = 0;
};
} // namespace orv::kelv
