// What every behaviour of documents shares: the scene manager it was made
// for (not owned; it outlives its behaviours), the engine time it reads, the
// action lists it owns, and reading its record. Behaviours live in
// orv::scene and are named CKelvAnimator...; each is a scene node animator.
#pragma once

#include "actions/CVNActionHandler.h"
#include "document/KelvBehaviorRecords.h"
#include "engine/scene/ISceneNodeAnimator.h"

namespace orv::kelv
{
class CKelvDeserializer;
}

namespace orv::scene
{
class ITriangleSelector;

class CKelvAnimatorBase : public ISceneNodeAnimator
{
public:
	//! `manager` may be null; `listCount` is the number of action list
	//! slots the behaviour starts with.
	CKelvAnimatorBase(ISceneManager* manager, u32 listCount = 0);
	~CKelvAnimatorBase() override;
	CKelvAnimatorBase(const CKelvAnimatorBase&) = delete;
	CKelvAnimatorBase& operator=(const CKelvAnimatorBase&) = delete;

	//! The first action of the type in any of the behaviour's lists (an
	//! IVNAction), or null.
	void* findActionOfType(s32 type) override;
	void replaceSceneNodeId(s32 oldId, s32 newId) override;

	//! Behaviours that collide with the scene's collision world take it
	//! here (and a reference on it) when their scene starts; the others
	//! ignore it.
	virtual void setWorld(ITriangleSelector* world) { (void)world; }

	//! Takes the settings of a record of the behaviour's type.
	virtual void applyRecord(const kelv::SKelvBehaviorRecord& record, const kelv::SVNActionContext& context) = 0;
	//! Reads the behaviour's fields (its type id has been read) and takes them.
	void readRecord(kelv::CKelvDeserializer& in);

	ISceneManager* getSceneManager() const { return Manager; }
	//! The list in `slot`, or null.
	kelv::CVNActionHandler* getActionList(u32 slot) const { return slot < Lists.size() ? Lists[slot] : nullptr; }
	//! Replaces the list in `slot`, adding slots as needed (the behaviour
	//! takes over the reference; null removes it).
	void setActionList(u32 slot, kelv::CVNActionHandler* list);

protected:
	//! The engine time of the scene manager's timer, 0 without one.
	u32 now() const;
	//! The real-time clock of the scene manager's timer (milliseconds), 0
	//! without one.
	u32 realNow() const;
	//! True while the authoring tool runs the scene ("ORV_Editor"): then
	//! behaviours run no actions and ignore input.
	bool isEditor() const;
	//! Registers the behaviour for the scene manager's events (once), or
	//! unregisters it; nothing without a scene manager.
	void setRegisteredForEvents(bool on);
	//! Runs the list in `slot` with `node` as current node, if there is one.
	void runActionList(u32 slot, ISceneNode* node);
	//! Gives `copy` clones of this behaviour's lists.
	void cloneListsInto(CKelvAnimatorBase& copy) const;

	ISceneManager* Manager;

private:
	core::array<kelv::CVNActionHandler*> Lists;
	bool RegisteredForEvents = false;
};
} // namespace orv::scene
