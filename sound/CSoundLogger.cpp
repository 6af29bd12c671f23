/*
 * Keeps one process-wide logger and turns each message into output. A message below the level is
 * dropped, a receiver may then take it, and otherwise it is printed as one line to stderr, stdout
 * or both. Every method holds the mutex, so threads neither interleave lines nor race on the
 * settings.
 */
#include "sound/CSoundLogger.h"

#include <cstdio>
#include <string>

namespace snd
{
ISoundLogger* getSoundLogger()
{
	// Never destroyed: sounds may still log while static objects go away.
	static CSoundLogger* logger = new CSoundLogger();
	return logger;
}

void CSoundLogger::log(const c8* text, E_LOG_LEVEL level)
{
	log(text, nullptr, level);
}

void CSoundLogger::log(const c8* text, const c8* hint, E_LOG_LEVEL level)
{
	std::lock_guard<std::mutex> lock(Mutex);
	// The level test comes before the receiver, so a receiver never sees filtered messages.
	if (level < Level)
		return;
	if (!text)
		text = "";
	// The receiver runs while the non-recursive mutex is held, so it must not call back into this
	// logger. Returning true means it handled the message, and nothing is printed.
	if (Receiver && Receiver->onLogMessage(text, hint, level))
		return;
	if (!ToDebugger && !ToStdout)
		return;

	std::string line = "Sonavel: ";
	line += text;
	// With text "Could not open sound file" and hint "a.wav", the line is "Sonavel: Could not open
	// sound file: a.wav" plus a newline.
	if (hint && *hint)
	{
		line += ": ";
		line += hint;
	}
	line += '\n';
	if (ToDebugger)
		std::fputs(line.c_str(), stderr);
	if (ToStdout)
	{
		std::fputs(line.c_str(), stdout);
		std::fflush(stdout);
	}
}

void CSoundLogger::setLogLevel(E_LOG_LEVEL level)
{
	std::lock_guard<std::mutex> lock(Mutex);
	Level = level;
}

E_LOG_LEVEL CSoundLogger::getLogLevel() const
{
	std::lock_guard<std::mutex> lock(Mutex);
	return Level;
}

void CSoundLogger::setPrintToDebugger(bool on)
{
	std::lock_guard<std::mutex> lock(Mutex);
	ToDebugger = on;
}

void CSoundLogger::setPrintToStdout(bool on)
{
	std::lock_guard<std::mutex> lock(Mutex);
	ToStdout = on;
}

void CSoundLogger::setReceiver(ILogReceiver* receiver)
{
	std::lock_guard<std::mutex> lock(Mutex);
	Receiver = receiver;
}
} // namespace snd
