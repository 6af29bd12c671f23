#include "engine/core/CLogHistory.h"

#include <cstring>

namespace orv
{
CLogHistory::CLogHistory()
{
	std::memset(Lines, 0, sizeof(Lines));
}

void CLogHistory::add(const c8* text)
{
	if (!text)
		return;
	// Claim the slot first, so that threads logging at once write different
	// slots; the last byte of a slot is never written, so it always ends.
	const u32 index = Count.fetch_add(1, std::memory_order_acq_rel);
	c8* slot = Lines[index % LINE_COUNT];
	const size_t length = strnlen(text, LINE_BYTES - 1);
	std::memcpy(slot, text, length);
	slot[length] = 0;
}
} // namespace orv
