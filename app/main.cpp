// Process entry of the player: parse the switches, build the player, run its
// frame loop, tear it down.
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/CPlayer.h"
#include "app/CrashReporter.h"
#include "engine/core/CLogHistory.h"
#include "engine/core/CLogger.h"
#include "engine/device/orvOS.h"

namespace
{
//! Before any fork (the desktop bus library starts a helper process when the
//! window system comes up), so that no child writes out a second copy of
//! what the standard streams still buffer.
void flushStandardStreams()
{
	std::fflush(nullptr);
}
} // namespace

int main(int argc, char** argv)
{
	using namespace orv;
	if (argc >= 2 && std::strcmp(argv[1], app::CRASH_SYMBOLISER_SWITCH) == 0)
		return app::runCrashSymboliser(argc, argv);
	::pthread_atfork(flushStandardStreams, nullptr, nullptr);

	// Every log line goes to standard error, so that a player started from a
	// terminal says why it fails, and into the history that crash reports
	// list. The device takes this logger over when it is made.
	static CLogHistory history;
	Ref<CLogger> logger = Ref<CLogger>::adopt(new CLogger());
	logger->setCopyToStandardError(true);
	logger->setHistory(&history);
	os::Printer::setLogger(logger.get());

	app::SCrashReportSettings crash;
	crash.Folder = app::crashReportFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
	crash.Version = VANTORIX_VERSION;
	crash.History = &history;
	app::installCrashReporter(crash);

	const app::SStartupSwitches switches = app::parseStartupSwitches(os::getCommandLineArguments(argc, argv));
	bool started = false;
	{
		app::CPlayer player(switches, os::getModulePath());
		// Ending in the headset detection dialog is the user's choice, not a
		// failure.
		started = player.hasStarted() || player.wasCancelledByUser();
		player.run();
	}
	os::Printer::setLogger(nullptr);
	// A player that could not start (no device) has failed.
	return started ? 0 : 1;
}
