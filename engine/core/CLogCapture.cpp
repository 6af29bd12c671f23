/*
 * Keeps captures as a per-thread stack linked through Previous: begin pushes, end pops, add
 * records lines while active, and replay gives them back to Printer.
 */
#include "engine/core/CLogCapture.h"

namespace orv::os
{
namespace
{
thread_local CLogCapture* ThreadCapture = nullptr;
}

CLogCapture::~CLogCapture()
{
	if (Active)
		end();
}

void CLogCapture::begin()
{
	Previous = ThreadCapture;
	ThreadCapture = this;
	Active = true;
}

void CLogCapture::end()
{
	// If an inner capture is still open, the thread's entry stays on it.
	if (ThreadCapture == this)
		ThreadCapture = Previous;
	Previous = nullptr;
	Active = false;
}

CLogCapture* CLogCapture::current()
{
	return ThreadCapture;
}

void CLogCapture::add(const c8* text, const c8* hint, bool hasHint, ELOG_LEVEL level)
{
	if (!text && !hasHint)
		return; // the logger drops such a call as well
	SLine line;
	line.Text = text ? text : "";
	line.HasHint = hasHint;
	if (hasHint)
		line.Hint = hint ? hint : "";
	line.Level = level;
	Lines.push_back(std::move(line));
}

void CLogCapture::replay()
{
	std::vector<SLine> lines;
	// Swapped out first, so lines logged during replay never touch the list being walked.
	lines.swap(Lines);
	for (const SLine& line : lines)
	{
		if (line.HasHint)
			Printer::log(line.Text.c_str(), line.Hint.c_str(), line.Level);
		else
			Printer::log(line.Text.c_str(), line.Level);
	}
}
} // namespace orv::os
