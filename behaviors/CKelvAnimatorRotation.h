// Constant rotation (type 100): the node turns by the speed (degrees per
// 10 ms around X, Y and Z) times the time passed. In rotate-to mode, set by
// the change-rotation action, it turns the node from a start rotation to a
// target rotation by the end time (spherical interpolation) and then removes
// itself.
#pragma once

#include "behaviors/CKelvAnimatorBase.h"

namespace orv::scene
{
class CKelvAnimatorRotation : public CKelvAnimatorBase
{
public:
	//! The last time is the engine time now.
	explicit CKelvAnimatorRotation(ISceneManager* manager,
		const core::vector3df& speed = core::vector3df(0, 0, 0));

	void animate(ISceneNode* node, u32 timeMs) override;
	ISceneNodeAnimator* clone(ISceneNode* node, ISceneManager* newManager = nullptr) override;
	s32 typeId() const override { return kelv::EKBT_ROTATION; }
	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	void applyRecord(const kelv::SKelvBehaviorRecord& record, const kelv::SVNActionContext& context) override;

	//! Turns the behaviour into a rotate-to: from `start` (degrees) at the
	//! last time to `target` at `endTime`.
	void setRotateTo(const core::vector3df& target, const core::vector3df& start, u32 endTime);

	const core::vector3df& getSpeed() const { return Speed; }
	void setSpeed(const core::vector3df& speed) { Speed = speed; }
	bool isRotateTo() const { return RotateTo; }

private:
	//! The speed, or the target rotation in rotate-to mode.
	core::vector3df Speed;
	//! The time of the last step; in rotate-to mode the start time.
	u32 LastTime;
	bool RotateTo = false;
	core::vector3df StartRotation = core::vector3df(0, 0, 0);
	u32 EndTime = 0;
};
} // namespace orv::scene
