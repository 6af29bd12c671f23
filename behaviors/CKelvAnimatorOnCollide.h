// Runs its action list when the active camera or another node comes within
// a distance of its node, or goes beyond it (type 108). The list runs with
// the approaching node as the current node.
#pragma once

#include "behaviors/CKelvAnimatorBase.h"

namespace orv::scene
{
class CKelvAnimatorOnCollide : public CKelvAnimatorBase
{
public:
	explicit CKelvAnimatorOnCollide(ISceneManager* manager);

	void animate(ISceneNode* node, u32 timeMs) override;
	ISceneNodeAnimator* clone(ISceneNode* node, ISceneManager* newManager = nullptr) override;
	s32 typeId() const override { return kelv::EKBT_ON_COLLIDE; }
	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	void applyRecord(const kelv::SKelvBehaviorRecord& record, const kelv::SVNActionContext& context) override;

	//! 0 fires on entering the radius, 1 on leaving it.
	void setTriggeredWhen(s32 when) { TriggeredWhen = when; }
	//! 0 the active camera, 1 the node with the other id.
	void setNearToWhat(s32 what) { NearToWhat = what; }
	void setDistance(f32 distance) { Distance = distance < 0.0f ? -distance : distance; }
	void setOtherNodeId(s32 id) { OtherNodeId = id; }
	bool wasNear() const { return WasNear; }

private:
	s32 TriggeredWhen = 0;
	s32 NearToWhat = 0;
	f32 Distance = 10.0f;
	//! Not re-pointed after a clone: the copy watches the node its source
	//! watched.
	s32 OtherNodeId = -1;
	bool WasNear = false;
};
} // namespace orv::scene
