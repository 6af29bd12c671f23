/*
 * Builds the head's rotation from engine-frame angles, recovers yaw and pitch from a view
 * direction, and uses the neck model to place the eyes for the stereo view. makeHeadPose goes
 * through makeHeadRotation, so both use the same angle order.
 */
#include "app/HeadTracking.h"

#include "engine/core/orvMath.h"

namespace orv::app
{
core::matrix4 makeHeadRotation(const SHeadAngles& angles)
{
	core::matrix4 yaw, pitch, roll;
	yaw.setRotationRadians(core::vector3df(0.0f, angles.Yaw, 0.0f));
	pitch.setRotationRadians(core::vector3df(angles.Pitch, 0.0f, 0.0f));
	roll.setRotationRadians(core::vector3df(0.0f, 0.0f, angles.Roll));
	return yaw * pitch * roll;
}

SHeadAngles headAnglesFromDirection(const core::vector3df& direction)
{
	// getHorizontalAngle gives degrees, so each angle is scaled to radians; its Z component is not
	// used.
	const core::vector3df degrees = direction.getHorizontalAngle();
	SHeadAngles a;
	a.Yaw = degrees.Y * core::DEGTORAD;
	a.Pitch = degrees.X * core::DEGTORAD;
	return a;
}

SHeadPose makeHeadPose(const SHeadAngles& angles, const core::vector3df& neckPivot, f32 worldScale)
{
	const core::matrix4 r = makeHeadRotation(angles);
	SHeadPose pose;
	r.rotateVect(pose.Up, core::vector3df(0.0f, 1.0f, 0.0f));
	r.rotateVect(pose.Forward, core::vector3df(0.0f, 0.0f, 1.0f));
	const f32 height = NECK_TO_EYE_HEIGHT * worldScale;
	core::vector3df eyeOffset;
	r.rotateVect(eyeOffset, core::vector3df(0.0f, height, NECK_TO_EYE_DEPTH * worldScale));
	// Subtracting (0, h, 0) puts the eyes level with the pivot when the head is straight: with
	// zero angles and scale 1, eyeOffset is (0, 0.15, 0.09) and the eyes end up 0.09 in front of
	// the pivot.
	pose.EyeCenter = neckPivot + eyeOffset - core::vector3df(0.0f, height, 0.0f);
	pose.View.buildCameraLookAtMatrixLH(pose.EyeCenter, pose.EyeCenter + pose.Forward, pose.Up);
	return pose;
}
} // namespace orv::app
