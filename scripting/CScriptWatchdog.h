// Stops scripts that run too long. A thread waits while a script runs; when
// the script's time budget is used up it asks SpiderMonkey to interrupt the
// context, and the engine's interrupt callback then ends the script. The
// budget is per outermost script run (nested runs from natives share it).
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
	explicit CScriptWatchdog(JSContext* context);
	//! Stops and joins the thread.
	~CScriptWatchdog();
	CScriptWatchdog(const CScriptWatchdog&) = delete;
	CScriptWatchdog& operator=(const CScriptWatchdog&) = delete;

	//! A script starts: the budget counts from now. 0 means no limit.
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
	bool Quit = false;
	u64 Generation = 0;
	std::chrono::steady_clock::time_point Deadline;
	std::atomic<bool> Fired{false};
	std::thread Thread;
};
} // namespace orv::script
