// The head's pose for the stereo view, in the engine's left-handed frame
// (y up, looking along +z): the head angles, the rotation they make, and the
// neck model that places the eyes.
//
// The kit reports orientations in its right-handed frame (looking along −z).
// Seen in the engine's frame, that frame is mirrored in z: a turn to the
// left there (positive kit yaw) is a negative engine yaw, looking up
// (positive kit pitch) a negative engine pitch, and a roll keeps its angle.
#pragma once

#include "app/IHeadsetKit.h"
#include "engine/core/matrix4.h"
#include "engine/core/vector3d.h"

namespace orv::app
{
//! Head angles in radians, engine frame: yaw turns right (from +z toward
//! +x), pitch looks down, roll tilts the head to the left.
struct SHeadAngles
{
	f32 Yaw = 0.0f;
	f32 Pitch = 0.0f;
	f32 Roll = 0.0f;
};

//! How far the eyes lie above and in front of the neck's pivot, in metres
//! (times the document's world scale).
constexpr f32 NECK_TO_EYE_HEIGHT = 0.15f;
constexpr f32 NECK_TO_EYE_DEPTH = 0.09f;

//! The head's rotation R = yaw rotation × pitch rotation × roll rotation
//! (roll applied first).
core::matrix4 makeHeadRotation(const SHeadAngles& angles);

//! Yaw and pitch of a view direction (target − position) from its
//! horizontal angles; roll 0.
SHeadAngles headAnglesFromDirection(const core::vector3df& direction);

//! The head's pose: its up and forward vectors and the point between the
//! eyes.
struct SHeadPose
{
	core::vector3df Up;
	core::vector3df Forward;
	core::vector3df EyeCenter;
	//! Look-at view from the eye centre along forward.
	core::matrix4 View;
};

//! The pose of a head turned by `angles` on a neck whose pivot is at
//! `neckPivot`: the eyes sit R (0, h, d) − (0, h, 0) from it, with h and d the
//! neck-to-eye height and depth times `worldScale`.
SHeadPose makeHeadPose(const SHeadAngles& angles, const core::vector3df& neckPivot, f32 worldScale);
} // namespace orv::app
