// A material made of ARB assembly programs: a vertex program, a fragment
// program (either may be absent) and an optional base material renderer whose
// blending and texture set-up apply around them.
#pragma once

#include <GL/gl.h>

#include "engine/video/IMaterialRenderer.h"
#include "engine/video/IShaderConstantSetCallBack.h"

namespace orv::video
{
class COpenGLDriver;

class COpenGLShaderMaterialRenderer : public IMaterialRenderer
{
public:
	//! Compiles the programs and registers the renderer; outMaterialTypeNr is
	//! the new material type or -1 when a program does not compile.
	COpenGLShaderMaterialRenderer(COpenGLDriver* driver, s32& outMaterialTypeNr, const c8* vertexShaderProgram,
		const c8* pixelShaderProgram, IShaderConstantSetCallBack* callback, IMaterialRenderer* baseMaterial,
		s32 userData);
	~COpenGLShaderMaterialRenderer() override;

	void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
		IMaterialRendererServices* services) override;
	bool OnRender(IMaterialRendererServices* services, E_VERTEX_TYPE vertexType) override;
	void OnUnsetMaterial() override;
	bool isTransparent() const override;

protected:
	//! For derived renderers that compile their own programs later.
	COpenGLShaderMaterialRenderer(COpenGLDriver* driver, IShaderConstantSetCallBack* callback,
		IMaterialRenderer* baseMaterial, s32 userData = 0);

	//! Compiles both programs; false when one of them fails.
	bool init(const c8* vertexShaderProgram, const c8* pixelShaderProgram);
	//! For the built-in per-pixel lighting renderers: when the driver has ARB
	//! programs, reuses the programs of `shared` (an earlier renderer of the
	//! same kind, which keeps ownership) or compiles its own.
	void initLightingPrograms(const COpenGLShaderMaterialRenderer* shared, const c8* vertexShaderProgram,
		const c8* pixelShaderProgram);
	//! 0 when both programs exist, else 1 (drawn as the base material).
	s32 getProgramRenderCapability() const { return (VertexShader && PixelShader) ? 0 : 1; }
	bool createVertexShader(const c8* program);
	bool createPixelShader(const c8* program);
	//! Appends the renderer to the driver's registry; returns its type value.
	s32 registerRenderer();

	COpenGLDriver* Driver;
	IShaderConstantSetCallBack* CallBack;
	IMaterialRenderer* BaseMaterial;
	GLuint VertexShader = 0;
	GLuint PixelShader = 0;
	//! The programs belong to another renderer and are not deleted here.
	bool SharesPrograms = false;
	s32 UserData;
};
} // namespace orv::video
