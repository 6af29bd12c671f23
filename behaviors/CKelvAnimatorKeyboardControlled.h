// The keyboard-controlled character (type 115): the arrow keys or W, S, A, D
// walk the node forwards and backwards and turn it, Shift makes it run and
// Space jumps through the node's collision response. On animated characters
// it plays their named stand, walk, run and jump animations. Movement can
// accelerate and glide to a stop, and the behaviour can be limited to the
// times when the active camera is a third-person camera following this very
// node. The special variable "movementspeed" reads and writes its move speed.
#pragma once

#include "behaviors/CKelvAnimatorBase.h"
#include "behaviors/KelvKeyMap.h"

namespace orv::gui
{
class ICursorControl;
}

namespace orv::scene
{
//! What a key does to a keyboard-controlled character.
enum EKelvCharacterAction
{
	EKKA_MOVE_FORWARD = 0,
	EKKA_MOVE_BACKWARD,
	EKKA_TURN_LEFT,
	EKKA_TURN_RIGHT,
	EKKA_JUMP,
	EKKA_COUNT
};

class CKelvAnimatorKeyboardControlled : public CKelvAnimatorBase
{
public:
	//! Takes the manager's cursor control (a reference); without a key map
	//! the default one (arrows or W, S, A, D, and Space to jump). The run
	//! speed starts at twice the move speed.
	explicit CKelvAnimatorKeyboardControlled(ISceneManager* manager, f32 rotateSpeed = 300.0f,
		f32 moveSpeed = 0.1f, f32 jumpSpeed = 4.0f, const SCamKeyMap* keyMap = nullptr, u32 keyMapSize = 0);
	~CKelvAnimatorKeyboardControlled() override;

	void animate(ISceneNode* node, u32 timeMs) override;
	ISceneNodeAnimator* clone(ISceneNode* node, ISceneManager* newManager = nullptr) override;
	s32 typeId() const override { return kelv::EKBT_KEYBOARD_CONTROLLED; }
	bool isEventReceiver() const override { return true; }
	//! Key events set the held actions and the run flag (Shift); none is
	//! consumed.
	bool OnEvent(const SEvent& event) override;
	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	void applyRecord(const kelv::SKelvBehaviorRecord& record, const kelv::SVNActionContext& context) override;

	f32 getMoveSpeed() const { return MoveSpeed; }
	void setMoveSpeed(f32 speed) { MoveSpeed = speed; }
	f32 getRunSpeed() const { return RunSpeed; }
	void setRunSpeed(f32 speed) { RunSpeed = speed; }
	void setJumpSpeed(f32 speed) { JumpSpeed = speed; }
	f32 getRotateSpeed() const { return RotateSpeed; }
	void setRotateSpeed(f32 speed) { RotateSpeed = speed; }
	//! Empties the map and appends each pair whose action is 0 to 4, with no
	//! second key.
	void setKeyMap(const SCamKeyMap* map, u32 count);
	const core::array<SCamKeyMap>& getKeyMap() const { return KeyMap; }
	void setAcceleration(bool on, f32 acceleration, f32 deceleration);
	f32 getVelocity() const { return Velocity; }
	void setDisableWithoutActiveCamera(bool on) { DisableWithoutActiveCamera = on; }
	void setAdditionalRotation(const core::vector3df& degrees) { AdditionalRotation = degrees; }
	//! The names of the stand, walk, jump and run animations.
	void setAnimationNames(const c8* stand, const c8* walk, const c8* jump, const c8* run);
	const core::stringc& getAnimationName(u32 index) const { return Animations[index < 4 ? index : 0]; }

private:
	enum EAnimation
	{
		EA_STAND = 0,
		EA_WALK,
		EA_JUMP,
		EA_RUN
	};
	void play(ISceneNode* node, EAnimation animation, bool reverse);
	//! In the authoring tool: picks names for the animations left empty from
	//! the names of the node's mesh.
	void fillEmptyAnimationNames(ISceneNode* node);
	//! The active camera is a third-person camera following `node`, or
	//! there is no active camera.
	bool followedByActiveCamera(ISceneNode* node) const;

	gui::ICursorControl* CursorControl;
	bool DisableWithoutActiveCamera = false;
	bool UseAcceleration = false;
	f32 MoveSpeed;
	f32 RunSpeed;
	f32 RotateSpeed;
	f32 JumpSpeed;
	f32 AccelerationSpeed = 0.1f;
	f32 DecelerationSpeed = 0.1f;
	core::vector3df AdditionalRotation = core::vector3df(0, 0, 0);
	//! Stand, walk, jump and run.
	core::stringc Animations[4];
	core::array<SCamKeyMap> KeyMap;
	bool KeysDown[EKKA_COUNT] = {};
	bool Run = false;
	u32 LastTime = 0;
	bool FirstUpdate = true;
	ISceneNode* Node = nullptr;
	bool Registered = false;
	bool MovingAnimation = false;
	f32 Velocity = 0.0f;
	bool DirectionForward = false;
};
} // namespace orv::scene
