// Flight along a straight line (type 101) from a start to an end point in a
// given time, once or looping. It is also the mover of animated moves (it
// then removes itself at the end, and may move a camera's target instead of
// the node) and of bullets (it then tests for hits on game actors while
// flying, runs impact actions and deletes its node at the end).
#pragma once

#include "behaviors/CKelvAnimatorBase.h"

namespace orv::scene
{
class CKelvAnimatorFlyStraight : public CKelvAnimatorBase
{
public:
	//! Starts at the engine time now (setStartTime changes it).
	CKelvAnimatorFlyStraight(ISceneManager* manager, const core::vector3df& start = core::vector3df(0, 0, 0),
		const core::vector3df& end = core::vector3df(0, 0, 0), u32 timeForWay = 3000, bool loop = true);

	void animate(ISceneNode* node, u32 timeMs) override;
	ISceneNodeAnimator* clone(ISceneNode* node, ISceneManager* newManager = nullptr) override;
	s32 typeId() const override { return kelv::EKBT_FLY_STRAIGHT; }
	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	void applyRecord(const kelv::SKelvBehaviorRecord& record, const kelv::SVNActionContext& context) override;

	//! Tests for hits on game actors while flying; the shooter is never hit.
	void setHitTest(ISceneNode* shooter, s32 damage);
	//! Replaces the impact actions (the behaviour takes a reference of its
	//! own); they run at the end or on a hit when the flight took at most
	//! `timeLimitMs` (below 1: no limit).
	void setImpactAction(kelv::CVNActionHandler* list, s32 timeLimitMs);

	void setStartTime(u32 time) { StartTime = time; }
	void setRemoveWhenFinished(bool on) { RemoveWhenFinished = on; }
	void setMoveCameraTarget(bool on) { MoveCameraTarget = on; }
	void setDeleteNodeWhenFinished(bool on) { DeleteNodeWhenFinished = on; }

private:
	void recalculate();
	//! The first living game actor (other than the shooter) whose box touches
	//! the node's; it is hit. False when there is none.
	bool testHit(ISceneNode* node);
	static void collectActors(ISceneNode* node, const ISceneNode* shooter, core::array<ISceneNode*>& out);

	core::vector3df Start;
	core::vector3df End;
	core::vector3df Direction;
	f32 WayLength = 0.0f;
	f32 TimeFactor = 0.0f;
	u32 StartTime;
	u32 TimeForWay;
	bool Loop;
	bool RemoveWhenFinished = false;
	bool MoveCameraTarget = false;
	bool DeleteNodeWhenFinished = false;
	s32 ImpactTimeLimit = 0;
	bool HitTest = false;
	ISceneNode* Shooter = nullptr;
	s32 Damage = 0;
	//! Reused by every hit test.
	core::array<ISceneNode*> Actors;
};
} // namespace orv::scene
