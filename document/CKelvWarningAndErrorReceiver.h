// The load report: what the document reader hands to the player besides the
// document itself. Today that is one entry per embedded script file (severity
// 0, kind 2, the file's name and its complete source text), in file order.
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/core/orvArray.h"
#include "engine/core/orvString.h"

namespace orv::kelv
{
//! Entry kind of an embedded script file.
constexpr s32 KELV_REPORT_SCRIPT = 2;

struct SKelvLoadReportEntry
{
	u8 Severity = 0;
	s32 Kind = 0;
	core::stringc Name;
	core::stringc Text;
};

class CKelvWarningAndErrorReceiver : public virtual IReferenceCounted
{
public:
	CKelvWarningAndErrorReceiver() { setDebugName("CKelvWarningAndErrorReceiver"); }
	~CKelvWarningAndErrorReceiver() override = default;

	//! Appends an entry (the texts are taken by value: pass temporaries to move
	//! large script texts in without another copy).
	void addEntry(u8 severity, s32 kind, core::stringc name, core::stringc text);
	u32 getEntryCount() const { return Entries.size(); }
	//! Null outside 0 .. count-1.
	const SKelvLoadReportEntry* getEntry(s32 index) const;

private:
	core::array<SKelvLoadReportEntry> Entries;
};
} // namespace orv::kelv
