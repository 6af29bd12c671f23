// Crash reports. When the player faults (a segmentation fault, a bus error, an
// illegal instruction, an arithmetic trap, an abort or an uncaught exception),
// it writes a report into its state folder: the time, the player's version,
// the reason, the document's title and size, the last log lines and a
// backtrace with function names and, where debug information is found, source
// lines. One line on standard error says where the report is, and the process
// then ends through the signal as it would have without the report, so its
// exit status still tells of the failure.
//
// The report is written inside a signal handler, so the handler uses only
// calls that are safe there, buffers prepared when it is installed and
// libunwind's local unwinder for the raw backtrace. Names and lines are looked
// up by a fresh process: this executable started again with
// CRASH_SYMBOLISER_SWITCH, which reads the crashed process's memory map with
// libdw while the crashed process waits for it. When that fails, the report
// holds the raw addresses and the executable mappings instead.
#pragma once

#include <string>

#include "engine/core/orvTypes.h"

namespace orv
{
class CLogHistory;
}

namespace orv::app
{
struct SCrashReportSettings
{
	//! The folder reports are written to (made when a report is written).
	std::string Folder;
	//! The player's version, as the report names it.
	std::string Version;
	//! The log lines a report lists (not owned; lives as long as the process).
	const CLogHistory* History = nullptr;
};

//! The folder for crash reports: "vantorix" in $XDG_STATE_HOME when that is
//! an absolute path, else in $HOME/.local/state; empty when neither is known.
std::string crashReportFolder(const char* xdgStateHome, const char* home);

//! Installs the handlers for the process; a second call only changes the
//! settings. False when a handler could not be installed.
bool installCrashReporter(const SCrashReportSettings& settings);

//! The document a report names (title cut to 255 bytes). Not for use inside
//! a signal handler.
void setCrashReportDocument(const char* title, u64 size);

//! As the first argument, makes the executable the symboliser of a crashed
//! process instead of a player (see runCrashSymboliser).
constexpr const char* CRASH_SYMBOLISER_SWITCH = "--vantorix-crash-symboliser";

//! The symboliser: argv is (program, CRASH_SYMBOLISER_SWITCH, process id,
//! program counters in hexadecimal, innermost first). Writes one line per
//! frame and the modules' build ids to standard output. Only the crashed
//! parent process is looked at. Returns the process's exit status.
int runCrashSymboliser(int argc, char** argv);
} // namespace orv::app
