// A logger installed for a test's lifetime that keeps every message.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/CLogger.h"
#include "engine/core/IEventReceiver.h"

namespace orv::test
{
class CLogCapture : public IEventReceiver
{
public:
	// While one capture lives, all Printer output goes to it; the destructor clears the global
	// logger, so captures must not overlap, or the inner one's destructor leaves the outer one
	// detached.
	CLogCapture() : Logger(Ref<CLogger>::adopt(new CLogger(this))) { os::Printer::setLogger(Logger.get()); }
	~CLogCapture() override { os::Printer::setLogger(nullptr); }
	bool OnEvent(const SEvent& event) override
	{
		if (event.EventType == EET_LOG_TEXT_EVENT)
			Lines.emplace_back(event.LogEvent.Level, event.LogEvent.Text);
		return true;
	}
	// A line matches only at exactly the given level and when it contains part as a substring.
	bool has(ELOG_LEVEL level, const std::string& part) const
	{
		for (const auto& l : Lines)
			if (l.first == level && l.second.find(part) != std::string::npos)
				return true;
		return false;
	}

	Ref<CLogger> Logger;
	std::vector<std::pair<ELOG_LEVEL, std::string>> Lines;
};
} // namespace orv::test
