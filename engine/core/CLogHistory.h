// The most recent log lines, kept for crash reports. Each line is copied into
// one of a fixed number of fixed-size slots, so that a signal handler can read
// them without allocating or taking a lock. Lines may be added from several
// threads; a reader that runs while a line is being written may see that one
// line cut, never an unterminated one.
#pragma once

#include <atomic>

#include "engine/core/orvTypes.h"

namespace orv
{
class CLogHistory
{
public:
	//! Lines kept; older ones are overwritten.
	static constexpr u32 LINE_COUNT = 50;
	//! Bytes kept of each line, the terminating zero included.
	static constexpr u32 LINE_BYTES = 256;

	CLogHistory();

	//! Keeps a copy of `text` (cut to LINE_BYTES - 1 bytes).
	void add(const c8* text);

	//! Calls `visit(const c8* line)` for every kept line, oldest first. Safe
	//! in a signal handler when `visit` is.
	template <typename F>
	void forEach(F visit) const
	{
		const u32 count = Count.load(std::memory_order_acquire);
		const u32 first = count > LINE_COUNT ? count - LINE_COUNT : 0;
		for (u32 i = first; i < count; ++i)
			visit(Lines[i % LINE_COUNT]);
	}

private:
	//! Lines added so far; the next line goes to slot Count % LINE_COUNT.
	std::atomic<u32> Count{0};
	c8 Lines[LINE_COUNT][LINE_BYTES];
};
} // namespace orv
