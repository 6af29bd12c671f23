/*
 * Orbits a camera around its target at distance Radius. OnEvent feeds mouse state to the shared
 * Mouse helper and turns wheel steps into a wanted field of view, ZoomTarget. animate converts
 * mouse motion into sideways and vertical steps and can keep them going through slide. It then
 * moves the position, eases the field of view towards ZoomTarget and pushes the position back onto
 * the sphere around the target. Unlike the first-person camera it keeps animating while inactive,
 * but it then ignores the mouse.
 */
#include "behaviors/CKelvAnimatorCameraModelViewer.h"

#include <cmath>

#include "content/CKelvCameraSceneNode.h"
#include "engine/device/ICursorControl.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/orvCollisionMath.h"

namespace orv::scene
{
namespace
{
//! Record flag bits.
constexpr s32 FlagLookOnlyWhenMouseDown = 1;
constexpr s32 FlagSlideAfterMovementEnd = 2;
constexpr s32 FlagAllowZooming = 4;
} // namespace

CKelvAnimatorCameraModelViewer::CKelvAnimatorCameraModelViewer(ISceneManager* manager)
	: CKelvAnimatorBase(manager), CursorControl(manager ? manager->getCursorControl() : nullptr)
{
	setDebugName("CKelvAnimatorCameraModelViewer");
	if (CursorControl)
		CursorControl->grab();
}

CKelvAnimatorCameraModelViewer::~CKelvAnimatorCameraModelViewer()
{
	if (CursorControl)
		CursorControl->drop();
}

bool CKelvAnimatorCameraModelViewer::OnEvent(const SEvent& event)
{
	if (event.EventType != EET_MOUSE_INPUT_EVENT)
		return false;
	if (event.MouseInput.Event == EMIE_MOUSE_WHEEL)
	{
		if (!AllowZooming)
			return false;
		// Each wheel notch moves the wanted angle by ZoomSpeed degrees within [MinZoom, MaxZoom]:
		// from 90 with speed 1.6, one notch up gives 91.6.
		ZoomTarget = core::clamp(ZoomSpeed * event.MouseInput.Wheel + ZoomTarget, MinZoom, MaxZoom);
		// The wheel event is consumed only when zooming is on.
		return true;
	}
	return Mouse.onMouseEvent(event.MouseInput, CursorControl, LookOnlyWhenMouseDown);
}

void CKelvAnimatorCameraModelViewer::slide(f32& turn, f32& speed, f32 dt) const
{
	// While the mouse is still, the stored speed becomes the turn and decays: it is multiplied by
	// 0.9, then moved dt / SlidingSpeed nearer zero without crossing it. From 1, with dt 16 and
	// SlidingSpeed 500, it goes to 0.9 − 0.032 = 0.868.
	if (std::fabs(turn) <= core::ROUNDING_ERROR_f32)
	{
		turn = speed;
		speed *= 0.9f;
		if (speed > 0)
			speed = core::max_(0.0f, speed - dt / SlidingSpeed);
		if (speed < 0)
			speed = core::min_(0.0f, speed + dt / SlidingSpeed);
	}
	else
	{
		// While the mouse moves, its turn is recorded as the starting speed: a turn of 2 with
		// SlidingSpeed 500 stores 1.
		speed = turn * (SlidingSpeed / 1000.0f);
	}
}

void CKelvAnimatorCameraModelViewer::animate(ISceneNode* node, u32 timeMs)
{
	if (!node || node->getType() != KELV_CAMERA_TYPE)
		return;
	auto* camera = static_cast<ICameraSceneNode*>(node);
	// An inactive camera still keeps time, slides and stays on the sphere; only mouse input is
	// skipped.
	const bool inactive = Manager && Manager->getActiveCamera() != camera;

	if (FirstUpdate)
	{
		camera->updateAbsoluteTransformation();
		LastTime = timeMs;
		FirstUpdate = false;
	}
	if (inactive)
	{
		WasInactive = true;
	}
	else if (WasInactive)
	{
		// WasInactive starts true, so the first active frame, and each one after a switch back,
		// recentres the cursor before reading it.
		if (!LookOnlyWhenMouseDown)
			Mouse.centre(CursorControl);
		WasInactive = false;
	}

	const f32 dt = static_cast<f32>(timeMs - LastTime);
	LastTime = timeMs;
	core::vector3df position = camera->getPosition();
	const core::vector3df target = camera->getTarget();
	const core::vector3df look = target - camera->getAbsolutePosition();

	f32 horizontal = 0.0f;
	f32 vertical = 0.0f;
	if (CursorControl && !inactive)
	{
		Mouse.CursorPos = CursorControl->getRelativePosition();
		if (!LookOnlyWhenMouseDown)
		{
			if (Mouse.CursorPos != Mouse.CenterCursor)
			{
				// The cursor is recentred after each move, so its offset from 0.5, times
				// RotateSpeed, is this frame's turn.
				vertical = (0.5f - Mouse.CursorPos.Y) * RotateSpeed;
				horizontal = (0.5f - Mouse.CursorPos.X) * RotateSpeed;
				Mouse.centre(CursorControl);
			}
		}
		else if (Mouse.LeftButtonDown)
		{
			// The drag since the last frame is scaled: 0.01 downwards with RotateSpeed 300 gives
			// −0.01 × −480 × 300 / 50000 = 0.0288.
			vertical = (Mouse.PressPos.Y - Mouse.CursorPos.Y) * -480.0f * RotateSpeed / 50000.0f;
			horizontal = RotateSpeed * ((Mouse.PressPos.X - Mouse.CursorPos.X) * -640.0f) / 50000.0f;
			Mouse.PressPos = Mouse.CursorPos;
		}
	}

	// The SlidingSpeed check also keeps slide from dividing by zero.
	if (SlideAfterMovementEnd && std::fabs(SlidingSpeed) > core::ROUNDING_ERROR_f32)
	{
		slide(horizontal, HorizontalSlideSpeed, dt);
		slide(vertical, VerticalSlideSpeed, dt);
	}

	const core::vector3df up = camera->getUpVector();
	core::vector3df side = look.crossProduct(up);
	// Zeroing Y keeps the sideways step level, so orbiting left and right never changes height.
	side.Y = 0.0f;
	side.normalize();
	// These are straight-line steps; the projection at the end turns them into motion along the
	// sphere.
	if (std::fabs(horizontal) > core::ROUNDING_ERROR_f32)
		position += side * dt * horizontal;

	if (!VerticalMovementLocked)
	{
		if (std::fabs(vertical) > core::ROUNDING_ERROR_f32)
		{
			core::vector3df upward = up;
			upward.normalize();
			const core::vector3df moved = position + upward * dt * vertical;
			// Never over the top: the camera stays off the axis through the
			// target.
			const f32 least = Radius / 10.0f;
			// Both the current position and the moved one, measured level with the target, must
			// stay more than Radius / 10 away. With Radius 100, a step ending within 10 units of
			// the vertical line through the target is dropped.
			if (position.getDistanceFrom(target) > least &&
				core::vector3df(moved.X, target.Y, moved.Z).getDistanceFrom(target) > least)
				position = moved;
		}
	}
	else
	{
		// The sentinel means no height has been recorded yet, so the first locked frame freezes
		// the current Y.
		if (core::equals(LockedHeight, NoLockedHeight))
			LockedHeight = position.Y;
		position.Y = LockedHeight;
	}

	if (AllowZooming)
	{
		// The camera keeps its field of view in radians; the zoom works in degrees.
		f32 fov = camera->getFieldOfView() * 57.29578f;
		ZoomTarget = core::clamp(ZoomTarget, MinZoom, MaxZoom);
		// The step is an eighth of the remaining gap, but never less than ZoomSpeed: from 90
		// towards 60 with speed 1.6 it is 3.75, giving 86.25 this frame. A step that would pass
		// MinZoom or MaxZoom is not taken.
		const f32 step = core::max_(ZoomSpeed, std::fabs(ZoomTarget - fov) * 0.125f);
		if (fov < MaxZoom - step && ZoomTarget > fov)
			fov = core::min_(MaxZoom, fov + step);
		if (fov > MinZoom + step && ZoomTarget < fov)
			fov = core::max_(MinZoom, fov - step);
		camera->setFieldOfView(fov * 0.017453292f);
	}

	// Back onto the sphere around the target.
	core::vector3df away = position - target;
	away.normalize();
	// Wherever the steps left the camera, it ends exactly Radius from the target.
	position = target + away * Radius;
	// A non-finite result leaves the camera where it was.
	if (isFinite(position))
		camera->setPosition(position);
}

ISceneNodeAnimator* CKelvAnimatorCameraModelViewer::clone(ISceneNode* node, ISceneManager* newManager)
{
	(void)node;
	// Only settings are copied; the zoom target, slide speeds and locked height start from their
	// defaults.
	auto* copy = new CKelvAnimatorCameraModelViewer(newManager ? newManager : Manager);
	copy->RotateSpeed = RotateSpeed;
	copy->Radius = Radius;
	copy->SlideAfterMovementEnd = SlideAfterMovementEnd;
	copy->SlidingSpeed = SlidingSpeed;
	copy->AllowZooming = AllowZooming;
	copy->MinZoom = MinZoom;
	copy->MaxZoom = MaxZoom;
	copy->ZoomSpeed = ZoomSpeed;
	copy->VerticalMovementLocked = VerticalMovementLocked;
	copy->LookOnlyWhenMouseDown = LookOnlyWhenMouseDown;
	cloneListsInto(*copy);
	return copy;
}

void CKelvAnimatorCameraModelViewer::writeAttributes(io::IAttributes* out,
	io::SAttributeReadWriteOptions* options) const
{
	(void)options;
	if (!out)
		return;
	out->addFloat("RotateSpeed", RotateSpeed);
	out->addFloat("Radius", Radius);
	out->addBool("SlideAfterMovementEnd", SlideAfterMovementEnd);
	out->addFloat("SlidingSpeed", SlidingSpeed);
	out->addBool("AllowZooming", AllowZooming);
	out->addFloat("MinZoom", MinZoom);
	out->addFloat("MaxZoom", MaxZoom);
	out->addFloat("ZoomSpeed", ZoomSpeed);
	out->addBool("VerticalMovementAllowed", !VerticalMovementLocked);
	out->addBool("LookOnlyWhenMouseDown", LookOnlyWhenMouseDown);
}

void CKelvAnimatorCameraModelViewer::readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	(void)options;
	if (!in)
		return;
	RotateSpeed = in->getAttributeAsFloat("RotateSpeed");
	Radius = in->getAttributeAsFloat("Radius");
	SlideAfterMovementEnd = in->getAttributeAsBool("SlideAfterMovementEnd");
	SlidingSpeed = in->getAttributeAsFloat("SlidingSpeed");
	AllowZooming = in->getAttributeAsBool("AllowZooming");
	MinZoom = in->getAttributeAsFloat("MinZoom");
	MaxZoom = in->getAttributeAsFloat("MaxZoom");
	ZoomSpeed = in->getAttributeAsFloat("ZoomSpeed");
	VerticalMovementLocked = !in->getAttributeAsBool("VerticalMovementAllowed");
	LookOnlyWhenMouseDown = in->getAttributeAsBool("LookOnlyWhenMouseDown");
}

void CKelvAnimatorCameraModelViewer::applyRecord(const kelv::SKelvBehaviorRecord& record,
	const kelv::SVNActionContext& context)
{
	(void)context;
	const auto* r = record.get<kelv::SKelvCameraModelViewerRecord>();
	if (!r)
		return;
	Radius = r->Radius;
	RotateSpeed = r->RotateSpeed;
	VerticalMovementLocked = r->VerticalLocked;
	// The flag bits are those at the top of the file; VerticalLocked comes through as is, whereas
	// the attributes store its inverse.
	LookOnlyWhenMouseDown = (r->Flags & FlagLookOnlyWhenMouseDown) != 0;
	SlideAfterMovementEnd = (r->Flags & FlagSlideAfterMovementEnd) != 0;
	AllowZooming = (r->Flags & FlagAllowZooming) != 0;
	SlidingSpeed = r->SlidingSpeed;
	MinZoom = r->MinZoom;
	MaxZoom = r->MaxZoom;
	ZoomSpeed = r->ZoomSpeed;
}
} // namespace orv::scene
