#include "scripting/CScriptWatchdog.h"

#include <js/Interrupt.h>

namespace orv::script
{
CScriptWatchdog::CScriptWatchdog(JSContext* context) : Context(context)
{
	Thread = std::thread([this] { run(); });
}

CScriptWatchdog::~CScriptWatchdog()
{
	{
		std::lock_guard<std::mutex> lock(Mutex);
		Quit = true;
	}
	Wake.notify_all();
	Thread.join();
}

void CScriptWatchdog::arm(u32 budgetMs)
{
	Fired = false;
	{
		std::lock_guard<std::mutex> lock(Mutex);
		Armed = true;
		Limited = budgetMs != 0;
		++Generation;
		Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(budgetMs);
	}
	Wake.notify_all();
}

void CScriptWatchdog::disarm()
{
	{
		std::lock_guard<std::mutex> lock(Mutex);
		Armed = false;
		++Generation;
	}
	Wake.notify_all();
	Fired = false;
}

void CScriptWatchdog::run()
{
	std::unique_lock<std::mutex> lock(Mutex);
	while (!Quit)
	{
		if (!Armed)
		{
			Wake.wait(lock);
			continue;
		}
		// Wait for the next check or the deadline of this run, whichever
		// comes first; a disarm or re-arm changes the generation and starts
		// the wait over.
		const u64 generation = Generation;
		const auto check = std::chrono::steady_clock::now() + std::chrono::milliseconds(CheckIntervalMs);
		const bool atDeadline = Limited && Deadline <= check;
		Wake.wait_until(lock, atDeadline ? Deadline : check, [&] { return Quit || Generation != generation; });
		if (Quit || Generation != generation)
			continue;
		if (atDeadline)
		{
			Armed = false;
			Fired = true;
		}
		// Thread-safe by design: it only sets a flag the context polls.
		JS_RequestInterruptCallback(Context);
	}
}
} // namespace orv::script
