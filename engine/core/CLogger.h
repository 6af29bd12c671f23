// The engine logger: drops messages below its level, hands the rest to the
// event receiver as log-text events and prints what the receiver does not
// absorb to standard output.
//
// A program can also have every line copied to standard error (so that a user
// who starts it from a terminal sees its log whatever the receiver does) and
// kept in a history of recent lines (for crash reports).
#pragma once

#include "engine/core/ILogger.h"

namespace orv
{
class CLogHistory;

class CLogger : public ILogger
{
public:
	explicit CLogger(IEventReceiver* receiver = nullptr);
	//! Clears the process-wide entry when it still points here.
	~CLogger() override;

	ELOG_LEVEL getLogLevel() const override { return LogLevel; }
	void setLogLevel(ELOG_LEVEL level) override { LogLevel = level; }
	void log(const c16* text, ELOG_LEVEL level = ELL_INFORMATION) override;
	void log(const c16* text, const c16* hint, ELOG_LEVEL level = ELL_INFORMATION) override;
	void log(const c8* text, const c8* hint, ELOG_LEVEL level = ELL_INFORMATION) override;
	void log(const c8* text, ELOG_LEVEL level = ELL_INFORMATION) override;

	void setReceiver(IEventReceiver* receiver) { Receiver = receiver; }

	//! Every line that passes the level is written to standard error before
	//! the receiver sees it. A line the receiver does not absorb is then not
	//! printed to standard output as well, so a terminal shows it once.
	void setCopyToStandardError(bool on) { CopyToStandardError = on; }
	//! Every line that passes the level is added to `history` (not owned;
	//! null for none).
	void setHistory(CLogHistory* history) { History = history; }

private:
	ELOG_LEVEL LogLevel = ELL_INFORMATION;
	IEventReceiver* Receiver;
	bool CopyToStandardError = false;
	CLogHistory* History = nullptr;
};
} // namespace orv
