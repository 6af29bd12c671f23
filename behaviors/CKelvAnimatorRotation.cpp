/*
 * Turns a node on each animate call. In constant mode the speed is scaled by the engine time since
 * the last call. In rotate-to mode the node is slerped from the start to the target rotation by
 * the fraction of the span from LastTime to EndTime. Once that span has passed, the behaviour
 * removes itself from the node.
 */
#include "behaviors/CKelvAnimatorRotation.h"

#include "engine/core/quaternion.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/ISceneNode.h"

namespace orv::scene
{
CKelvAnimatorRotation::CKelvAnimatorRotation(ISceneManager* manager, const core::vector3df& speed)
	: CKelvAnimatorBase(manager), Speed(speed), LastTime(now())
{
	setDebugName("CKelvAnimatorRotation");
}

void CKelvAnimatorRotation::animate(ISceneNode* node, u32 timeMs)
{
	if (RotateTo)
	{
		if (!node || EndTime == LastTime)
			return;
		// Example: LastTime 1000, EndTime 3000 and timeMs 2000 give t 0.5, halfway between the two
		// rotations.
		const f32 t = static_cast<f32>(timeMs - LastTime) / static_cast<f32>(EndTime - LastTime);
		if (t > 1.0f)
		{
			// Only t above 1 removes it, so a frame at exactly EndTime still sets the target; the
			// method returns right after.
			node->removeAnimator(this);
			return;
		}
		const core::quaternion from(StartRotation * core::DEGTORAD);
		const core::quaternion to(Speed * core::DEGTORAD);
		core::quaternion between;
		between.slerp(from, to, t);
		core::vector3df euler;
		between.toEuler(euler);
		// Turns the Euler radians back into degrees, undoing the DEGTORAD scaling above.
		node->setRotation(euler * 57.29578f);
		return;
	}
	if (!node || timeMs == LastTime)
		return;
	// Example: speed (0, 1, 0) with 50 ms passed gives 5 steps, adding 5 degrees around Y.
	const f32 steps = static_cast<f32>(timeMs - LastTime) / 10.0f;
	node->setRotation(node->getRotation() + Speed * steps);
	LastTime = timeMs;
}

ISceneNodeAnimator* CKelvAnimatorRotation::clone(ISceneNode* node, ISceneManager* newManager)
{
	(void)node;
	auto* copy = new CKelvAnimatorRotation(newManager ? newManager : Manager, Speed);
	copy->LastTime = LastTime;
	return copy;
}

void CKelvAnimatorRotation::writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	(void)options;
	if (out)
		out->addVector3d("Rotation", Speed);
}

void CKelvAnimatorRotation::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	(void)options;
	if (in)
		Speed = in->getAttributeAsVector3d("Rotation");
}

void CKelvAnimatorRotation::applyRecord(const kelv::SKelvBehaviorRecord& record, const kelv::SVNActionContext& context)
{
	(void)context;
	if (const auto* r = record.get<kelv::SKelvRotationRecord>())
		Speed = r->Rotation;
}

void CKelvAnimatorRotation::setRotateTo(const core::vector3df& target, const core::vector3df& start, u32 endTime)
{
	RotateTo = true;
	Speed = target;
	StartRotation = start;
	EndTime = endTime;
}
} // namespace orv::scene
