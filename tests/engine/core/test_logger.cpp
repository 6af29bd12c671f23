#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/CLogCapture.h"
#include "engine/core/CLogHistory.h"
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

//! Sends a standard stream (1 or 2) to a file while it lives.
class CStreamToFile
{
public:
	CStreamToFile(int fd, const std::string& path) : Fd(fd), Path(path)
	{
		std::fflush(nullptr);
		Saved = ::dup(fd);
		const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		::dup2(file, fd);
		::close(file);
	}
	//! Restores the stream and returns what was written.
	std::string finish()
	{
		std::fflush(nullptr);
		if (Saved >= 0)
		{
			::dup2(Saved, Fd);
			::close(Saved);
			Saved = -1;
		}
		std::ifstream in(Path, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}
	~CStreamToFile() { finish(); }

private:
	int Fd;
	std::string Path;
	int Saved = -1;
};

std::vector<std::string> historyLines(const CLogHistory& history)
{
	std::vector<std::string> lines;
	history.forEach([&](const char* line) { lines.push_back(line); });
	return lines;
}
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

// A program's logger can copy every line to standard error (whatever the
// receiver does; a line nobody absorbs is then not also printed to standard
// output) and keep it in the history that crash reports list.
TEST(Logger, CopiesLinesToStandardErrorAndKeepsThemInTheHistory)
{
	Recorder rec;
	CLogHistory history;
	Ref<CLogger> logger = Ref<CLogger>::adopt(new CLogger(&rec));
	logger->setLogLevel(ELL_WARNING);
	logger->setCopyToStandardError(true);
	logger->setHistory(&history);
	CStreamToFile out(1, std::string(ORV_TEST_BINARY_DIR) + "/logger_stdout.txt");
	CStreamToFile err(2, std::string(ORV_TEST_BINARY_DIR) + "/logger_stderr.txt");
	logger->log("absorbed", ELL_WARNING);
	logger->log("below the level", ELL_INFORMATION);
	rec.absorb = false;
	logger->log("not absorbed", "hint", ELL_ERROR);
	EXPECT_EQ(out.finish(), "");
	EXPECT_EQ(err.finish(), "absorbed\nnot absorbed: hint\n");
	EXPECT_EQ(historyLines(history), (std::vector<std::string>{"absorbed", "not absorbed: hint"}));
	ASSERT_EQ(rec.lines.size(), 2u);

	// Without the copy, a line nobody absorbs goes to standard output.
	logger->setCopyToStandardError(false);
	CStreamToFile out2(1, std::string(ORV_TEST_BINARY_DIR) + "/logger_stdout2.txt");
	logger->log("to standard output", ELL_WARNING);
	EXPECT_EQ(out2.finish(), "to standard output\n");
}

// The history keeps the last 50 lines, oldest first, each cut to 255 bytes.
TEST(Logger, HistoryKeepsTheLastLinesCut)
{
	CLogHistory history;
	EXPECT_TRUE(historyLines(history).empty());
	for (int i = 0; i < 60; ++i)
		history.add(("line " + std::to_string(i)).c_str());
	history.add(std::string(300, 'x').c_str());
	const std::vector<std::string> lines = historyLines(history);
	ASSERT_EQ(lines.size(), CLogHistory::LINE_COUNT);
	EXPECT_EQ(lines.front(), "line 11");
	EXPECT_EQ(lines[48], "line 59");
	EXPECT_EQ(lines.back(), std::string(CLogHistory::LINE_BYTES - 1, 'x'));
}

// A capture keeps a thread's lines to itself until they are replayed, in
// their order and with their hints, on whatever thread replays them; an inner
// capture takes the lines while it is active and hands back to the outer one.
TEST(Logger, CapturedLinesWaitForTheirReplay)
{
	Recorder rec;
	Ref<CLogger> logger = Ref<CLogger>::adopt(new CLogger(&rec));
	os::Printer::setLogger(logger.get());

	os::CLogCapture outer;
	os::CLogCapture inner;
	std::thread worker([&] {
		outer.begin();
		os::Printer::log("first", "a.png", ELL_ERROR);
		inner.begin();
		os::Printer::log(u"inner", ELL_WARNING);
		inner.end();
		os::Printer::log("second", ELL_INFORMATION);
		outer.end();
		os::Printer::log("straight through", ELL_WARNING);
	});
	worker.join();
	ASSERT_EQ(rec.lines.size(), 1u);
	EXPECT_EQ(rec.lines[0].first, "straight through");

	outer.replay();
	inner.replay();
	outer.replay(); // replaying empties a capture
	os::Printer::setLogger(nullptr);
	const std::vector<std::pair<std::string, ELOG_LEVEL>> expected = {{"straight through", ELL_WARNING},
		{"first: a.png", ELL_ERROR}, {"second", ELL_INFORMATION}, {"inner", ELL_WARNING}};
	EXPECT_EQ(rec.lines, expected);
}

// Lines from several threads at once all arrive whole.
TEST(Logger, LinesFromSeveralThreadsArriveWhole)
{
	Recorder rec;
	Ref<CLogger> logger = Ref<CLogger>::adopt(new CLogger(&rec));
	os::Printer::setLogger(logger.get());
	std::vector<std::thread> threads;
	for (int t = 0; t < 4; ++t)
		threads.emplace_back([t] {
			for (int i = 0; i < 200; ++i)
				os::Printer::log("line from thread", std::to_string(t).c_str(), ELL_WARNING);
		});
	for (std::thread& t : threads)
		t.join();
	os::Printer::setLogger(nullptr);
	ASSERT_EQ(rec.lines.size(), 800u);
	for (const auto& line : rec.lines)
		EXPECT_EQ(line.first.rfind("line from thread: ", 0), 0u);
}
