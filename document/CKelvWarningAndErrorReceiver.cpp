/*
 * Stores load report entries in the order they are added and hands them back by index.
 */
#include "document/CKelvWarningAndErrorReceiver.h"

#include <utility>

namespace orv::kelv
{
void CKelvWarningAndErrorReceiver::addEntry(u8 severity, s32 kind, core::stringc name, core::stringc text)
{
	SKelvLoadReportEntry entry;
	entry.Severity = severity;
	entry.Kind = kind;
	entry.Name = std::move(name);
	entry.Text = std::move(text);
	Entries.push_back(std::move(entry));
}

const SKelvLoadReportEntry* CKelvWarningAndErrorReceiver::getEntry(s32 index) const
{
	// Negative indices are turned away before the cast, so the size comparison is done between two
	// unsigned values.
	if (index < 0 || static_cast<u32>(index) >= Entries.size())
		return nullptr;
	return &Entries[static_cast<u32>(index)];
}
} // namespace orv::kelv
