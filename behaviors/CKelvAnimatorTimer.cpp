/*
 * Runs action list 0 on the real-time clock, ignoring the engine time passed to animate, whenever
 * more than Interval milliseconds have passed since the last run.
 */
#include "behaviors/CKelvAnimatorTimer.h"

#include "engine/io/IAttributes.h"

namespace orv::scene
{
namespace
{
constexpr u32 ActionList = 0;
} // namespace

CKelvAnimatorTimer::CKelvAnimatorTimer(ISceneManager* manager) : CKelvAnimatorBase(manager, 1), LastTime(realNow())
{
	setDebugName("CKelvAnimatorTimer");
}

void CKelvAnimatorTimer::animate(ISceneNode* node, u32 timeMs)
{
	(void)timeMs;
	// An interval of zero or less turns the timer off.
	if (!Manager || !node || Interval <= 0 || isEditor())
		return;
	const u32 t = realNow();
	// Strictly more: with an interval of 5000, an elapsed 5000 waits, and 5001 fires.
	if (static_cast<u32>(Interval) < t - LastTime)
	{
		// Restarting from now, not from LastTime plus Interval, lets late frames push later runs
		// back.
		LastTime = t;
		runActionList(ActionList, node);
	}
}

ISceneNodeAnimator* CKelvAnimatorTimer::clone(ISceneNode* node, ISceneManager* newManager)
{
	(void)node;
	// The copy starts counting from its own creation.
	auto* copy = new CKelvAnimatorTimer(newManager ? newManager : Manager);
	copy->Interval = Interval;
	cloneListsInto(*copy);
	return copy;
}

void CKelvAnimatorTimer::writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	(void)options;
	if (out)
		out->addInt("IntervalMS", Interval);
}

void CKelvAnimatorTimer::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	(void)options;
	if (in)
		Interval = in->getAttributeAsInt("IntervalMS");
}

void CKelvAnimatorTimer::applyRecord(const kelv::SKelvBehaviorRecord& record, const kelv::SVNActionContext& context)
{
	const auto* r = record.get<kelv::SKelvTimerRecord>();
	if (!r)
		return;
	Interval = r->IntervalMs;
	setActionList(ActionList, kelv::CVNActionHandler::fromRecord(r->Action, context));
}
} // namespace orv::scene
