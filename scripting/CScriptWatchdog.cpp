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
	bool wake;
	{
		std::lock_guard<std::mutex> lock(Mutex);
		Armed = true;
		BudgetMs = budgetMs;
		++Generation;
		wake = Idle;
	}
	// A thread that is still counting (a run ended less than a check interval
	// ago) takes the new run up at its next check, so short runs in a row
	// (the frame events) do not wake it every time.
	if (wake)
		Wake.notify_all();
}

void CScriptWatchdog::disarm()
{
	{
		std::lock_guard<std::mutex> lock(Mutex);
		Armed = false;
		++Generation;
	}
	// Not woken: at its next check the thread finds the run over and waits
	// idle for the next one.
	Fired = false;
}

void CScriptWatchdog::run()
{
	std::unique_lock<std::mutex> lock(Mutex);
	// The run whose deadline is set, and that deadline: the budget counts
	// from when this thread first sees the run, so that starting a run does
	// not have to read the clock.
	u64 timedGeneration = 0;
	bool limited = false;
	std::chrono::steady_clock::time_point deadline;
	while (!Quit)
	{
		if (!Armed)
		{
			Idle = true;
			Wake.wait(lock);
			Idle = false;
			continue;
		}
		// Wait for the next check or the deadline of this run, whichever
		// comes first; a disarm or re-arm changes the generation and starts
		// the wait over.
		const u64 generation = Generation;
		const auto now = std::chrono::steady_clock::now();
		if (timedGeneration != generation)
		{
			timedGeneration = generation;
			limited = BudgetMs != 0;
			deadline = now + std::chrono::milliseconds(BudgetMs);
		}
		const auto check = now + std::chrono::milliseconds(CheckIntervalMs);
		const bool atDeadline = limited && deadline <= check;
		Wake.wait_until(lock, atDeadline ? deadline : check, [&] { return Quit || Generation != generation; });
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
