// The sound engine's logger. One logger is shared by every engine of the
// process; getSoundLogger() returns it. Lines go to the debugger output
// (standard error on Linux) and standard output when those targets are on,
// and to a receiver that the application may install.
#pragma once

#include "sound/sndTypes.h"

namespace snd
{
class ILogReceiver
{
public:
	virtual ~ILogReceiver() = default;
	//! Called for every message at or above the logger's level. Returning
	//! true absorbs the message so that it is not printed.
	virtual bool onLogMessage(const c8* text, const c8* hint, E_LOG_LEVEL level) = 0;
};

class ISoundLogger
{
public:
	virtual ~ISoundLogger() = default;

	virtual void log(const c8* text, E_LOG_LEVEL level = ELL_INFO) = 0;
	virtual void log(const c8* text, const c8* hint, E_LOG_LEVEL level = ELL_INFO) = 0;

	virtual void setLogLevel(E_LOG_LEVEL level) = 0;
	virtual E_LOG_LEVEL getLogLevel() const = 0;

	virtual void setPrintToDebugger(bool on) = 0;
	virtual void setPrintToStdout(bool on) = 0;

	//! The receiver is not owned; pass nullptr before it goes away.
	virtual void setReceiver(ILogReceiver* receiver) = 0;
};

//! The process-wide logger of the sound engine.
ISoundLogger* getSoundLogger();
} // namespace snd
