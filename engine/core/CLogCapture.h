// Holds back the log lines of one thread so that they can be given out later,
// in their order, on another thread. Work done on a helper thread ahead of
// time (decoding a texture while the document is still being read) captures
// its lines and has them replayed where the work would have happened in a
// plain single-threaded run, so the log reads the same either way.
#pragma once

#include <string>
#include <vector>

#include "engine/core/ILogger.h"

namespace orv::os
{
class CLogCapture
{
public:
	//! One line as it was handed to os::Printer.
	struct SLine
	{
		std::string Text;
		std::string Hint;
		bool HasHint = false;
		ELOG_LEVEL Level = ELL_INFORMATION;
	};

	CLogCapture() = default;
	//! Stops capturing when still capturing.
	~CLogCapture();
	CLogCapture(const CLogCapture&) = delete;
	CLogCapture& operator=(const CLogCapture&) = delete;

	//! From now on, os::Printer calls made on this thread land here instead of
	//! reaching the logger. Captures nest: the innermost one gets the lines.
	void begin();
	//! Ends capturing on the thread that called begin(); an outer capture
	//! takes over again.
	void end();

	//! Hands the captured lines to os::Printer on the calling thread, in their
	//! order, and forgets them.
	void replay();

	const std::vector<SLine>& getLines() const { return Lines; }

	//! The capture active on the calling thread, or null. Used by os::Printer.
	static CLogCapture* current();
	void add(const c8* text, const c8* hint, bool hasHint, ELOG_LEVEL level);

private:
	std::vector<SLine> Lines;
	CLogCapture* Previous = nullptr;
	bool Active = false;
};
} // namespace orv::os
