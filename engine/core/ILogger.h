// The logger interface and the process-wide logging entry every module uses.
#pragma once

#include "engine/core/IEventReceiver.h"
#include "engine/core/IReferenceCounted.h"

namespace orv
{
class ILogger : public virtual IReferenceCounted
{
public:
	virtual ELOG_LEVEL getLogLevel() const = 0;
	virtual void setLogLevel(ELOG_LEVEL level) = 0;
	virtual void log(const c16* text, ELOG_LEVEL level = ELL_INFORMATION) = 0;
	virtual void log(const c16* text, const c16* hint, ELOG_LEVEL level = ELL_INFORMATION) = 0;
	virtual void log(const c8* text, const c8* hint, ELOG_LEVEL level = ELL_INFORMATION) = 0;
	virtual void log(const c8* text, ELOG_LEVEL level = ELL_INFORMATION) = 0;
};

namespace os
{
//! The process-wide logger entry: a request goes to the current logger when
//! there is one and is dropped otherwise. The entry holds no reference; whoever
//! installs a logger clears the entry before the logger goes away.
//! Safe to call from any thread: calls are passed on one at a time, and a
//! thread that captures its lines (CLogCapture) keeps them to itself.
class Printer
{
public:
	static void log(const c8* text, ELOG_LEVEL level = ELL_INFORMATION);
	static void log(const c8* text, const c8* hint, ELOG_LEVEL level = ELL_INFORMATION);
	static void log(const c16* text, ELOG_LEVEL level = ELL_INFORMATION);

	static ILogger* getLogger();
	static void setLogger(ILogger* logger);
};
} // namespace os
} // namespace orv
