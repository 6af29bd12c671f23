// Runs its action list once, on the first frame its node is animated; in a
// reloaded scene only when asked to.
#pragma once

#include "behaviors/CKelvAnimatorBase.h"

namespace orv::scene
{
class CKelvAnimatorOnFirstFrame : public CKelvAnimatorBase
{
public:
	explicit CKelvAnimatorOnFirstFrame(ISceneManager* manager);

	void animate(ISceneNode* node, u32 timeMs) override;
	ISceneNodeAnimator* clone(ISceneNode* node, ISceneManager* newManager = nullptr) override;
	s32 typeId() const override { return kelv::EKBT_ON_FIRST_FRAME; }
	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	void applyRecord(const kelv::SKelvBehaviorRecord& record, const kelv::SVNActionContext& context) override;

	bool hasFired() const { return Fired; }

private:
	bool Fired = false;
	bool AlsoOnReload = false;
};
} // namespace orv::scene
