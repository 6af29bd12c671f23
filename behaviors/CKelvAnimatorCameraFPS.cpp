/*
 * Drives a first-person camera from input gathered between frames. OnEvent stores mouse state in
 * the shared Mouse helper and marks mapped keys in KeysDown. animate then reads both, turns the
 * look angles, moves the position along the look or yaw direction, asks each collision response on
 * the node to jump, and writes position and target back to the camera. animate does nothing unless
 * the node is the scene's active camera and the editor is off. The cursor control is held by
 * reference for the animator's lifetime.
 */
#include "behaviors/CKelvAnimatorCameraFPS.h"

#include "behaviors/CKelvAnimatorCollisionResponse.h"
#include "content/CKelvCameraSceneNode.h"
#include "engine/device/ICursorControl.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/ISceneManager.h"

namespace orv::scene
{
CKelvAnimatorCameraFPS::CKelvAnimatorCameraFPS(ISceneManager* manager, f32 rotateSpeed, f32 moveSpeed,
	f32 jumpSpeed, const SCamKeyMap* keyMap, u32 keyMapSize, bool canFly)
	: CKelvAnimatorBase(manager), CursorControl(manager ? manager->getCursorControl() : nullptr),
	  MoveSpeed(moveSpeed), RotateSpeed(rotateSpeed), JumpSpeed(jumpSpeed), CannotFly(!canFly)
{
	setDebugName("CKelvAnimatorCameraFPS");
	// The reference taken here is released in the destructor, so the pointer stays valid for every
	// animate call.
	if (CursorControl)
		CursorControl->grab();
	// A null map and a zero size both fall back to the default map instead of leaving it empty.
	if (keyMap && keyMapSize)
		setKeyMap(keyMap, keyMapSize);
	else
		setKelvDefaultKeyMap(KeyMap);
}

CKelvAnimatorCameraFPS::~CKelvAnimatorCameraFPS()
{
	if (CursorControl)
		CursorControl->drop();
}

void CKelvAnimatorCameraFPS::setKeyMap(const SCamKeyMap* map, u32 count)
{
	setKelvKeyMap(KeyMap, map, count);
}

bool CKelvAnimatorCameraFPS::OnEvent(const SEvent& event)
{
	// Mouse events return whatever the mouse helper reports; key events always return false, so
	// other receivers still see the keys.
	if (event.EventType == EET_MOUSE_INPUT_EVENT)
		return Mouse.onMouseEvent(event.MouseInput, CursorControl, LookOnlyWhenMouseDown);
	if (event.EventType == EET_KEY_INPUT_EVENT)
	{
		const s32 action = findKelvKeyAction(KeyMap, event.KeyInput.Key);
		// Unmapped keys give a negative action and are ignored; a press sets the flag and the
		// release clears it, so movement lasts while the key is held.
		if (action >= 0 && action < EKCA_COUNT)
			KeysDown[action] = event.KeyInput.PressedDown;
	}
	return false;
}

f32 CKelvAnimatorCameraFPS::clampPitch(f32 pitch, f32 maxVerticalAngle)
{
	// Pitch runs from 0 (level) up to M looking down and from 360 - M up to
	// 360 looking up; the nearer limit wins.
	if (maxVerticalAngle * 2 < pitch && pitch < 360.0f - maxVerticalAngle)
		return 360.0f - maxVerticalAngle;
	// With M = 88, a pitch of 200 lies above 176 and below 272, so it becomes 272; 100 becomes 88;
	// 30 or 300 pass unchanged.
	if (maxVerticalAngle < pitch && pitch < 360.0f - maxVerticalAngle)
		return maxVerticalAngle;
	return pitch;
}

void CKelvAnimatorCameraFPS::animate(ISceneNode* node, u32 timeMs)
{
	if (!node || node->getType() != KELV_CAMERA_TYPE || isEditor())
		return;
	auto* camera = static_cast<ICameraSceneNode*>(node);
	if (Manager && Manager->getActiveCamera() != camera)
		return;

	if (FirstUpdate)
	{
		camera->updateAbsoluteTransformation();
		if (!LookOnlyWhenMouseDown)
			Mouse.centre(CursorControl);
		// Starting the clock at the first frame makes its dt zero, so the camera does not leap for
		// time that passed before it ran.
		LastAnimationTime = timeMs;
		FirstUpdate = false;
	}

	const f32 dt = static_cast<f32>(timeMs - LastAnimationTime);
	LastAnimationTime = timeMs;

	core::vector3df position = camera->getPosition();
	// Yaw and pitch in degrees come from the current look direction, so turns build on whatever
	// target the camera already has.
	core::vector3df angles = (camera->getTarget() - camera->getAbsolutePosition()).getHorizontalAngle();

	if (CursorControl)
	{
		Mouse.CursorPos = CursorControl->getRelativePosition();
		if (LookOnlyWhenMouseDown)
		{
			if (Mouse.LeftButtonDown)
			{
				angles.Y -= (Mouse.PressPos.X - Mouse.CursorPos.X) * RotateSpeed;
				angles.X -= (Mouse.PressPos.Y - Mouse.CursorPos.Y) * RotateSpeed;
				Mouse.PressPos = Mouse.CursorPos;
			}
		}
		else if (Mouse.CursorPos != Mouse.CenterCursor)
		{
			// The cursor is recentred after each move, so its offset from 0.5 is this frame's
			// mouse motion: X at 0.6 with RotateSpeed 300 adds 30 degrees of yaw.
			angles.Y -= (0.5f - Mouse.CursorPos.X) * RotateSpeed;
			angles.X -= (0.5f - Mouse.CursorPos.Y) * RotateSpeed;
			angles.X = clampPitch(angles.X, MaxVerticalAngle);
			Mouse.centre(CursorControl);
		}
	}

	// The target is placed at least one unit away, so a camera at the origin still gets a usable
	// look vector.
	const f32 reach = core::max_(1.0f, position.getLength());
	core::matrix4 turn;
	turn.setRotationDegrees(core::vector3df(angles.X, angles.Y, 0));
	core::vector3df target(0, 0, reach);
	turn.transformVect(target);

	core::vector3df direction = target;
	// Without flight, forward and back use yaw alone, so walking while looking down stays
	// horizontal.
	if (CannotFly)
	{
		core::matrix4 yawOnly;
		yawOnly.setRotationDegrees(core::vector3df(0, angles.Y, 0));
		direction.set(0, 0, reach);
		yawOnly.transformVect(direction);
	}
	direction.normalize();

	if (KeysDown[EKCA_MOVE_FORWARD])
		position += direction * dt * MoveSpeed;
	if (KeysDown[EKCA_MOVE_BACKWARD])
		position -= direction * dt * MoveSpeed;

	// Strafing is perpendicular to the look vector and the camera's up; with flight off its
	// vertical part is dropped before normalising.
	core::vector3df strafe = target.crossProduct(camera->getUpVector());
	if (CannotFly)
		strafe.Y = 0.0f;
	strafe.normalize();
	if (KeysDown[EKCA_STRAFE_LEFT])
		position += strafe * dt * MoveSpeed;
	if (KeysDown[EKCA_STRAFE_RIGHT])
		position -= strafe * dt * MoveSpeed;

	if (KeysDown[EKCA_JUMP])
	{
		// Every collision response on the node gets the request, but only while it is standing;
		// jump itself ignores repeats until the current budget is spent.
		for (ISceneNodeAnimator* behavior : node->getAnimators())
		{
			if (behavior->typeId() != kelv::EKBT_COLLISION_RESPONSE)
				continue;
			auto* response = static_cast<CKelvAnimatorCollisionResponse*>(behavior);
			if (!response->isFalling())
				response->jump(JumpSpeed);
		}
	}

	camera->setPosition(position);
	// TargetVector keeps the unnormalised look vector, whose length is reach.
	TargetVector = target;
	camera->setTarget(position + target);
}

ISceneNodeAnimator* CKelvAnimatorCameraFPS::clone(ISceneNode* node, ISceneManager* newManager)
{
	(void)node;
	// The copy starts with the default key map and fresh timing state, then takes this map and the
	// look settings.
	auto* copy = new CKelvAnimatorCameraFPS(newManager ? newManager : Manager, RotateSpeed, MoveSpeed, JumpSpeed,
		nullptr, 0, !CannotFly);
	copy->KeyMap = KeyMap;
	copy->MaxVerticalAngle = MaxVerticalAngle;
	copy->LookOnlyWhenMouseDown = LookOnlyWhenMouseDown;
	cloneListsInto(*copy);
	return copy;
}

void CKelvAnimatorCameraFPS::writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	(void)options;
	if (!out)
		return;
	out->addFloat("MaxVerticalAngle", MaxVerticalAngle);
	out->addFloat("MoveSpeed", MoveSpeed);
	out->addFloat("RotateSpeed", RotateSpeed);
	out->addFloat("JumpSpeed", JumpSpeed);
	out->addBool("CanFly", !CannotFly);
	out->addBool("LookOnlyWhenMouseDown", LookOnlyWhenMouseDown);
}

