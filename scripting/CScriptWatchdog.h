// Stops scripts that run too long. A thread waits while a script runs; when
// the script's time budget is used up it asks SpiderMonkey to interrupt the
// context, and the engine's interrupt callback then ends the script. The
// budget is per outermost script run (nested runs from natives share it).
// While a script runs the thread also asks for an interrupt every
// CheckIntervalMs, so that the engine can look at the script's memory.
// The thread is woken only when a run starts while it waits idle; a run that
// starts while it is still counting is taken up at its next check. The
// budget counts from when the thread takes the run up, so a run may go on
// up to one check interval longer than its budget.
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
	//! The budget of the current run was used up.
	bool hasFired() const { return Fired.load(); }

private:
	void run();

	JSContext* Context;
	std::mutex Mutex;
	std::condition_variable Wake;
	bool Armed = false;
	//! The thread waits for a run to start (and must be woken for it).
	bool Idle = false;
	//! Time budget of the current run in milliseconds, 0 for none.
	u32 BudgetMs = 0;
	bool Quit = false;
	u64 Generation = 0;
	std::atomic<bool> Fired{false};
	std::thread Thread;
};
} // namespace orv::script
