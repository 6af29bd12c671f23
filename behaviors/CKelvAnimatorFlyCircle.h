// Flight on a circle (type 102) around a centre, in the plane perpendicular
// to the direction, at a speed in radians per millisecond.
#pragma once

#include "behaviors/CKelvAnimatorBase.h"

namespace orv::scene
{
class CKelvAnimatorFlyCircle : public CKelvAnimatorBase
{
public:
	//! Starts at the engine time now.
	CKelvAnimatorFlyCircle(ISceneManager* manager, const core::vector3df& center = core::vector3df(0, 0, 0),
		f32 radius = 100.0f, f32 speed = 0.001f, const core::vector3df& direction = core::vector3df(0, 1, 0));

	void animate(ISceneNode* node, u32 timeMs) override;
	ISceneNodeAnimator* clone(ISceneNode* node, ISceneManager* newManager = nullptr) override;
	s32 typeId() const override { return kelv::EKBT_FLY_CIRCLE; }
	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	//! Also starts the circle at time 0.
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	void applyRecord(const kelv::SKelvBehaviorRecord& record, const kelv::SVNActionContext& context) override;

	//! The two unit vectors spanning the circle's plane.
	const core::vector3df& getU() const { return U; }
	const core::vector3df& getV() const { return V; }

private:
	//! Normalises the direction (a zero one becomes (0, 1, 0)) and derives U
	//! and V from it.
	void setDirection(const core::vector3df& direction);

	core::vector3df Center;
	core::vector3df Direction;
	f32 Radius;
	f32 Speed;
	u32 StartTime;
	core::vector3df U;
	core::vector3df V;
};
} // namespace orv::scene
