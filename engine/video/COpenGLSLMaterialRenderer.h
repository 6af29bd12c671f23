// A material made of a GLSL program object: vertex and fragment sources
// (either may be absent) compiled and linked into one program that is used
// while the material is set. Constants are set by uniform name.
#pragma once

#include <GL/gl.h>

#include "engine/core/orvArray.h"
#include "engine/core/orvString.h"
#include "engine/video/IMaterialRenderer.h"
#include "engine/video/IMaterialRendererServices.h"
#include "engine/video/IShaderConstantSetCallBack.h"

namespace orv::video
{
class COpenGLDriver;

class COpenGLSLMaterialRenderer : public IMaterialRenderer, public IMaterialRendererServices
{
public:
	//! Compiles, links and registers; outMaterialTypeNr is the new material
	//! type or -1 when the program could not be made.
	COpenGLSLMaterialRenderer(COpenGLDriver* driver, s32& outMaterialTypeNr, const c8* vertexShaderProgram,
		const c8* pixelShaderProgram, IShaderConstantSetCallBack* callback, IMaterialRenderer* baseMaterial,
		s32 userData);
	~COpenGLSLMaterialRenderer() override;

	void OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
		IMaterialRendererServices* services) override;
	bool OnRender(IMaterialRendererServices* services, E_VERTEX_TYPE vertexType) override;
	void OnUnsetMaterial() override;
	bool isTransparent() const override;

	// The services the callback gets: uniforms by name.
	void setBasicRenderStates(const SMaterial& material, const SMaterial& lastMaterial,
		bool resetAllRenderstates) override;
	bool setVertexShaderConstant(const c8* name, const f32* floats, int count) override;
	bool setPixelShaderConstant(const c8* name, const f32* floats, int count) override;
	void setVertexShaderConstant(const f32* data, s32 startRegister, s32 constantAmount = 1) override;
	void setPixelShaderConstant(const f32* data, s32 startRegister, s32 constantAmount = 1) override;
	IVideoDriver* getVideoDriver() override;

private:
	bool createProgram();
	bool createShader(GLenum shaderType, const c8* shader);
	bool linkProgram();

	struct SUniformInfo
	{
		core::stringc Name;
		GLenum Type;
		GLint Location;
	};

	COpenGLDriver* Driver;
	IShaderConstantSetCallBack* CallBack;
	IMaterialRenderer* BaseMaterial;
	GLuint Program = 0;
	core::array<SUniformInfo> UniformInfo;
	s32 UserData;
};
} // namespace orv::video
