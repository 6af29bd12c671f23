// The lens-distortion pass of a head-mounted display: a GLSL shader for the
// OpenGL driver that draws one eye's part of the rendered scene through the
// headset lens' barrel distortion, and the five constants it is drawn with.
//
// The vertex program passes a quad given in normalised device coordinates
// through (z = 0, w = 1) with its colour and texture coordinates. Texture
// coordinates are window-relative (0, 0 top left to 1, 1 bottom right); the
// fragment program warps them around the lens centre,
//   theta = (t − LensCenter) · ScaleIn,  r² = |theta|²,
//   t' = LensCenter + Scale · theta · (K0 + K1 r² + K2 r⁴ + K3 r⁶),
// and reads the render target at t' (turned upside down, as OpenGL keeps
// render targets), or black where t' leaves the eye's half of the window.
#pragma once

#include "engine/core/rect.h"
#include "engine/core/dimension2d.h"

namespace orv::video
{
//! Uniform names of the distortion shader.
constexpr const c8* LENS_DISTORTION_LENS_CENTER = "LensCenter";
constexpr const c8* LENS_DISTORTION_SCREEN_CENTER = "ScreenCenter";
constexpr const c8* LENS_DISTORTION_SCALE = "Scale";
constexpr const c8* LENS_DISTORTION_SCALE_IN = "ScaleIn";
constexpr const c8* LENS_DISTORTION_WARP = "HmdWarpParam";
//! The sampler of the rendered scene (texture unit 0).
constexpr const c8* LENS_DISTORTION_TEXTURE = "Texture0";

//! GLSL sources of the distortion material.
extern const c8* const LensDistortionVertexShader;
extern const c8* const LensDistortionPixelShader;

//! The shader's constants for one eye.
struct SLensDistortionConstants
{
	f32 LensCenter[2] = {0.0f, 0.0f};
	f32 ScreenCenter[2] = {0.0f, 0.0f};
	f32 Scale[2] = {0.0f, 0.0f};
	f32 ScaleIn[2] = {0.0f, 0.0f};
	f32 HmdWarpParam[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

//! The constants for an eye drawn into `viewport` (window pixels) of a
//! window of `windowSize`, with the distortion scale, the lens centre offset
//! (already negated for the eye that needs it) and the coefficients K0..K3.
SLensDistortionConstants computeLensDistortionConstants(const core::recti& viewport,
	const core::dimension2du& windowSize, f32 distortionScale, f32 centerOffset, const f32 k[4]);
} // namespace orv::video
