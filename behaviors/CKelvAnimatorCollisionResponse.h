// Collision response with gravity and jumping (type 103). Until its runtime
// is built it carries its record; the special variable "colsmalldistance"
// reads and writes its sliding speed.
#pragma once

#include "behaviors/CKelvRecordAnimator.h"

namespace orv::scene
{
class CKelvAnimatorCollisionResponse
	: public CKelvRecordAnimator<kelv::SKelvCollisionResponseRecord, kelv::EKBT_COLLISION_RESPONSE>
{
public:
	using CKelvRecordAnimator::CKelvRecordAnimator;

	f32 getSlidingSpeed() const { return Record.SlidingSpeed; }
	void setSlidingSpeed(f32 speed) { Record.SlidingSpeed = speed; }
	//! The sliding speed stays as set instead of following the frame time.
	void useFixedSlidingSpeed() { FixedSlidingSpeed = true; }
	bool hasFixedSlidingSpeed() const { return FixedSlidingSpeed; }

protected:
	CKelvRecordAnimator* create(ISceneManager* manager) const override
	{
		return new CKelvAnimatorCollisionResponse(manager);
	}

private:
	bool FixedSlidingSpeed = false;
};
} // namespace orv::scene
