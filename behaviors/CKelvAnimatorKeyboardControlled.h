// The keyboard-controlled character (type 115). Until its runtime is built
// it carries its record; the special variable "movementspeed" reads and
// writes its move speed.
#pragma once

#include "behaviors/CKelvRecordAnimator.h"

namespace orv::scene
{
class CKelvAnimatorKeyboardControlled
	: public CKelvRecordAnimator<kelv::SKelvKeyboardControlledRecord, kelv::EKBT_KEYBOARD_CONTROLLED>
{
public:
	using CKelvRecordAnimator::CKelvRecordAnimator;

	f32 getMoveSpeed() const { return Record.MoveSpeed; }
	void setMoveSpeed(f32 speed) { Record.MoveSpeed = speed; }

protected:
	CKelvRecordAnimator* create(ISceneManager* manager) const override
	{
		return new CKelvAnimatorKeyboardControlled(manager);
	}
};
} // namespace orv::scene
