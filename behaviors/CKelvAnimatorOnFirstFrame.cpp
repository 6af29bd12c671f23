/*
 * Runs action list 0 at most once, on the first animate call. It skips the run in the editor, and
 * also when the scene manager's parameters mark the scene as reloaded, unless AlsoOnReload is set.
 */
#include "behaviors/CKelvAnimatorOnFirstFrame.h"

#include "engine/io/IAttributes.h"
#include "engine/scene/ISceneManager.h"

namespace orv::scene
{
namespace
{
constexpr u32 ActionList = 0;
} // namespace

CKelvAnimatorOnFirstFrame::CKelvAnimatorOnFirstFrame(ISceneManager* manager) : CKelvAnimatorBase(manager, 1)
{
	setDebugName("CKelvAnimatorOnFirstFrame");
}

void CKelvAnimatorOnFirstFrame::animate(ISceneNode* node, u32 timeMs)
{
	(void)timeMs;
	if (Fired)
		return;
	// Set before the checks, so a run skipped in the editor or on reload is gone for good, not
	// retried next frame.
	Fired = true;
	if (Manager)
	{
		if (isEditor())
			return;
		if (!AlsoOnReload && Manager->getParameters()->getAttributeAsBool("ORV_Reloaded"))
			return;
	}
	// Without a manager neither check can be made, and the list runs.
	runActionList(ActionList, node);
}

ISceneNodeAnimator* CKelvAnimatorOnFirstFrame::clone(ISceneNode* node, ISceneManager* newManager)
{
	(void)node;
	// The copy starts unfired and gets its own first frame.
	auto* copy = new CKelvAnimatorOnFirstFrame(newManager ? newManager : Manager);
	copy->AlsoOnReload = AlsoOnReload;
	cloneListsInto(*copy);
	return copy;
}

void CKelvAnimatorOnFirstFrame::writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	(void)options;
	if (out)
		out->addBool("AlsoOnReload", AlsoOnReload);
}

void CKelvAnimatorOnFirstFrame::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	(void)options;
	if (in)
		AlsoOnReload = in->getAttributeAsBool("AlsoOnReload");
}

void CKelvAnimatorOnFirstFrame::applyRecord(const kelv::SKelvBehaviorRecord& record,
	const kelv::SVNActionContext& context)
{
	const auto* r = record.get<kelv::SKelvOnFirstFrameRecord>();
	if (!r)
		return;
	AlsoOnReload = r->AlsoOnReload;
	setActionList(ActionList, kelv::CVNActionHandler::fromRecord(r->Action, context));
}
} // namespace orv::scene
