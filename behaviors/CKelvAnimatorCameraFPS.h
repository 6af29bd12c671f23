// The first-person camera (type 104): the mouse turns the camera (always,
// with the cursor held at the window's centre, or only while the left button
// is held), keys move it forwards, backwards and sideways (horizontally
// unless it can fly) and make it jump through the node's collision response.
// It acts only on the active document camera. The special variable
// "movementspeed" reads and writes its move speed.
#pragma once

#include "behaviors/CKelvAnimatorBase.h"
#include "behaviors/KelvCameraMouse.h"
#include "behaviors/KelvKeyMap.h"

namespace orv::gui
{
class ICursorControl;
}

namespace orv::scene
{
//! What a key does to a first-person camera.
enum EKelvCameraAction
{
	EKCA_MOVE_FORWARD = 0,
	EKCA_MOVE_BACKWARD,
	EKCA_STRAFE_LEFT,
	EKCA_STRAFE_RIGHT,
	EKCA_JUMP,
	EKCA_COUNT
};

class CKelvAnimatorCameraFPS : public CKelvAnimatorBase
{
public:
	//! Takes the manager's cursor control (a reference); with an empty key
	//! map the default one (arrows or W, S, A, D, and Space to jump).
	explicit CKelvAnimatorCameraFPS(ISceneManager* manager, f32 rotateSpeed = 300.0f, f32 moveSpeed = 0.1f,
		f32 jumpSpeed = 4.0f, const SCamKeyMap* keyMap = nullptr, u32 keyMapSize = 0, bool canFly = true);
	~CKelvAnimatorCameraFPS() override;

	void animate(ISceneNode* node, u32 timeMs) override;
	ISceneNodeAnimator* clone(ISceneNode* node, ISceneManager* newManager = nullptr) override;
	s32 typeId() const override { return kelv::EKBT_CAMERA_FPS; }
	bool isEventReceiver() const override { return true; }
	bool OnEvent(const SEvent& event) override;
	//! "MaxVerticalAngle", "MoveSpeed", "RotateSpeed", "JumpSpeed", "CanFly"
	//! and "LookOnlyWhenMouseDown".
	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	void applyRecord(const kelv::SKelvBehaviorRecord& record, const kelv::SVNActionContext& context) override;

	f32 getMoveSpeed() const { return MoveSpeed; }
	void setMoveSpeed(f32 speed) { MoveSpeed = speed; }
	f32 getRotateSpeed() const { return RotateSpeed; }
	void setRotateSpeed(f32 speed) { RotateSpeed = speed; }
	//! Replaces the key map by (action, key) pairs without second keys.
	void setKeyMap(const SCamKeyMap* map, u32 count);
	const core::array<SCamKeyMap>& getKeyMap() const { return KeyMap; }
	void setVerticalMovement(bool allow) { CannotFly = !allow; }
	void setJumpSpeed(f32 speed) { JumpSpeed = speed; }
	f32 getJumpSpeed() const { return JumpSpeed; }
	void setMaxVerticalAngle(f32 degrees) { MaxVerticalAngle = degrees; }
	bool getLookOnlyWhenMouseDown() const { return LookOnlyWhenMouseDown; }
	void setLookOnlyWhenMouseDown(bool on) { LookOnlyWhenMouseDown = on; }
	//! The last look direction (target minus position).
	const core::vector3df& getTargetVector() const { return TargetVector; }

	//! Pitch clamped to the max vertical angle (degrees in [0, 360)).
	static f32 clampPitch(f32 pitch, f32 maxVerticalAngle);

private:
	gui::ICursorControl* CursorControl;
	f32 MaxVerticalAngle = 88.0f;
	f32 MoveSpeed;
	f32 RotateSpeed;
	f32 JumpSpeed;
	u32 LastAnimationTime = 0;
	core::vector3df TargetVector = core::vector3df(0, 0, 0);
	core::array<SCamKeyMap> KeyMap;
	SKelvCameraMouse Mouse;
	bool KeysDown[EKCA_COUNT] = {};
	bool FirstUpdate = true;
	bool CannotFly;
	bool LookOnlyWhenMouseDown = false;
};
} // namespace orv::scene
