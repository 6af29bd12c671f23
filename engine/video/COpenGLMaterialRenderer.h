// The fixed-function material renderers of the OpenGL driver, one per built-in
// material type. Each binds the material's layers to texture units (disabling
// the units above the ones it uses), has the driver send the basic render
// states, and rebuilds its texture environment only when the material type
// differs from the last one applied or a reset is requested.
//
// In the texture environments, "previous" is the result of the unit before
// (the vertex colour on unit 0) and "primary" is the vertex colour.
#pragma once

#include "engine/video/IMaterialRenderer.h"

namespace orv::video
{
class COpenGLDriver;

class COpenGLMaterialRenderer : public IMaterialRenderer
{
public:
	explicit COpenGLMaterialRenderer(COpenGLDriver* driver) : Driver(driver) {}

protected:
	//! Whether the texture environment must be built again.
	static bool typeChanged(const SMaterial& material, const SMaterial& lastMaterial, bool reset)
	{
		return reset || material.MaterialType != lastMaterial.MaterialType;
	}
	//! Binds layers 0 to units − 1 and disables the units above.
	void bindLayers(const SMaterial& material, u32 units);

	COpenGLDriver* Driver;
};

//! Type 0: one texture modulated by the vertex colour.
class COpenGLMaterialRenderer_SOLID : public COpenGLMaterialRenderer
{
public:
	using COpenGLMaterialRenderer::COpenGLMaterialRenderer;
	void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
		IMaterialRendererServices* services) override;
};

//! Type 1: two textures blended by the vertex alpha.
class COpenGLMaterialRenderer_SOLID_2_LAYER : public COpenGLMaterialRenderer
{
public:
	using COpenGLMaterialRenderer::COpenGLMaterialRenderer;
	void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
		IMaterialRendererServices* services) override;
	void OnUnsetMaterial() override;
};

//! Types 2 to 8: a texture and a light map, the variant chosen by the type.
class COpenGLMaterialRenderer_LIGHTMAP : public COpenGLMaterialRenderer
{
public:
	using COpenGLMaterialRenderer::COpenGLMaterialRenderer;
	void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
		IMaterialRendererServices* services) override;
	void OnUnsetMaterial() override;
};

//! Type 9: a detail texture added signed to the base texture.
class COpenGLMaterialRenderer_DETAIL_MAP : public COpenGLMaterialRenderer
{
public:
	using COpenGLMaterialRenderer::COpenGLMaterialRenderer;
	void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
		IMaterialRendererServices* services) override;
	void OnUnsetMaterial() override;
};

//! Type 10: texture coordinates generated as a sphere map.
class COpenGLMaterialRenderer_SPHERE_MAP : public COpenGLMaterialRenderer
{
public:
	using COpenGLMaterialRenderer::COpenGLMaterialRenderer;
	void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
		IMaterialRendererServices* services) override;
	void OnUnsetMaterial() override;
};

//! Type 11: a base texture times a sphere-mapped reflection.
class COpenGLMaterialRenderer_REFLECTION_2_LAYER : public COpenGLMaterialRenderer
{
public:
	using COpenGLMaterialRenderer::COpenGLMaterialRenderer;
	void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
		IMaterialRendererServices* services) override;
	void OnUnsetMaterial() override;
};

//! Type 12: added to the background.
class COpenGLMaterialRenderer_TRANSPARENT_ADD_COLOR : public COpenGLMaterialRenderer
{
public:
	using COpenGLMaterialRenderer::COpenGLMaterialRenderer;
	void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
		IMaterialRendererServices* services) override;
	void OnUnsetMaterial() override;
	bool isTransparent() const override { return true; }
};

//! Type 13: blended by the texture's alpha; texels at or below param 1 are dropped.
class COpenGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL : public COpenGLMaterialRenderer
{
public:
	using COpenGLMaterialRenderer::COpenGLMaterialRenderer;
	void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
		IMaterialRendererServices* services) override;
	void OnUnsetMaterial() override;
	bool isTransparent() const override { return true; }
};

//! Type 14: texels with alpha at or below one half are dropped, the rest opaque.
class COpenGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL_REF : public COpenGLMaterialRenderer
{
public:
	using COpenGLMaterialRenderer::COpenGLMaterialRenderer;
	void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
		IMaterialRendererServices* services) override;
	void OnUnsetMaterial() override;
};

//! Type 15: blended by the vertex alpha.
class COpenGLMaterialRenderer_TRANSPARENT_VERTEX_ALPHA : public COpenGLMaterialRenderer
{
public:
	using COpenGLMaterialRenderer::COpenGLMaterialRenderer;
	void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
		IMaterialRendererServices* services) override;
	void OnUnsetMaterial() override;
	bool isTransparent() const override { return true; }
};

//! Type 16: type 13 with a sphere-mapped reflection on the second unit.
class COpenGLMaterialRenderer_TRANSPARENT_REFLECTION_2_LAYER : public COpenGLMaterialRenderer
{
public:
	using COpenGLMaterialRenderer::COpenGLMaterialRenderer;
	void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
		IMaterialRendererServices* services) override;
	void OnUnsetMaterial() override;
	bool isTransparent() const override { return true; }
};

//! Type 23: blend factors and modulation packed into param 1 (see
//! packTextureBlendFunc).
class COpenGLMaterialRenderer_ONETEXTURE_BLEND : public COpenGLMaterialRenderer
{
public:
	using COpenGLMaterialRenderer::COpenGLMaterialRenderer;
	void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
		IMaterialRendererServices* services) override;
	void OnUnsetMaterial() override;
};

//! Type 24: alpha from texture and vertex colour; texels at or below param 1
//! are dropped.
class COpenGLMaterialRenderer_TEXTURE_VERTEX_ALPHA : public COpenGLMaterialRenderer
{
public:
	using COpenGLMaterialRenderer::COpenGLMaterialRenderer;
	void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
		IMaterialRendererServices* services) override;
	void OnUnsetMaterial() override;
	bool isTransparent() const override { return true; }
};

//! Blend factors of the onetexture_blend material.
enum E_BLEND_FACTOR : u32
{
	EBF_ZERO = 0,
	EBF_ONE,
	EBF_DST_COLOR,
	EBF_ONE_MINUS_DST_COLOR,
	EBF_SRC_COLOR,
	EBF_ONE_MINUS_SRC_COLOR,
	EBF_SRC_ALPHA,
	EBF_ONE_MINUS_SRC_ALPHA,
	EBF_DST_ALPHA,
	EBF_ONE_MINUS_DST_ALPHA,
	EBF_SRC_ALPHA_SATURATE
};

//! Param 1 of a onetexture_blend material: destination factor in bits 0 to 7,
//! source factor in bits 8 to 15, modulation (1, 2 or 4) in bits 16 to 23.
inline f32 packTextureBlendFunc(E_BLEND_FACTOR source, E_BLEND_FACTOR destination, u32 modulate = 1)
{
	return static_cast<f32>((modulate << 16) | (static_cast<u32>(source) << 8) | static_cast<u32>(destination));
}
} // namespace orv::video
