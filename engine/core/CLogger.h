// The engine logger: drops messages below its level, hands the rest to the
// event receiver as log-text events and prints what the receiver does not
// absorb to standard output.
#pragma once

#include "engine/core/ILogger.h"

namespace orv
{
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

private:
	ELOG_LEVEL LogLevel = ELL_INFORMATION;
	IEventReceiver* Receiver;
};
} // namespace orv
