// The queue of promise jobs (promise reactions and the continuations of async
// functions) of the script engine's context. SpiderMonkey appends to it; the
// engine takes the jobs out and runs them after each outermost script run, so
// that the jobs run within that run's time budget and memory limit.
#pragma once

#include <js/GCVector.h>
#include <js/Promise.h>
#include <js/RootingAPI.h>

namespace orv::script
{
class CScriptJobQueue : public JS::JobQueue
{
public:
	//! Installs itself as the context's job queue; must be destroyed before
	//! the context.
	explicit CScriptJobQueue(JSContext* context);

	JSObject* getIncumbentGlobal(JSContext* context) override;
	bool enqueuePromiseJob(JSContext* context, JS::HandleObject promise, JS::HandleObject job,
		JS::HandleObject allocationSite, JS::HandleObject incumbentGlobal) override;
	//! SpiderMonkey's own request to run the jobs: the engine runs them
	//! itself at the end of each outermost run, so nothing happens here.
	void runJobs(JSContext* context) override;
	bool empty() const override;

	//! Takes the oldest job out; false when there is none.
	bool take(JS::MutableHandleObject job);
	//! Forgets every queued job.
	void clear();

private:
	//! Set aside while a debugger evaluates; not used by the player.
	class CSavedQueue;
	js::UniquePtr<SavedJobQueue> saveJobQueue(JSContext* context) override;

	using JobVector = JS::GCVector<JSObject*, 0, js::SystemAllocPolicy>;
	JS::PersistentRooted<JobVector> Jobs;
	//! Index of the oldest job not yet taken.
	size_t Next = 0;
};
} // namespace orv::script
