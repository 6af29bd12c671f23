/*
 * Holds the GLSL 1.10 distortion sources and turns one eye's viewport in window pixels into shader
 * constants, expressed as fractions of the window.
 */
#include "engine/video/orvLensDistortion.h"

namespace orv::video
{
const c8* const LensDistortionVertexShader = R"(#version 110
void main()
{
	gl_Position = vec4(gl_Vertex.xy, 0.0, 1.0);
	gl_FrontColor = gl_Color;
	gl_TexCoord[0] = gl_MultiTexCoord0;
}
)";

const c8* const LensDistortionPixelShader = R"(#version 110
uniform vec2 LensCenter;
uniform vec2 ScreenCenter;
uniform vec2 Scale;
uniform vec2 ScaleIn;
uniform vec4 HmdWarpParam;
uniform sampler2D Texture0;

vec2 warp(vec2 t)
{
	vec2 theta = (t - LensCenter) * ScaleIn;
	float r2 = theta.x * theta.x + theta.y * theta.y;
	vec2 rvector = theta * (HmdWarpParam.x + HmdWarpParam.y * r2 + HmdWarpParam.z * r2 * r2 +
		HmdWarpParam.w * r2 * r2 * r2);
	return LensCenter + Scale * rvector;
}

void main()
{
	vec2 tc = warp(gl_TexCoord[0].xy);
	vec2 low = ScreenCenter - vec2(0.25, 0.5);
	vec2 high = ScreenCenter + vec2(0.25, 0.5);
	if (any(lessThan(tc, low)) || any(greaterThan(tc, high)))
		gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
	else
		gl_FragColor = texture2D(Texture0, vec2(tc.x, 1.0 - tc.y));
}
)";

SLensDistortionConstants computeLensDistortionConstants(const core::recti& viewport,
	const core::dimension2du& windowSize, f32 distortionScale, f32 centerOffset, const f32 k[4])
{
	SLensDistortionConstants c;
	// Degenerate input leaves every constant at zero rather than dividing by a zero size or scale.
	if (windowSize.Width == 0 || windowSize.Height == 0 || viewport.getHeight() <= 0 || distortionScale == 0.0f)
		return c;
	const f32 windowW = static_cast<f32>(windowSize.Width);
	const f32 windowH = static_cast<f32>(windowSize.Height);
	const f32 x = viewport.UpperLeftCorner.X / windowW;
	const f32 y = viewport.UpperLeftCorner.Y / windowH;
	const f32 w = viewport.getWidth() / windowW;
	const f32 h = viewport.getHeight() / windowH;
	const f32 aspect = static_cast<f32>(viewport.getWidth()) / static_cast<f32>(viewport.getHeight());

	// Example: a 1280×800 window with the left eye at (0, 0)–(640, 800) gives w = 0.5, h = 1 and
	// aspect = 0.8; with centerOffset 0.15 the lens centre x is (0.5 + 0.075) × 0.5 = 0.2875,
	// while the screen centre stays at 0.25.
	c.LensCenter[0] = x + (w + centerOffset * 0.5f) * 0.5f;
	c.LensCenter[1] = y + h * 0.5f;
	c.ScreenCenter[0] = x + w * 0.5f;
	c.ScreenCenter[1] = y + h * 0.5f;
	c.Scale[0] = (w * 0.5f) / distortionScale;
	c.Scale[1] = (h * 0.5f) / distortionScale * aspect;
	// Scale × ScaleIn comes to 1 / distortionScale on both axes because aspect cancels, so with K0
	// = 1 and the other coefficients zero, offsets from the lens centre shrink by that factor.
	c.ScaleIn[0] = 2.0f / w;
	c.ScaleIn[1] = 2.0f / h / aspect;
	for (int i = 0; i < 4; ++i)
		c.HmdWarpParam[i] = k[i];
	return c;
}
} // namespace orv::video
