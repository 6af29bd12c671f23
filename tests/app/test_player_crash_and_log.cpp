// What a user of a published executable sees when it fails: its log lines on
// standard error, each once, and a crash report in the state folder after a
// fault made through the player's test fault switch.
#include <gtest/gtest.h>

#include <filesystem>

#include "PublishedPlayerSupport.h"

using namespace orv;
using namespace orv::apptest;
namespace fs = std::filesystem;

namespace
{
std::vector<std::string> splitLines(const std::string& text)
{
	std::vector<std::string> lines;
	std::istringstream in(text);
	std::string line;
	while (std::getline(in, line))
		lines.push_back(line);
	return lines;
}

//! The text from `heading` to the next empty line.
std::string section(const std::string& text, const std::string& heading)
{
	const size_t start = text.find(heading);
	if (start == std::string::npos)
		return std::string();
	const size_t end = text.find("\n\n", start);
	return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}
} // namespace

// Each fault ends the process with a failure, leaves one report that names
// the faulting function in its backtrace, and says on standard error where
// the report is.
TEST(PlayerCrash, ReportNamesTheFaultingFunctionAndTheProcessStillFails)
{
	const std::string title = "Crash test";
	const std::vector<u8> document = makeTwoSceneDocument("print('started');", title);
	const CPublished exe("crash", document, {"--driver", "0"});
	struct Case
	{
		const char* fault;
		const char* function;
		const char* cause;
	} cases[] = {
	    {"segfault", "orv::app::testFaultNullWrite()", "Reason: segmentation fault (SIGSEGV) at address 0x0"},
	    {"abort", "orv::app::testFaultAbort()", "Reason: "},
	    {"exception", "orv::app::testFaultUncaughtException()",
	     "Cause: uncaught exception of type std::runtime_error: a fault asked for by VANTORIX_TEST_FAULT"},
	};
	for (const Case& t : cases)
	{
		SCOPED_TRACE(t.fault);
		const std::string state = outPath(std::string("crash_state_") + t.fault);
		fs::remove_all(state);
		auto env = playerEnvironment();
		env["XDG_STATE_HOME"] = state;
		env["VANTORIX_TEST_FAULT"] = t.fault;
		const std::string errors = outPath(std::string("crash_") + t.fault + ".stderr");
		CChild player(exe.path, {"-debug"}, env, outPath(std::string("crash_") + t.fault + ".stdout"), errors);
		ASSERT_TRUE(player.started());
		ASSERT_TRUE(player.wait()) << player.describe();
		EXPECT_TRUE(player.failed()) << player.describe();

		std::vector<fs::path> reports;
		if (fs::is_directory(state + "/vantorix"))
			for (const fs::directory_entry& e : fs::directory_iterator(state + "/vantorix"))
				reports.push_back(e.path());
		ASSERT_EQ(reports.size(), 1u) << readText(errors);
		const std::string report = readText(reports[0].string());
		EXPECT_EQ(reports[0].filename().string().rfind("crash-", 0), 0u);
		EXPECT_NE(readText(errors).find("); crash report written to " + reports[0].string() + "\n"),
		          std::string::npos)
		    << readText(errors);

		EXPECT_NE(report.find("\nTime: "), std::string::npos) << report;
		EXPECT_NE(report.find(std::string("\nPlayer version: ") + VANTORIX_VERSION + "\n"), std::string::npos)
		    << report;
		EXPECT_NE(report.find(t.cause), std::string::npos) << report;
		EXPECT_NE(report.find("\nDocument: \"" + title + "\", " + std::to_string(document.size()) + " bytes\n"),
		          std::string::npos)
		    << report;
		const std::string log = section(report, "Last log lines");
		EXPECT_NE(log.find("Document read with result 0"), std::string::npos) << report;
		const std::string backtrace = section(report, "Backtrace");
		EXPECT_NE(backtrace.find(std::string(" in ") + t.function), std::string::npos) << report;
		EXPECT_NE(backtrace.find(" in orv::app::CPlayer::run()"), std::string::npos) << report;
	}
}

// Where no report can be written (the state folder cannot be made), the
// report follows the line on standard error, and the process still fails.
TEST(PlayerCrash, WithoutAStateFolderTheReportGoesToStandardError)
{
	const CPublished exe("crash_no_folder", makeTwoSceneDocument("", "No folder"), {"--driver", "0"});
	auto env = playerEnvironment();
	env["XDG_STATE_HOME"] = "/dev/null/state";
	env["VANTORIX_TEST_FAULT"] = "segfault";
	const std::string errors = outPath("crash_no_folder.stderr");
	CChild player(exe.path, {}, env, outPath("crash_no_folder.stdout"), errors);
	ASSERT_TRUE(player.started());
	ASSERT_TRUE(player.wait()) << player.describe();
	EXPECT_TRUE(player.failed()) << player.describe();
	const std::string text = readText(errors);
	EXPECT_NE(text.find("); no crash report could be written to /dev/null/state/vantorix/crash-"), std::string::npos)
	    << text;
	EXPECT_NE(text.find("Document: \"No folder\""), std::string::npos) << text;
	EXPECT_NE(section(text, "Backtrace").find("  #0 0x"), std::string::npos) << text;
}

// Log lines reach standard error, and no line is printed twice, also when
// the desktop bus library forks its helper (no session bus is given, so it
// starts one) while the window is made.
TEST(PlayerLog, LinesGoToStandardErrorOnce)
{
	REQUIRE_DISPLAY();
	::unsetenv("DBUS_SESSION_BUS_ADDRESS");
	const CPublished exe("log_lines", makeTwoSceneDocument("", "Log lines"));
	const std::string image = outPath("log_lines.png");
	auto env = playerEnvironment();
	env["VANTORIX_CAPTURE_FRAME"] = "2";
	env["VANTORIX_CAPTURE_FILE"] = image;
	env["VANTORIX_EXIT_AFTER_FRAME"] = "2";
	const std::string out = outPath("log_lines.stdout");
	const std::string errors = outPath("log_lines.stderr");
	CChild player(exe.path, {"-windowed"}, env, out, errors);
	ASSERT_TRUE(player.started());
	ASSERT_TRUE(player.wait() && player.exitedWith(0)) << player.describe() << readText(errors);

	const std::string errorText = readText(errors);
	EXPECT_NE(errorText.find("Captured frame 2 to " + image), std::string::npos) << errorText;
	// Each once in both outputs together.
	const std::vector<std::string> lines = splitLines(readText(out) + errorText);
	for (const char* line : {"Document read with result 0: 2 scenes, 0 embedded scripts", "Orvane Engine version 1.5",
	                         "Sonavel: Sonavel 3D Sound Engine version 1.1.3"})
		EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line << " in:\n" << errorText;
}
