#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CLogger.h"

using namespace orv;

namespace
{
struct Recorder : IEventReceiver
{
	std::vector<std::pair<std::string, ELOG_LEVEL>> lines;
	bool absorb = true;
	bool OnEvent(const SEvent& e) override
	{
		if (e.EventType == EET_LOG_TEXT_EVENT)
			lines.emplace_back(e.LogEvent.Text, e.LogEvent.Level);
		return absorb;
	}
};
} // namespace

TEST(Logger, FiltersByLevelJoinsHintsAndReachesTheProcessEntry)
{
	Recorder rec;
	Ref<CLogger> logger = Ref<CLogger>::adopt(new CLogger(&rec));
	logger->setLogLevel(ELL_WARNING);
	logger->log("dropped", ELL_INFORMATION);
	logger->log("Error decompressing", "a.txt", ELL_ERROR);
	logger->log(u"wide \u00e9", ELL_WARNING);

	os::Printer::log("nobody listens"); // no process logger: dropped silently
	os::Printer::setLogger(logger.get());
	os::Printer::log("via entry", ELL_ERROR);
	os::Printer::setLogger(nullptr);

	logger->setLogLevel(ELL_NONE);
	logger->log("silenced", ELL_ERROR);

	ASSERT_EQ(rec.lines.size(), 3u);
	EXPECT_EQ(rec.lines[0].first, "Error decompressing: a.txt");
	EXPECT_EQ(rec.lines[0].second, ELL_ERROR);
	EXPECT_EQ(rec.lines[1].first, "wide \xC3\xA9");
	EXPECT_EQ(rec.lines[2].first, "via entry");
}

TEST(Logger, DestroyingTheProcessLoggerClearsTheEntry)
{
	CLogger* logger = new CLogger();
	os::Printer::setLogger(logger);
	logger->drop();
	EXPECT_EQ(os::Printer::getLogger(), nullptr);
	os::Printer::log("dropped, not a dangling call"); // must not touch freed memory
}
