// The process-wide logger of the sound engine. It may be called from the
// worker thread and the application at once, so every call is serialised.
#pragma once

#include <mutex>

#include "sound/ISoundLogger.h"

namespace snd
{
class CSoundLogger : public ISoundLogger
{
public:
	void log(const c8* text, E_LOG_LEVEL level = ELL_INFO) override;
	void log(const c8* text, const c8* hint, E_LOG_LEVEL level = ELL_INFO) override;

	void setLogLevel(E_LOG_LEVEL level) override;
	E_LOG_LEVEL getLogLevel() const override;

	void setPrintToDebugger(bool on) override;
	void setPrintToStdout(bool on) override;
	void setReceiver(ILogReceiver* receiver) override;

private:
	mutable std::mutex Mutex;
	E_LOG_LEVEL Level = ELL_INFO;
	bool ToDebugger = false;
	bool ToStdout = false;
	ILogReceiver* Receiver = nullptr;
};
} // namespace snd
