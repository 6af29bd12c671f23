// Normal-mapped materials (types 17 to 19): per-pixel lighting from two point
// lights with ARB vertex and fragment programs. Layer 0 is the colour, layer
// 1 the normal map (x, y, z of the tangent-space normal in red, green and
// blue); vertices carry tangents and binormals. Without ARB programs the
// material draws as its base type.
#pragma once

#include "engine/video/COpenGLShaderMaterialRenderer.h"

namespace orv::video
{
class COpenGLNormalMapRenderer : public COpenGLShaderMaterialRenderer
{
public:
	//! outMaterialTypeNr receives the registered type value. shared, when
	//! given, is an earlier normal-map renderer whose programs are reused.
	COpenGLNormalMapRenderer(COpenGLDriver* driver, s32& outMaterialTypeNr, IMaterialRenderer* baseMaterial,
		COpenGLNormalMapRenderer* shared);

	bool OnRender(IMaterialRendererServices* services, E_VERTEX_TYPE vertexType) override;
	s32 getRenderCapability() const override;

	//! Light slots the programs read.
	static constexpr u32 LIGHT_COUNT = 2;

};

//! Loads the constants both programs kinds share: the transposed world matrix
//! (registers 0 to 3), the transposed projection × view × world matrix (8 to
//! 11) and per light slot its object-space position (12 + 2i) and diffuse
//! colour with w = 1 / radius² (13 + 2i); missing lights are black with
//! radius 1.
void setLightingProgramConstants(COpenGLDriver* driver, IMaterialRendererServices* services, u32 lightSlots);
} // namespace orv::video
