/*
 * Each frame, measures the distance from its node to the active camera or to a node found by id.
 * It runs action list 0 only on a crossing: when the distance drops below the radius, or in leave
 * mode when it rises back. WasNear holds the previous frame's state, so the list runs once per
 * crossing rather than every frame inside. Modes and radius come from attributes or a behaviour
 * record.
 */
#include "behaviors/CKelvAnimatorOnCollide.h"

#include <cstring>

#include "engine/io/IAttributes.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/ISceneManager.h"

namespace orv::scene
{
namespace
{
constexpr u32 ActionList = 0;
const c8* const TriggeredWhenNames[] = {"Enters Radius", "Leaves Radius", nullptr};
const c8* const NearToWhatNames[] = {"The current active camera", "A scene node", nullptr};

//! The index of the name in a null-terminated list, 0 when it is not there.
s32 indexOf(const c8* name, const c8* const* names)
{
	// A null name or an unknown one falls back to index 0, the first option.
	for (s32 i = 0; name && names[i]; ++i)
		if (std::strcmp(names[i], name) == 0)
			return i;
	return 0;
}
} // namespace

CKelvAnimatorOnCollide::CKelvAnimatorOnCollide(ISceneManager* manager) : CKelvAnimatorBase(manager, 1)
{
	setDebugName("CKelvAnimatorOnCollide");
}

void CKelvAnimatorOnCollide::animate(ISceneNode* node, u32 timeMs)
{
	(void)timeMs;
	if (!node || !Manager || isEditor())
		return;
	ISceneNode* other = nullptr;
	if (NearToWhat == 0)
		other = Manager->getActiveCamera();
	else if (NearToWhat == 1 && OtherNodeId != -1)
		other = Manager->findNodeById(OtherNodeId);
	// With no target, or a target that is the node itself, WasNear is left as it was.
	if (!other || other == node)
		return;
	// Strictly less: with Distance 10, a node exactly 10 units away counts as outside.
	const bool near = node->getAbsolutePosition().getDistanceFrom(other->getAbsolutePosition()) < Distance;
	// Example, entering mode, radius 10: distances 12, 8, 5 give near false, true, true; only the
	// frame at 8 fires, since WasNear was still false then.
	const bool fire = (TriggeredWhen == 0 && near && !WasNear) || (TriggeredWhen == 1 && !near && WasNear);
	WasNear = near;
	if (fire)
		runActionList(ActionList, other);
}

ISceneNodeAnimator* CKelvAnimatorOnCollide::clone(ISceneNode* node, ISceneManager* newManager)
{
	(void)node;
	auto* copy = new CKelvAnimatorOnCollide(newManager ? newManager : Manager);
	copy->TriggeredWhen = TriggeredWhen;
	copy->NearToWhat = NearToWhat;
	copy->Distance = Distance;
	copy->OtherNodeId = OtherNodeId;
	// Copying WasNear keeps the copy from firing at once for a state its source had already seen.
	copy->WasNear = WasNear;
	cloneListsInto(*copy);
	return copy;
}

void CKelvAnimatorOnCollide::writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	(void)options;
	if (!out)
		return;
	// Any value other than 1 is written as the first name.
	out->addEnum("TriggeredWhen", TriggeredWhen == 1 ? TriggeredWhenNames[1] : TriggeredWhenNames[0],
		TriggeredWhenNames);
	out->addEnum("NearToWhat", NearToWhat == 1 ? NearToWhatNames[1] : NearToWhatNames[0], NearToWhatNames);
	out->addFloat("Distance", Distance);
	out->addInt("NearToWhichSceneNode", OtherNodeId);
}

void CKelvAnimatorOnCollide::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	(void)options;
	if (!in)
		return;
	TriggeredWhen = indexOf(in->getAttributeAsEnumeration("TriggeredWhen"), TriggeredWhenNames);
	NearToWhat = indexOf(in->getAttributeAsEnumeration("NearToWhat"), NearToWhatNames);
	// setDistance stores the absolute value, so -5 becomes 5.
	setDistance(in->getAttributeAsFloat("Distance"));
	// A missing node id keeps the current one rather than resetting it to -1.
	if (in->existsAttribute("NearToWhichSceneNode"))
		OtherNodeId = in->getAttributeAsInt("NearToWhichSceneNode");
}

void CKelvAnimatorOnCollide::applyRecord(const kelv::SKelvBehaviorRecord& record,
	const kelv::SVNActionContext& context)
{
	const auto* r = record.get<kelv::SKelvProximityRecord>();
	if (!r)
		return;
	TriggeredWhen = r->TriggeredWhen;
	NearToWhat = r->NearToWhat;
	Distance = r->Distance;
	OtherNodeId = r->NearNodeId;
	setActionList(ActionList, kelv::CVNActionHandler::fromRecord(r->Action, context));
}
} // namespace orv::scene
