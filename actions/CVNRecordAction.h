// What most actions share: the fields of their record, kept as read, copied
// by clone, and the target and relative node ids in them re-pointed after a
// node was cloned. Each action class derives from CVNRecordActionBase with
// itself as the first argument and writes its own execute.
#pragma once

#include "actions/IVNAction.h"

namespace orv::kelv
{
template <class TSelf, class TRecord, s32 Type>
class CVNRecordActionBase : public IVNAction
{
public:
	s32 typeId() const override { return Type; }

	//! A TSelf with the same record; TSelf::copyStateTo copies what else it keeps.
	IVNAction* clone() const override
	{
		const TSelf& self = static_cast<const TSelf&>(*this);
		TSelf* copy = self.makeEmpty();
		copy->Record = Record;
		self.copyStateTo(*copy);
		return copy;
	}

	void replaceSceneNodeId(s32 oldId, s32 newId) override
	{
		repoint(&Record, oldId, newId, 0);
		repointRelative(&Record, oldId, newId, 0);
	}

	void applyRecord(const SKelvActionRecord& record, const SVNActionContext& context) override
	{
		if (const TRecord* fields = record.get<TRecord>())
		{
			Record = *fields;
			static_cast<TSelf&>(*this).takeRecord(context);
		}
	}

	const TRecord& getRecord() const { return Record; }
	TRecord& getRecord() { return Record; }

protected:
	// Hooks that TSelf may hide with its own versions.

	//! A new action of the type with the services this one was given.
	TSelf* makeEmpty() const { return new TSelf(); }
	//! Copies what the action keeps beside its record into a clone.
	void copyStateTo(TSelf& copy) const { (void)copy; }
	//! Called after a record was taken (to look up what it names).
	void takeRecord(const SVNActionContext& context) { (void)context; }

	TRecord Record;

private:
	// Records with a target or a relative node re-point them; the int/long
	// pair picks the first overload when it compiles.
	template <class T>
	static auto repoint(T* r, s32 oldId, s32 newId, int) -> decltype(r->Target.Id, void())
	{
		if (r->Target.Id == oldId)
			r->Target.Id = newId;
	}
	static void repoint(void*, s32, s32, long) {}
	template <class T>
	static auto repointRelative(T* r, s32 oldId, s32 newId, int) -> decltype(r->Relative.Id, void())
	{
		if (r->Relative.Id == oldId)
			r->Relative.Id = newId;
	}
	static void repointRelative(void*, s32, s32, long) {}
};
} // namespace orv::kelv