void CKelvAnimatorCameraFPS::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	(void)options;
	if (!in)
		return;
	MaxVerticalAngle = in->getAttributeAsFloat("MaxVerticalAngle");
	MoveSpeed = in->getAttributeAsFloat("MoveSpeed");
	RotateSpeed = in->getAttributeAsFloat("RotateSpeed");
	JumpSpeed = in->getAttributeAsFloat("JumpSpeed");
	CannotFly = !in->getAttributeAsBool("CanFly");
	LookOnlyWhenMouseDown = in->getAttributeAsBool("LookOnlyWhenMouseDown");
}

void CKelvAnimatorCameraFPS::applyRecord(const kelv::SKelvBehaviorRecord& record,
	const kelv::SVNActionContext& context)
{
	(void)context;
	const auto* r = record.get<kelv::SKelvCameraFPSRecord>();
	// A record of another kind leaves the settings unchanged.
	if (!r)
		return;
	MaxVerticalAngle = r->MaxVerticalAngle;
	MoveSpeed = r->MoveSpeed;
	RotateSpeed = r->RotateSpeed;
	JumpSpeed = r->JumpSpeed;
	// Unlike the attributes, the record carries CannotFly itself rather than its inverse.
	CannotFly = r->CannotFly;
	LookOnlyWhenMouseDown = (r->Flags & 1) != 0;
}
} // namespace orv::scene
