#include "scripting/CScriptWatchdog.h"

#include <js/Interrupt.h>

namespace orv::script
{
namespace
{
bool isUnderWay(u64 run)
{
	return (run & 1) != 0;
}
} // namespace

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
	BudgetMs.store(budgetMs);
	if (!isUnderWay(Run.load()))
		Run.fetch_add(1);
	wakeIfIdle();
}

void CScriptWatchdog::disarm()
{
	// Not woken: at its next check the thread finds the run over and waits
	// idle for the next one.
	if (isUnderWay(Run.load()))
		Run.fetch_add(1);
}

void CScriptWatchdog::rearm(u32 budgetMs)
{
	if (BudgetMs.load(std::memory_order_relaxed) != budgetMs)
		BudgetMs.store(budgetMs);
	const u64 run = Run.load(std::memory_order_relaxed);
	if (!isUnderWay(run))
	{
		arm(budgetMs);
		return;
	}
	// A new number for a run under way. Only this thread writes the number,
	// and the watchdog thread is not idle while a run is under way (arm()
	// woke it), so a plain store does.
	Run.store(run + 2, std::memory_order_release);
}

void CScriptWatchdog::wakeIfIdle()
{
	// The thread marks itself idle before it looks at the run number a last
	// time, and this side counts the run up before it looks at the mark: one
	// of the two sees the other. Taking the lock makes sure the thread is in
	// its wait before it is notified.
	if (Idle.load())
	{
		{
			std::lock_guard<std::mutex> lock(Mutex);
		}
		Wake.notify_all();
	}
}

void CScriptWatchdog::run()
{
	std::unique_lock<std::mutex> lock(Mutex);
	// The run whose deadline is set, and that deadline: the budget counts
	// from when this thread first sees the run, so that starting a run does
	// not have to read the clock.
	u64 timedRun = 0;
	bool limited = false;
	std::chrono::steady_clock::time_point deadline;
	while (!Quit)
	{
		u64 current = Run.load();
		if (!isUnderWay(current))
		{
			Idle.store(true);
			Wake.wait(lock, [&] { return Quit || isUnderWay(Run.load()); });
			Idle.store(false);
			continue;
		}
		// Wait for the next check or the deadline of this run, whichever
		// comes first; a run that ends or a new one starts the wait over.
		const auto now = std::chrono::steady_clock::now();
		if (timedRun != current)
		{
			timedRun = current;
			const u32 budget = BudgetMs.load();
			limited = budget != 0;
			deadline = now + std::chrono::milliseconds(budget);
		}
		const auto check = now + std::chrono::milliseconds(CheckIntervalMs);
		const bool atDeadline = limited && deadline <= check;
		Wake.wait_until(lock, atDeadline ? deadline : check, [&] { return Quit || Run.load() != current; });
		if (Quit || Run.load() != current)
			continue;
		// A run that ended meanwhile is not taken for the next one: the
		// mark names this very run.
		if (atDeadline)
		{
			FiredRun.store(current);
			limited = false;
		}
		// Thread-safe by design: it only sets a flag the context polls.
		JS_RequestInterruptCallback(Context);
	}
}
} // namespace orv::script
