// The third-person camera (type 114): the camera looks at a followed node
// (at its middle, raised by a target height) and, by its follow mode, stays
// where it is, follows from behind turning with the node (smoothly, catching
// up with the place behind it), or keeps its offset without turning. With a
// collision world it is pulled in towards the node when a wall comes
// between them. It reads no input.
#pragma once

#include "behaviors/CKelvAnimatorBase.h"

namespace orv::gui
{
class ICursorControl;
}

namespace orv::scene
{
class ICameraSceneNode;

class CKelvAnimator3rdPersonCamera : public CKelvAnimatorBase
{
public:
	enum EFollowMode
	{
		EFM_FIXED = 0,
		EFM_FOLLOW_FROM_BEHIND = 1,
		EFM_FOLLOW_FIXED_ROTATION = 2
	};

	explicit CKelvAnimator3rdPersonCamera(ISceneManager* manager);
	~CKelvAnimator3rdPersonCamera() override;

	void animate(ISceneNode* node, u32 timeMs) override;
	ISceneNodeAnimator* clone(ISceneNode* node, ISceneManager* newManager = nullptr) override;
	s32 typeId() const override { return kelv::EKBT_CAMERA_THIRD_PERSON; }
	void replaceSceneNodeId(s32 oldId, s32 newId) override;
	//! "Object to Follow", "FollowSmoothingSpeed",
	//! "AdditionalRotationForLooking", "FollowMode", "TargetHeight" and
	//! "CollideWithWorld".
	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	void applyRecord(const kelv::SKelvBehaviorRecord& record, const kelv::SVNActionContext& context) override;

	//! The world the camera keeps out of (a reference; null: none).
	void setWorld(ITriangleSelector* world) override;
	ITriangleSelector* getWorld() const { return World; }
	void setCollideWithWorld(bool on) { CollideWithWorld = on; }
	void setFollowedNodeId(s32 id)
	{
		FollowedNodeId = id;
		LookedUp = false;
	}
	s32 getFollowedNodeId() const { return FollowedNodeId; }
	void setFollowMode(s32 mode) { FollowMode = mode; }
	void setFollowSmoothingSpeed(f32 speed) { FollowSmoothingSpeed = speed; }
	void setTargetHeight(f32 height) { TargetHeight = height; }
	void setAdditionalRotation(const core::vector3df& degrees) { AdditionalRotation = degrees; }
	ISceneNode* getFollowedNode() const { return Followed; }
	const core::vector3df& getRelativeOffset() const { return RelativeOffset; }

private:
	void follow(ISceneNode* node);
	//! Shortens the way from the camera's target to q so that it stops
	//! short of the world.
	void keepOutOfWorld(ICameraSceneNode* camera, core::vector3df& q);

	gui::ICursorControl* CursorControl;
	s32 FollowedNodeId = -1;
	f32 FollowSmoothingSpeed = 15.0f;
	core::vector3df AdditionalRotation = core::vector3df(0, 0, 0);
	s32 FollowMode = EFM_FOLLOW_FROM_BEHIND;
	f32 TargetHeight = 0.0f;
	ITriangleSelector* World = nullptr;
	bool CollideWithWorld = true;
	u32 LastTime = 0;
	core::vector3df RelativeOffset = core::vector3df(0, 0, 0);
	core::vector3df HeadOffset = core::vector3df(0, 0, 0);
	ISceneNode* Followed = nullptr;
	bool LookedUp = false;
	bool FirstUpdate = true;
};
} // namespace orv::scene
