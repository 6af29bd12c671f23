// Runs its action list every time an interval of real time has passed
// (type 111): on the first frame after more than the interval, at most once
// a frame; missed intervals are not made up.
#pragma once

#include "behaviors/CKelvAnimatorBase.h"

namespace orv::scene
{
class CKelvAnimatorTimer : public CKelvAnimatorBase
{
public:
	//! Starts counting at the real-time clock now.
	explicit CKelvAnimatorTimer(ISceneManager* manager);

	void animate(ISceneNode* node, u32 timeMs) override;
	ISceneNodeAnimator* clone(ISceneNode* node, ISceneManager* newManager = nullptr) override;
	s32 typeId() const override { return kelv::EKBT_TIMER; }
	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	void applyRecord(const kelv::SKelvBehaviorRecord& record, const kelv::SVNActionContext& context) override;

	void setInterval(s32 intervalMs) { Interval = intervalMs; }
	s32 getInterval() const { return Interval; }

private:
	u32 LastTime;
	s32 Interval = 5000;
};
} // namespace orv::scene
