/*
 * Builds one GLSL program from optional vertex and fragment sources and drives it as a material.
 * The constructor grabs the callback and base material, then creates, compiles, attaches and links
 * in that order. It stops at the first failure with outMaterialTypeNr left at -1, so only a linked
 * program is registered. Linking also caches each active uniform's name, type and location, which
 * the by-name setters search. While set, the renderer binds the program, lets the base material
 * apply its states and hands itself to the callback as services.
 */
#include "engine/video/COpenGLSLMaterialRenderer.h"

#include <vector>

#include "engine/core/ILogger.h"
#include "engine/video/COpenGLDriver.h"

namespace orv::video
{
COpenGLSLMaterialRenderer::COpenGLSLMaterialRenderer(COpenGLDriver* driver, s32& outMaterialTypeNr,
	const c8* vertexShaderProgram, const c8* pixelShaderProgram, IShaderConstantSetCallBack* callback,
	IMaterialRenderer* baseMaterial, s32 userData)
	: Driver(driver), CallBack(callback), BaseMaterial(baseMaterial), UserData(userData)
{
	setDebugName("COpenGLSLMaterialRenderer");
	// Both references are taken before any step that can fail, so the destructor drops them
	// whether or not the program was built.
	if (CallBack)
		CallBack->grab();
	if (BaseMaterial)
		BaseMaterial->grab();

	outMaterialTypeNr = -1;
	if (!Driver->queryFeature(EVDF_ARB_GLSL) || !createProgram())
		return;
	// A null or empty source skips that stage, so a program may have only a vertex or only a
	// fragment shader.
	if (vertexShaderProgram && *vertexShaderProgram && !createShader(GL_VERTEX_SHADER, vertexShaderProgram))
		return;
	if (pixelShaderProgram && *pixelShaderProgram && !createShader(GL_FRAGMENT_SHADER, pixelShaderProgram))
		return;
	if (!linkProgram())
		return;
	outMaterialTypeNr = Driver->addMaterialRenderer(this);
}

COpenGLSLMaterialRenderer::~COpenGLSLMaterialRenderer()
{
	if (CallBack)
		CallBack->drop();
	if (Program)
		Driver->extGlDeleteProgram(Program);
	if (BaseMaterial)
		BaseMaterial->drop();
}

bool COpenGLSLMaterialRenderer::createProgram()
{
	Program = Driver->extGlCreateProgram();
	return Program != 0;
}

bool COpenGLSLMaterialRenderer::createShader(GLenum shaderType, const c8* shader)
{
	const GLuint shaderHandle = Driver->extGlCreateShader(shaderType);
	if (!shaderHandle)
		return false;
	Driver->extGlShaderSource(shaderHandle, shader);
	Driver->extGlCompileShader(shaderHandle);

	GLint status = 0;
	Driver->extGlGetShaderiv(shaderHandle, GL_COMPILE_STATUS, &status);
	// On failure the info log is printed and the shader deleted; false makes the constructor stop
	// before linking.
	if (!status)
	{
		os::Printer::log("GLSL shader failed to compile", ELL_INFORMATION);
		GLint maxLength = 0;
		Driver->extGlGetShaderiv(shaderHandle, GL_INFO_LOG_LENGTH, &maxLength);
		if (maxLength > 0)
		{
			// Sized one past the reported length and zero-filled, so the logged text is
			// terminated.
			std::vector<GLchar> infoLog(static_cast<size_t>(maxLength) + 1, '\0');
			GLsizei length = 0;
			Driver->extGlGetShaderInfoLog(shaderHandle, maxLength, &length, infoLog.data());
			os::Printer::log(infoLog.data(), ELL_INFORMATION);
		}
		Driver->extGlDeleteShader(shaderHandle);
		return false;
	}
	Driver->extGlAttachShader(Program, shaderHandle);
	// The program keeps the shader alive while it is attached.
	Driver->extGlDeleteShader(shaderHandle);
	return true;
}

bool COpenGLSLMaterialRenderer::linkProgram()
{
	Driver->extGlLinkProgram(Program);

	GLint status = 0;
	Driver->extGlGetProgramiv(Program, GL_LINK_STATUS, &status);
	if (!status)
	{
		os::Printer::log("GLSL shader program failed to link", ELL_INFORMATION);
		GLint maxLength = 0;
		Driver->extGlGetProgramiv(Program, GL_INFO_LOG_LENGTH, &maxLength);
		if (maxLength > 0)
		{
			std::vector<GLchar> infoLog(static_cast<size_t>(maxLength) + 1, '\0');
			GLsizei length = 0;
			Driver->extGlGetProgramInfoLog(Program, maxLength, &length, infoLog.data());
			os::Printer::log(infoLog.data(), ELL_INFORMATION);
		}
		return false;
	}

	GLint count = 0;
	Driver->extGlGetProgramiv(Program, GL_ACTIVE_UNIFORMS, &count);
	// A program with no active uniforms links with an empty table, and every by-name setter then
	// returns false.
	if (count <= 0)
		return true;
	GLint maxLength = 0;
	Driver->extGlGetProgramiv(Program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
	// Uniforms reported without a name length count as a link failure, so the material is not
	// registered.
	if (maxLength <= 0)
	{
		os::Printer::log("GLSL: failed to retrieve uniform information", ELL_WARNING);
		return false;
	}
	std::vector<GLchar> buffer(static_cast<size_t>(maxLength) + 1, '\0');
	for (GLint i = 0; i < count; ++i)
	{
		GLint size = 0;
		GLenum type = 0;
		GLsizei length = 0;
		Driver->extGlGetActiveUniform(Program, static_cast<GLuint>(i), maxLength, &length, &size, &type,
			buffer.data());
		SUniformInfo info;
		info.Name = core::stringc(buffer.data(), static_cast<size_t>(length));
		// Arrays are reported as "name[0]"; they are set by their plain name.
		const size_t bracket = info.Name.find('[');
		if (bracket != core::stringc::npos)
			info.Name.resize(bracket);
		info.Type = type;
		// Looked up again by the trimmed name. For lights[0], the name lights gives the location
		// of element 0, from which the whole array is set.
		info.Location = Driver->extGlGetUniformLocation(Program, info.Name.c_str());
		UniformInfo.push_back(info);
	}
	return true;
}

void COpenGLSLMaterialRenderer::OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
	bool resetAllRenderstates, IMaterialRendererServices* services)
{
	// The program and base states change only on a type change or a reset. The base material gets
	// material as both current and last, with reset set, so it applies all its states; it also
	// gets this object as services.
	if (material.MaterialType != lastMaterial.MaterialType || resetAllRenderstates)
	{
		if (Program)
			Driver->extGlUseProgram(Program);
		if (BaseMaterial)
			BaseMaterial->OnSetMaterial(material, material, true, this);
	}
	if (CallBack)
		CallBack->OnSetMaterial(material);

	for (u32 i = MATERIAL_MAX_TEXTURES; i-- > 0;)
		Driver->setActiveTexture(i, material.getTexture(i));
	Driver->setBasicRenderStates(material, lastMaterial, resetAllRenderstates);
	(void)services;
}

bool COpenGLSLMaterialRenderer::OnRender(IMaterialRendererServices* services, E_VERTEX_TYPE vertexType)
{
	(void)services;
	(void)vertexType;
	// Passing this gives the callback the by-name setters backed by UniformInfo, along with the
	// UserData given to the constructor.
	if (CallBack && Program)
		CallBack->OnSetConstants(this, UserData);
	return true;
}

void COpenGLSLMaterialRenderer::OnUnsetMaterial()
{
	// Program 0 returns to the fixed-function path before the base material undoes its own states.
	Driver->extGlUseProgram(0);
	if (BaseMaterial)
		BaseMaterial->OnUnsetMaterial();
}

bool COpenGLSLMaterialRenderer::isTransparent() const
{
	return BaseMaterial ? BaseMaterial->isTransparent() : false;
}

void COpenGLSLMaterialRenderer::setBasicRenderStates(const SMaterial& material, const SMaterial& lastMaterial,
	bool resetAllRenderstates)
{
	Driver->setBasicRenderStates(material, lastMaterial, resetAllRenderstates);
}

bool COpenGLSLMaterialRenderer::setVertexShaderConstant(const c8* name, const f32* floats, int count)
{
	// Both stages share one program's uniforms, so a vertex constant resolves through the same
	// table.
	return setPixelShaderConstant(name, floats, count);
}

bool COpenGLSLMaterialRenderer::setPixelShaderConstant(const c8* name, const f32* floats, int count)
{
	if (!name || !floats || count <= 0)
		return false;
	// The first entry with a matching name decides. An unknown name, or one whose location is
	// negative, returns false.
	for (const SUniformInfo& info : UniformInfo)
	{
		if (info.Name != name)
			continue;
		if (info.Location < 0)
			return false;
		switch (info.Type)
		{
		case GL_FLOAT:
			// count is in floats, and each case divides it by the floats per element. For example,
			// 8 floats to a vec4 set 2 elements, 7 to a vec3 set 2 and leave the last float
			// unused, and 16 to a mat4 set one matrix, untransposed.
			Driver->extGlUniform1fv(info.Location, count, floats);
			break;
		case GL_FLOAT_VEC2:
			Driver->extGlUniform2fv(info.Location, count / 2, floats);
			break;
		case GL_FLOAT_VEC3:
			Driver->extGlUniform3fv(info.Location, count / 3, floats);
			break;
		case GL_FLOAT_VEC4:
			Driver->extGlUniform4fv(info.Location, count / 4, floats);
			break;
		case GL_FLOAT_MAT2:
			Driver->extGlUniformMatrix2fv(info.Location, count / 4, GL_FALSE, floats);
			break;
		case GL_FLOAT_MAT3:
			Driver->extGlUniformMatrix3fv(info.Location, count / 9, GL_FALSE, floats);
			break;
		case GL_FLOAT_MAT4:
			Driver->extGlUniformMatrix4fv(info.Location, count / 16, GL_FALSE, floats);
			break;
		case GL_SAMPLER_1D:
		case GL_SAMPLER_2D:
		case GL_SAMPLER_3D:
		case GL_SAMPLER_CUBE:
		{
			// Samplers take the texture unit number, passed as a float.
			std::vector<GLint> units(static_cast<size_t>(count));
			for (int i = 0; i < count; ++i)
				units[static_cast<size_t>(i)] = static_cast<GLint>(floats[i]);
			Driver->extGlUniform1iv(info.Location, count, units.data());
			break;
		}
		default:
			// Other types, such as integer or boolean uniforms, are left unset and return false.
			return false;
		}
		return true;
	}
	return false;
}

void COpenGLSLMaterialRenderer::setVertexShaderConstant(const f32* data, s32 startRegister, s32 constantAmount)
{
	(void)data;
	(void)startRegister;
	(void)constantAmount;
	// Register-numbered constants are not mapped to GLSL uniforms; the call only logs a warning.
	os::Printer::log("Cannot set constant, please use high level shader call instead.", ELL_WARNING);
}

void COpenGLSLMaterialRenderer::setPixelShaderConstant(const f32* data, s32 startRegister, s32 constantAmount)
{
	(void)data;
	(void)startRegister;
	(void)constantAmount;
	os::Printer::log("Cannot set constant, use high level shader call.", ELL_WARNING);
}

IVideoDriver* COpenGLSLMaterialRenderer::getVideoDriver()
{
	return Driver;
}
} // namespace orv::video
