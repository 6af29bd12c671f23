// Collision response with gravity and jumping (type 103). Every frame the
// node's movement since the last frame (made by other behaviours, actions or
// scripts) is swept as an ellipsoid against the scene's collision world,
// sliding along what it touches, together with a gravity step that grows
// while the node falls. The node can jump, can tilt to the slope it stands
// on, and a camera keeps looking the way it looked. The special variable
// "colsmalldistance" reads and writes the sliding speed.
#pragma once

#include "behaviors/CKelvAnimatorBase.h"
#include "engine/core/triangle3d.h"

namespace orv::scene
{
class CKelvAnimatorCollisionResponse : public CKelvAnimatorBase
{
public:
	//! With a node, its position is the last position; `world` is grabbed.
	explicit CKelvAnimatorCollisionResponse(ISceneManager* manager, ITriangleSelector* world = nullptr,
		ISceneNode* node = nullptr, const core::vector3df& radius = core::vector3df(30, 60, 30),
		const core::vector3df& gravity = core::vector3df(0, -1, 0),
		const core::vector3df& translation = core::vector3df(0, 0, 0), f32 slidingSpeed = 0.0005f);
	~CKelvAnimatorCollisionResponse() override;

	void animate(ISceneNode* node, u32 timeMs) override;
	ISceneNodeAnimator* clone(ISceneNode* node, ISceneManager* newManager = nullptr) override;
	s32 typeId() const override { return kelv::EKBT_COLLISION_RESPONSE; }
	//! The next frame takes the node's position as it is instead of sweeping
	//! the way to it.
	void restart() override;
	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	void applyRecord(const kelv::SKelvBehaviorRecord& record, const kelv::SVNActionContext& context) override;

	bool isFalling() const { return Falling; }
	void setEllipsoidRadius(const core::vector3df& radius) { Radius = radius; }
	const core::vector3df& getEllipsoidRadius() const { return Radius; }
	//! Per millisecond; see animate for how it scales.
	void setGravity(const core::vector3df& gravity) { Gravity = gravity; }
	const core::vector3df& getGravity() const { return Gravity; }
	//! Starts a jump (a budget of speed × 100 ms during which gravity is
	//! reduced) unless one is still going on.
	void jump(f32 speed);
	//! The ellipsoid's centre is the node's position minus this.
	void setEllipsoidTranslation(const core::vector3df& translation) { Translation = translation; }
	const core::vector3df& getEllipsoidTranslation() const { return Translation; }
	//! Takes the world (and a reference on it); the node stands again.
	void setWorld(ITriangleSelector* world) override;
	ITriangleSelector* getWorld() const { return World; }
	void setSlidingSpeed(f32 speed) { SlidingSpeed = speed; }
	f32 getSlidingSpeed() const { return SlidingSpeed; }
	//! The sliding speed stays as set instead of following the movement.
	void useFixedSlidingSpeed() { FixedSlidingSpeed = true; }
	bool hasFixedSlidingSpeed() const { return FixedSlidingSpeed; }
	void setInclinationEnabled(bool on) { EnableInclination = on; }
	bool isInclinationEnabled() const { return EnableInclination; }
	//! The remaining jump budget in milliseconds.
	f32 getJumpTime() const { return JumpTime; }

	//! Frame gaps longer than this count as this long.
	static constexpr u32 MaxFrameGap = 150;

private:
	//! Turns the node to the slope of the triangle it stands on.
	void incline(ISceneNode* node, const core::triangle3df& contact) const;

	core::vector3df Radius;
	core::vector3df Gravity;
	core::vector3df Translation;
	core::vector3df LastPosition = core::vector3df(0, 0, 0);
	core::triangle3df ContactTriangle = core::triangle3df(core::vector3df(0, 0, 0), core::vector3df(0, 0, 0),
		core::vector3df(0, 0, 0));
	ITriangleSelector* World = nullptr;
	ISceneNode* Node = nullptr;
	u32 LastTime;
	f32 SlidingSpeed;
	bool Falling = false;
	bool IsCamera = false;
	bool EnableInclination = false;
	bool FixedSlidingSpeed = false;
	u32 FallingStartTime = 0;
	f32 JumpTime = 0.0f;
};
} // namespace orv::scene
