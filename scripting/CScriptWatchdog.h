// Stops scripts that run too long. A thread waits while a script runs; when
// the script's time budget is used up it asks SpiderMonkey to interrupt the
// context, and the engine's interrupt callback then ends the script. The
// budget is per outermost script run (nested runs from natives share it).
// While a script runs the thread also asks for an interrupt every
// CheckIntervalMs, so that the engine can look at the script's memory.
//
// Starting and ending a run only count a run number up (no lock, no clock):
// the frame events start a run for every registered function, many times a
// frame. The thread is woken only when a run starts while it waits idle; a
// run that starts while it is still counting is taken up at its next check.
// The budget counts from when the thread takes the run up, so a run may go
// on up to one check interval longer than its budget.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/core/orvTypes.h"

struct JSContext;

namespace orv::script
{
class CScriptWatchdog
{
public:
	//! Time between two interrupts of a running script, in milliseconds.
	static constexpr u32 CheckIntervalMs = 10;

	explicit CScriptWatchdog(JSContext* context);
	//! Stops and joins the thread.
	~CScriptWatchdog();
	CScriptWatchdog(const CScriptWatchdog&) = delete;
	CScriptWatchdog& operator=(const CScriptWatchdog&) = delete;

	//! A script starts: the budget counts from now. 0 means no time limit
	//! (the script is still interrupted for its checks).
	void arm(u32 budgetMs);
	//! The script has ended; also clears hasFired().
	void disarm();
	//! The run that is under way ends and the next starts with a budget of
	//! its own: disarm() and arm() in one step.
	void rearm(u32 budgetMs);
	//! The budget of the current run was used up.
	bool hasFired() const { return FiredRun.load() == Run.load(); }

private:
	void run();
	void wakeIfIdle();

	JSContext* Context;
	std::mutex Mutex;
	std::condition_variable Wake;
	//! Counts every start and end of a run: odd while a run is under way,
	//! each run's number its own.
	std::atomic<u64> Run{0};
	//! The number of the last run whose budget ran out; none at first.
	std::atomic<u64> FiredRun{~u64(0)};
	//! Time budget of the current run in milliseconds, 0 for none.
	std::atomic<u32> BudgetMs{0};
	//! The thread waits for a run to start (and must be woken for it).
	std::atomic<bool> Idle{false};
	bool Quit = false;
	std::thread Thread;
};
} // namespace orv::script
