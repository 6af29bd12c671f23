/*
 * Moves a node around a circle. setDirection turns the direction into two unit vectors, U and V,
 * that span the circle's plane. animate places the node at Center plus Radius times U·cos + V·sin,
 * with the angle growing linearly from StartTime. The constructor, readAttributes and applyRecord
 * all end in setDirection, so U and V always follow the stored direction.
 */
#include "behaviors/CKelvAnimatorFlyCircle.h"

#include <cmath>

#include "engine/io/IAttributes.h"
#include "engine/scene/ISceneNode.h"

namespace orv::scene
{
CKelvAnimatorFlyCircle::CKelvAnimatorFlyCircle(ISceneManager* manager, const core::vector3df& center, f32 radius,
	f32 speed, const core::vector3df& direction)
	: CKelvAnimatorBase(manager), Center(center), Radius(radius), Speed(speed), StartTime(now())
{
	setDebugName("CKelvAnimatorFlyCircle");
	setDirection(direction);
}

void CKelvAnimatorFlyCircle::setDirection(const core::vector3df& direction)
{
	Direction = direction.equals(core::vector3df(0, 0, 0), 0.000001f) ? core::vector3df(0, 1, 0) : direction;
	Direction.normalize();
	// The helper axis must not be parallel to Direction: a horizontal direction uses the Y axis
	// and any other uses the X axis. For (0,1,0), V = (50,0,0) × (0,1,0) points along +Z, and U =
	// V × Direction gives (-1,0,0).
	if (Direction.Y == 0.0f)
		V = core::vector3df(0, 50, 0).crossProduct(Direction);
	else
		V = core::vector3df(50, 0, 0).crossProduct(Direction);
	V.normalize();
	U = V.crossProduct(Direction);
	U.normalize();
}

void CKelvAnimatorFlyCircle::animate(ISceneNode* node, u32 timeMs)
{
	if (!node)
		return;
	// Example: speed 0.001 and 1571 ms elapsed give about 1.571 radians, a quarter turn, which
	// puts the node at Center + V * Radius.
	const f32 angle = static_cast<f32>(timeMs - StartTime) * Speed;
	node->setPosition(Center + (U * std::cos(angle) + V * std::sin(angle)) * Radius);
}

ISceneNodeAnimator* CKelvAnimatorFlyCircle::clone(ISceneNode* node, ISceneManager* newManager)
{
	(void)node;
	auto* copy = new CKelvAnimatorFlyCircle(newManager ? newManager : Manager, Center, Radius, Speed, Direction);
	// The copy continues at the same phase instead of restarting from its own construction time.
	copy->StartTime = StartTime;
	return copy;
}

void CKelvAnimatorFlyCircle::writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	(void)options;
	if (!out)
		return;
	out->addVector3d("Center", Center);
	out->addFloat("Radius", Radius);
	out->addFloat("Speed", Speed);
	out->addVector3d("Direction", Direction);
}

void CKelvAnimatorFlyCircle::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	(void)options;
	if (!in)
		return;
	Center = in->getAttributeAsVector3d("Center");
	Radius = in->getAttributeAsFloat("Radius");
	Speed = in->getAttributeAsFloat("Speed");
	// The angle is then measured from engine time zero.
	StartTime = 0;
	setDirection(in->getAttributeAsVector3d("Direction"));
}

void CKelvAnimatorFlyCircle::applyRecord(const kelv::SKelvBehaviorRecord& record, const kelv::SVNActionContext& context)
{
	(void)context;
	const auto* r = record.get<kelv::SKelvFlyCircleRecord>();
	if (!r)
		return;
	Center = r->Center;
	Radius = r->Radius;
	Speed = r->Speed;
	setDirection(r->Direction);
}
} // namespace orv::scene
