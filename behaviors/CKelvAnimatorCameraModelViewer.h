// The model-viewer camera (type 105): the camera circles its target at a
// fixed distance. Moving the mouse (always, or while the left button is held)
// turns it around the target sideways and, unless that is locked, up and
// down; the turn can keep going and slow down after the mouse stops, and the
// mouse wheel zooms by changing the field of view.
#pragma once

#include "behaviors/CKelvAnimatorBase.h"
#include "behaviors/KelvCameraMouse.h"

namespace orv::scene
{
class CKelvAnimatorCameraModelViewer : public CKelvAnimatorBase
{
public:
	//! Takes the manager's cursor control (a reference).
	explicit CKelvAnimatorCameraModelViewer(ISceneManager* manager);
	~CKelvAnimatorCameraModelViewer() override;

	void animate(ISceneNode* node, u32 timeMs) override;
	ISceneNodeAnimator* clone(ISceneNode* node, ISceneManager* newManager = nullptr) override;
	s32 typeId() const override { return kelv::EKBT_CAMERA_MODEL_VIEWER; }
	bool isEventReceiver() const override { return true; }
	bool OnEvent(const SEvent& event) override;
	//! "RotateSpeed", "Radius", "SlideAfterMovementEnd", "SlidingSpeed",
	//! "AllowZooming", "MinZoom", "MaxZoom", "ZoomSpeed",
	//! "VerticalMovementAllowed" and "LookOnlyWhenMouseDown".
	void writeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void readAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	void applyRecord(const kelv::SKelvBehaviorRecord& record, const kelv::SVNActionContext& context) override;

	bool getLookOnlyWhenMouseDown() const { return LookOnlyWhenMouseDown; }
	void setLookOnlyWhenMouseDown(bool on) { LookOnlyWhenMouseDown = on; }
	f32 getRadius() const { return Radius; }
	void setRadius(f32 radius) { Radius = radius; }
	void setRotateSpeed(f32 speed) { RotateSpeed = speed; }
	//! Milliseconds for the slide after the mouse stops; 0 stops at once.
	void setSliding(bool on, f32 slidingSpeed)
	{
		SlideAfterMovementEnd = on;
		SlidingSpeed = slidingSpeed;
	}
	void setZooming(bool allow, f32 minZoom, f32 maxZoom, f32 zoomSpeed)
	{
		AllowZooming = allow;
		MinZoom = minZoom;
		MaxZoom = maxZoom;
		ZoomSpeed = zoomSpeed;
	}
	void setVerticalMovement(bool allow) { VerticalMovementLocked = !allow; }
	f32 getZoomTarget() const { return ZoomTarget; }
	f32 getHorizontalSlideSpeed() const { return HorizontalSlideSpeed; }

private:
	//! One axis of the slide after the mouse stops: keeps turning with the
	//! speed s, which shrinks every frame.
	void slide(f32& turn, f32& speed, f32 dt) const;

	gui::ICursorControl* CursorControl;
	f32 RotateSpeed = 300.0f;
	f32 Radius = 100.0f;
	u32 LastTime = 0;
	SKelvCameraMouse Mouse;
	bool SlideAfterMovementEnd = true;
	f32 SlidingSpeed = 500.0f;
	bool AllowZooming = false;
	f32 MinZoom = 20.0f;
	f32 MaxZoom = 100.0f;
	f32 ZoomSpeed = 1.6f;
	bool VerticalMovementLocked = false;
	f32 ZoomTarget = 90.0f;
	bool FirstUpdate = true;
	bool WasInactive = true;
	bool LookOnlyWhenMouseDown = true;
	f32 HorizontalSlideSpeed = 0.0f;
	f32 VerticalSlideSpeed = 0.0f;
	f32 LockedHeight = NoLockedHeight;

	static constexpr f32 NoLockedHeight = -66666.0f;
};
} // namespace orv::scene
