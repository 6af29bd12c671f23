// The game actor (type 113). Until its runtime is built it carries its
// record; the special variables "health" and "movementspeed" reach its health
// and movement speed, and straight flights with a hit test hit it.
#pragma once

#include "behaviors/CKelvRecordAnimator.h"

namespace orv::scene
{
class CKelvAnimatorGameAI : public CKelvRecordAnimator<kelv::SKelvGameActorRecord, kelv::EKBT_GAME_ACTOR>
{
public:
	using CKelvRecordAnimator::CKelvRecordAnimator;

	s32 getHealth() const { return Record.Health; }
	void setHealth(s32 health) { Record.Health = health; }
	f32 getMovementSpeed() const { return Record.MovementSpeed; }
	void setMovementSpeed(f32 speed) { Record.MovementSpeed = speed; }

	//! Takes `damage` from the health (not below 0); nothing when `source`
	//! is null or the actor is dead already. The actor's hit and die lists
	//! run with its runtime.
	void hit(s32 damage, ISceneNode* source)
	{
		if (!source || Record.Health <= 0)
			return;
		const s64 left = static_cast<s64>(Record.Health) - damage;
		Record.Health = left < 0 ? 0 : (left > 2147483647 ? 2147483647 : static_cast<s32>(left));
	}

protected:
	CKelvRecordAnimator* create(ISceneManager* manager) const override { return new CKelvAnimatorGameAI(manager); }
};
} // namespace orv::scene
