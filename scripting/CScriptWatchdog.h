// Stops scripts that run too long. A thread waits while a script runs; when
// the script's time budget is used up it asks SpiderMonkey to interrupt the
// context, and the engine's interrupt callback then ends the script. The
// budget is per outermost script run (nested runs from natives share it).
// While a script runs the thread also asks for an interrupt every
// CheckIntervalMs, so that the engine can look at the script's memory.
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
	//! The current run has a deadline.
	bool Limited = false;
	bool Quit = false;
	u64 Generation = 0;
	std::chrono::steady_clock::time_point Deadline;
	std::atomic<bool> Fired{false};
	std::thread Thread;
};
} // namespace orv::script
