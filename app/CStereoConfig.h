// The kit's stereo configuration: from the headset's description it works out
// how the window is split between the eyes, how far each eye's image centre
// lies from its lens centre, how much larger than the window the scene must
// be rendered so that the lens distortion fills the view, the field of view
// and the eyes' offsets. This is the kit's published arithmetic; the player
// takes what it reports.
#pragma once

#include "app/IHeadsetKit.h"
#include "engine/core/rect.h"

namespace orv::app
{
enum EStereoEye : s32
{
	ESE_LEFT = 0,
	ESE_RIGHT = 1
};

//! What one eye is drawn with.
struct SStereoEyeParams
{
	//! The eye's part of the full viewport, in window pixels.
	core::recti Viewport;
	//! Horizontal shift of the projection centre in normalised device
	//! coordinates (toward the nose).
	f32 ProjectionOffset = 0.0f;
	//! Horizontal offset added in view space: half the eye separation,
	//! positive for the left eye (the scene moves right).
	f32 ViewAdjust = 0.0f;
};

class CStereoConfig
{
public:
	void setFullViewport(const core::recti& viewport);
	const core::recti& getFullViewport() const { return FullViewport; }
	void setHeadsetInfo(const SHeadsetInfo& info);
	const SHeadsetInfo& getHeadsetInfo() const { return Info; }
	//! The point of the left eye's view (−1 to 1 across, y scaled by the
	//! eye's aspect) that stays at the edge after distortion; (0, 0) renders
	//! at window size.
	void setDistortionFitPoint(f32 x, f32 y);
	//! Field of view of the 2D area, in radians (kept for overlays).
	void set2DAreaFov(f32 radians) { AreaFov2D = radians; }
	f32 get2DAreaFov() const { return AreaFov2D; }
	//! Distance between the eyes, in world units.
	void setEyeSeparation(f32 separation);
	f32 getEyeSeparation() const { return EyeSeparation; }

	//! How much larger than the window the eye images are rendered.
	f32 getDistortionScale() const { return DistortionScale; }
	//! Offset of the left eye's lens centre from its viewport centre, in
	//! the viewport's −1 to 1 coordinates (the right eye's is its negation).
	f32 getCenterOffset() const { return CenterOffset; }
	//! Vertical field of view of each eye, in radians.
	f32 getYFov() const { return YFov; }
	//! Width over height of one eye's viewport.
	f32 getEyeAspect() const;
	SStereoEyeParams getEyeParams(EStereoEye eye) const;

private:
	//! r (K0 + K1 r² + K2 r⁴ + K3 r⁶).
	f32 distort(f32 r) const;
	void update();

	core::recti FullViewport;
	SHeadsetInfo Info;
	f32 FitX = 0.0f;
	f32 FitY = 0.0f;
	f32 AreaFov2D = 0.0f;
	f32 EyeSeparation = 0.064f;
	f32 DistortionScale = 1.0f;
	f32 CenterOffset = 0.0f;
	f32 YFov = 0.0f;
};
} // namespace orv::app
