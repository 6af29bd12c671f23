// Parallax-mapped materials (types 20 to 22): like the normal maps, lit per
// pixel by four point lights, with the texture coordinates shifted along the
// view direction by the height kept in the normal map's alpha channel. Param 1
// is the height scale (0.02 when 0). Without ARB programs the material draws
// as its base type.
#pragma once

#include "engine/video/COpenGLShaderMaterialRenderer.h"

namespace orv::video
{
class COpenGLParallaxMapRenderer : public COpenGLShaderMaterialRenderer
{
public:
	//! shared, when given, is an earlier parallax renderer whose programs are
	//! reused.
	COpenGLParallaxMapRenderer(COpenGLDriver* driver, s32& outMaterialTypeNr, IMaterialRenderer* baseMaterial,
		COpenGLParallaxMapRenderer* shared);

	void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
		IMaterialRendererServices* services) override;
	bool OnRender(IMaterialRendererServices* services, E_VERTEX_TYPE vertexType) override;
	s32 getRenderCapability() const override;

	static constexpr u32 LIGHT_COUNT = 4;

private:
	f32 CurrentScale = 0.02f;
};
} // namespace orv::video
