// The first-person camera (type 104). Until its runtime is built it carries
// its record; the special variable "movementspeed" reads and writes its move
// speed.
#pragma once

#include "behaviors/CKelvRecordAnimator.h"

namespace orv::scene
{
class CKelvAnimatorCameraFPS : public CKelvRecordAnimator<kelv::SKelvCameraFPSRecord, kelv::EKBT_CAMERA_FPS>
{
public:
	using CKelvRecordAnimator::CKelvRecordAnimator;

	f32 getMoveSpeed() const { return Record.MoveSpeed; }
	void setMoveSpeed(f32 speed) { Record.MoveSpeed = speed; }

protected:
	CKelvRecordAnimator* create(ISceneManager* manager) const override { return new CKelvAnimatorCameraFPS(manager); }
};
} // namespace orv::scene
