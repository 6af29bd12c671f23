// The behaviours whose runtime is not built yet. Each reads its record field
// for field and keeps it (so that the records after it read right and clones
// copy it), owns the action lists of its record (so that actions are found
// and node ids re-pointed in them), and says once per type, when it first
// animates a node, that it does nothing yet.
#pragma once

#include "behaviors/CKelvAnimatorBase.h"
#include "document/CKelvBehaviorRecordReader.h"

namespace orv::scene
{
//! Logs once per behaviour type that the type has no runtime yet.
void logKelvBehaviorWithoutRuntime(s32 type);

template <class TRecord, s32 Type>
class CKelvRecordAnimator : public CKelvAnimatorBase
{
public:
	explicit CKelvRecordAnimator(ISceneManager* manager) : CKelvAnimatorBase(manager)
	{
		setDebugName("CKelvRecordAnimator");
	}

	s32 typeId() const override { return Type; }

	void animate(ISceneNode* node, u32 timeMs) override
	{
		(void)timeMs;
		if (node)
			logKelvBehaviorWithoutRuntime(Type);
	}

	ISceneNodeAnimator* clone(ISceneNode* node, ISceneManager* newManager = nullptr) override
	{
		(void)node;
		auto* copy = create(newManager ? newManager : Manager);
		copy->Record = Record;
		cloneListsInto(*copy);
		return copy;
	}

	void applyRecord(const kelv::SKelvBehaviorRecord& record, const kelv::SVNActionContext& context) override
	{
		const TRecord* fields = record.get<TRecord>();
		if (!fields)
			return;
		kelv::SKelvBehaviorRecord mine;
		mine.Type = Type;
		mine.Data = *fields;
		// The lists become action lists; the record keeps only whether
		// each was there.
		const std::vector<kelv::SKelvNamedActionList> lists = kelv::collectKelvActionLists(mine);
		for (u32 i = 0; i < lists.size(); ++i)
		{
			setActionList(i, kelv::CVNActionHandler::fromRecord(*lists[i].List, context));
			lists[i].List->Actions.clear();
		}
		Record = std::get<TRecord>(mine.Data);
	}

	const TRecord& getRecord() const { return Record; }
	TRecord& getRecord() { return Record; }

protected:
	//! Makes a new behaviour of the most derived type for clone.
	virtual CKelvRecordAnimator* create(ISceneManager* manager) const { return new CKelvRecordAnimator(manager); }

	TRecord Record;
};
} // namespace orv::scene
