#include "app/CStereoConfig.h"

#include <cmath>

namespace orv::app
{
void CStereoConfig::setFullViewport(const core::recti& viewport)
{
	FullViewport = viewport;
	update();
}

void CStereoConfig::setHeadsetInfo(const SHeadsetInfo& info)
{
	Info = info;
	EyeSeparation = info.InterpupillaryDistance;
	update();
}

void CStereoConfig::setDistortionFitPoint(f32 x, f32 y)
{
	FitX = x;
	FitY = y;
	update();
}

void CStereoConfig::setEyeSeparation(f32 separation)
{
	EyeSeparation = separation;
}

f32 CStereoConfig::distort(f32 r) const
{
	const f32* k = Info.DistortionK;
	const f32 r2 = r * r;
	return r * (k[0] + r2 * (k[1] + r2 * (k[2] + r2 * k[3])));
}

f32 CStereoConfig::getEyeAspect() const
{
	const s32 h = FullViewport.getHeight();
	return h > 0 ? (FullViewport.getWidth() * 0.5f) / static_cast<f32>(h) : 1.0f;
}

void CStereoConfig::update()
{
	// Each lens sits half the lens separation from the display's middle;
	// the eye's viewport centre lies a quarter of the display width from it.
	CenterOffset = 0.0f;
	if (Info.HScreenSize > 0.0f)
	{
		const f32 lensShift = Info.HScreenSize * 0.25f - Info.LensSeparationDistance * 0.5f;
		CenterOffset = 4.0f * lensShift / Info.HScreenSize;
	}

	// Scale so that the fit point, distorted, lands where it was.
	DistortionScale = 1.0f;
	if (FitX != 0.0f || FitY != 0.0f)
	{
		const f32 dx = FitX - CenterOffset;
		const f32 dy = FitY / getEyeAspect();
		const f32 radius = std::sqrt(dx * dx + dy * dy);
		if (radius > 0.0f)
			DistortionScale = distort(radius) / radius;
	}

	// What the eye sees of the distorted, scaled image through the lens.
	YFov = 0.0f;
	if (Info.EyeToScreenDistance > 0.0f)
		YFov = 2.0f * std::atan((Info.VScreenSize * 0.5f) * DistortionScale / Info.EyeToScreenDistance);
}

SStereoEyeParams CStereoConfig::getEyeParams(EStereoEye eye) const
{
	const s32 half = FullViewport.getWidth() / 2;
	const core::vector2di& origin = FullViewport.UpperLeftCorner;
	SStereoEyeParams p;
	const f32 sign = eye == ESE_LEFT ? 1.0f : -1.0f;
	const s32 x = origin.X + (eye == ESE_LEFT ? 0 : half);
	p.Viewport = core::recti(x, origin.Y, x + half, FullViewport.LowerRightCorner.Y);
	p.ProjectionOffset = sign * CenterOffset;
	p.ViewAdjust = sign * EyeSeparation * 0.5f;
	return p;
}
} // namespace orv::app
