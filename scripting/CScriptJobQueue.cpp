/*
 * Holds promise jobs in a rooted vector read from index Next: enqueuePromiseJob appends, take
 * hands them out oldest first, and once all are taken the vector is emptied and Next returns to 0.
 * CSavedQueue moves the pending jobs and Next aside and puts them back when destroyed.
 */
#include "scripting/CScriptJobQueue.h"

#include <js/GlobalObject.h>
#include <jsapi.h>

namespace orv::script
{
class CScriptJobQueue::CSavedQueue : public JS::JobQueue::SavedJobQueue
{
public:
	CSavedQueue(JSContext* context, CScriptJobQueue& queue)
		: Queue(queue), Saved(context, std::move(queue.Jobs.get())), SavedNext(queue.Next)
	{
		// Emptied explicitly so the live queue starts with no jobs after the move.
		Queue.Jobs.get().clear();
		Queue.Next = 0;
	}
	~CSavedQueue() override
	{
		Queue.Jobs.get() = std::move(Saved.get());
		Queue.Next = SavedNext;
	}

private:
	CScriptJobQueue& Queue;
	JS::PersistentRooted<JobVector> Saved;
	size_t SavedNext;
};

CScriptJobQueue::CScriptJobQueue(JSContext* context) : Jobs(context)
{
	JS::SetJobQueue(context, this);
}

JSObject* CScriptJobQueue::getIncumbentGlobal(JSContext* context)
{
	return JS::CurrentGlobalOrNull(context);
}

bool CScriptJobQueue::enqueuePromiseJob(JSContext* context, JS::HandleObject, JS::HandleObject job,
	JS::HandleObject, JS::HandleObject)
{
	if (!Jobs.get().append(job))
	{
		JS_ReportOutOfMemory(context);
		return false;
	}
	return true;
}

void CScriptJobQueue::runJobs(JSContext*)
{
}

bool CScriptJobQueue::empty() const
{
	// Jobs before Next were already taken but stay stored until clear().
	return Next >= Jobs.get().length();
}

bool CScriptJobQueue::take(JS::MutableHandleObject job)
{
	if (empty())
	{
		// Resetting here keeps the vector from growing across runs.
		clear();
		return false;
	}
	job.set(Jobs.get()[Next]);
	++Next;
	return true;
}

void CScriptJobQueue::clear()
{
	Jobs.get().clear();
	Next = 0;
}

js::UniquePtr<JS::JobQueue::SavedJobQueue> CScriptJobQueue::saveJobQueue(JSContext* context)
{
	return js::MakeUnique<CSavedQueue>(context, *this);
}
} // namespace orv::script
