/*
 * Runs enter and leave action lists by polling the cursor instead of listening to events. animate
 * reuses the click behaviour's pick test at the cursor position, throttled by the real-time clock.
 * It compares each result with the last look, kept in Inside. The cursor control comes from the
 * scene manager and is held by reference until destruction.
 */
#include "behaviors/CKelvAnimatorOnMouseMove.h"

#include "engine/device/ICursorControl.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/ISceneManager.h"

namespace orv::scene
{
namespace
{
constexpr u32 LeaveList = 0;
constexpr u32 EnterList = 1;
//! The shortest time between two looks at the cursor.
constexpr u32 CheckIntervalMs = 201;
} // namespace

CKelvAnimatorOnMouseMove::CKelvAnimatorOnMouseMove(ISceneManager* manager) : CKelvAnimatorOnClick(manager)
{
	setDebugName("CKelvAnimatorOnMouseMove");
	setCursorControl(manager ? manager->getCursorControl() : nullptr);
}

CKelvAnimatorOnMouseMove::~CKelvAnimatorOnMouseMove()
{
	setCursorControl(nullptr);
}

void CKelvAnimatorOnMouseMove::setCursorControl(gui::ICursorControl* cursor)
{
	if (cursor)
		cursor->grab();
	if (Cursor)
		Cursor->drop();
	Cursor = cursor;
}

void CKelvAnimatorOnMouseMove::animate(ISceneNode* node, u32 timeMs)
{
	(void)timeMs;
	if (node != Node)
	{
		setNode(node);
		// Zero marks the next look as the first, which only records whether the cursor is inside.
		LastCheckTime = 0;
	}
	if (!Cursor)
		return;
	const u32 t = realNow();
	// Example: with the last look at 1000, a frame at 1150 skips and one at 1201 looks again.
	if (LastCheckTime != 0 && t - LastCheckTime < CheckIntervalMs)
		return;
	const u32 previousCheck = LastCheckTime;
	// Stamped before the editor check, so in the editor the throttle keeps running without
	// picking.
	LastCheckTime = t;
	if (isEditor())
		return;
	const bool inside = isUnder(Cursor->getPosition());
	if (previousCheck == 0 || inside == Inside)
	{
		Inside = inside;
		return;
	}
	Inside = inside;
	runActionList(inside ? EnterList : LeaveList, Node);
}

ISceneNodeAnimator* CKelvAnimatorOnMouseMove::clone(ISceneNode* node, ISceneManager* newManager)
{
	auto* copy = new CKelvAnimatorOnMouseMove(newManager ? newManager : Manager);
	copyInto(*copy);
	// The copy shares the cursor control, each holding its own reference.
	copy->setCursorControl(Cursor);
	copy->setNode(node);
	return copy;
}

void CKelvAnimatorOnMouseMove::writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	(void)options;
	if (!out)
		return;
	out->addBool("BoundingBoxTestOnly", BoxOnly);
	// The same flag as the click behaviour's occlusion setting, saved under this behaviour's own
	// name.
	out->addBool("NoActionWhenOccluded", Occlusion);
}

void CKelvAnimatorOnMouseMove::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	(void)options;
	if (!in)
		return;
	BoxOnly = in->getAttributeAsBool("BoundingBoxTestOnly");
	Occlusion = in->getAttributeAsBool("NoActionWhenOccluded");
}

void CKelvAnimatorOnMouseMove::applyRecord(const kelv::SKelvBehaviorRecord& record,
	const kelv::SVNActionContext& context)
{
	const auto* r = record.get<kelv::SKelvMouseOverRecord>();
	if (!r)
		return;
	BoxOnly = r->BoundingBoxTestOnly;
	Occlusion = r->NoActionWhenOccluded;
	setActionList(LeaveList, kelv::CVNActionHandler::fromRecord(r->Leave, context));
	setActionList(EnterList, kelv::CVNActionHandler::fromRecord(r->Enter, context));
}
} // namespace orv::scene
