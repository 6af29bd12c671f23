/*
 * Holds the engine logger and the process-wide Printer. CLogger::log filters by level, then sends
 * a narrow line to the history, standard error, the receiver and finally standard output. The hint
 * and UTF-16 overloads turn their input into one narrow line and call it. Printer hands each call
 * either to the calling thread's capture or, under one lock, to the installed logger.
 */
#include "engine/core/CLogger.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "engine/core/CLogCapture.h"
#include "engine/core/CLogHistory.h"
#include "engine/core/orvString.h"

namespace orv
{
CLogger::CLogger(IEventReceiver* receiver) : Receiver(receiver)
{
	setDebugName("CLogger");
}

CLogger::~CLogger()
{
	// Clears only its own entry, so a logger installed later is not lost.
	if (os::Printer::getLogger() == this)
		os::Printer::setLogger(nullptr);
}

void CLogger::log(const c8* text, ELOG_LEVEL level)
{
	if (level < LogLevel || !text)
		return;
	if (History)
		History->add(text);
	if (CopyToStandardError)
		std::fprintf(stderr, "%s\n", text);
	if (Receiver)
	{
		SEvent event;
		event.EventType = EET_LOG_TEXT_EVENT;
		event.LogEvent.Text = text;
		event.LogEvent.Level = level;
		if (Receiver->OnEvent(event))
			return;
	}
	if (CopyToStandardError)
		return;
	std::fputs(text, stdout);
	std::fputc('\n', stdout);
	std::fflush(stdout);
}

void CLogger::log(const c8* text, const c8* hint, ELOG_LEVEL level)
{
	if (level < LogLevel)
		return;
	// Joins text, colon, space and hint: text "Could not open" with hint "a.png" becomes "Could
	// not open: a.png"; a null part becomes empty. The early level check avoids building a dropped
	// line.
	std::string s = text ? text : "";
	s += ": ";
	s += hint ? hint : "";
	log(s.c_str(), level);
}

void CLogger::log(const c16* text, ELOG_LEVEL level)
{
	if (level < LogLevel || !text)
		return;
	log(core::utf16ToUtf8(text).c_str(), level);
}

void CLogger::log(const c16* text, const c16* hint, ELOG_LEVEL level)
{
	if (level < LogLevel)
		return;
	log(core::utf16ToUtf8(text ? text : u"").c_str(), core::utf16ToUtf8(hint ? hint : u"").c_str(), level);
}

namespace os
{
namespace
{
// Log calls may come from helper threads: the entry is read and the logger
// called under one lock, so lines never interleave and the logger is not
// changed under a caller. Recursive, because a receiver may log in turn.
std::recursive_mutex PrinterMutex;
ILogger* ProcessLogger = nullptr;
} // namespace

void Printer::log(const c8* text, ELOG_LEVEL level)
{
	// A capture takes the line without the lock, so captured work on a helper thread never waits
	// on other threads' logging.
	if (CLogCapture* capture = CLogCapture::current())
		return capture->add(text, nullptr, false, level);
	std::lock_guard<std::recursive_mutex> lock(PrinterMutex);
	if (ProcessLogger)
		ProcessLogger->log(text, level);
}

void Printer::log(const c8* text, const c8* hint, ELOG_LEVEL level)
{
	if (CLogCapture* capture = CLogCapture::current())
		return capture->add(text, hint, true, level);
	std::lock_guard<std::recursive_mutex> lock(PrinterMutex);
	if (ProcessLogger)
		ProcessLogger->log(text, hint, level);
}

void Printer::log(const c16* text, ELOG_LEVEL level)
{
	if (CLogCapture* capture = CLogCapture::current())
	{
		// Converted here because captured lines are narrow; a null text is dropped, as CLogger
		// drops it.
		if (text)
			capture->add(core::utf16ToUtf8(text).c_str(), nullptr, false, level);
		return;
	}
	std::lock_guard<std::recursive_mutex> lock(PrinterMutex);
	if (ProcessLogger)
		ProcessLogger->log(text, level);
}

ILogger* Printer::getLogger()
{
	std::lock_guard<std::recursive_mutex> lock(PrinterMutex);
	return ProcessLogger;
}

void Printer::setLogger(ILogger* logger)
{
	std::lock_guard<std::recursive_mutex> lock(PrinterMutex);
	ProcessLogger = logger;
}
} // namespace os
} // namespace orv
