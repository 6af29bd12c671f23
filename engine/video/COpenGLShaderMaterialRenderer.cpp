/*
 * Wraps ARB assembly vertex and fragment programs as a material renderer. Construction compiles
 * the program texts through compileProgram and registers with the driver for a material type
 * number only when both compile. While drawing, OnSetMaterial binds and enables the programs and
 * applies the base material's states, OnRender passes UserData to the constant callback, and
 * OnUnsetMaterial disables the program targets again. Lighting renderers may borrow another
 * renderer's program names instead, and SharesPrograms then leaves deleting them to that owner.
 */
#include "engine/video/COpenGLShaderMaterialRenderer.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/ILogger.h"
#include "engine/video/COpenGLDriver.h"

namespace orv::video
{
COpenGLShaderMaterialRenderer::COpenGLShaderMaterialRenderer(COpenGLDriver* driver, s32& outMaterialTypeNr,
	const c8* vertexShaderProgram, const c8* pixelShaderProgram, IShaderConstantSetCallBack* callback,
	IMaterialRenderer* baseMaterial, s32 userData)
	: COpenGLShaderMaterialRenderer(driver, callback, baseMaterial, userData)
{
	// Preset so that a failed compile leaves the caller without a material type; registration only
	// follows when init succeeds.
	outMaterialTypeNr = -1;
	if (init(vertexShaderProgram, pixelShaderProgram))
		outMaterialTypeNr = registerRenderer();
}

COpenGLShaderMaterialRenderer::COpenGLShaderMaterialRenderer(COpenGLDriver* driver,
	IShaderConstantSetCallBack* callback, IMaterialRenderer* baseMaterial, s32 userData)
	: Driver(driver), CallBack(callback), BaseMaterial(baseMaterial), UserData(userData)
{
	// One reference is taken on each of callback and base material; the destructor drops each
	// exactly once.
	if (CallBack)
		CallBack->grab();
	if (BaseMaterial)
		BaseMaterial->grab();
}

COpenGLShaderMaterialRenderer::~COpenGLShaderMaterialRenderer()
{
	if (CallBack)
		CallBack->drop();
	// Borrowed program names are skipped so that only the owning renderer deletes them.
	if (VertexShader && !SharesPrograms)
		Driver->extGlDeletePrograms(1, &VertexShader);
	if (PixelShader && !SharesPrograms)
		Driver->extGlDeletePrograms(1, &PixelShader);
	if (BaseMaterial)
		BaseMaterial->drop();
}

bool COpenGLShaderMaterialRenderer::init(const c8* vertexShaderProgram, const c8* pixelShaderProgram)
{
	// The && short-circuits: when the vertex program fails, the pixel program is never compiled
	// and PixelShader keeps its current value.
	return createVertexShader(vertexShaderProgram) && createPixelShader(pixelShaderProgram);
}

void COpenGLShaderMaterialRenderer::initLightingPrograms(const COpenGLShaderMaterialRenderer* shared,
	const c8* vertexShaderProgram, const c8* pixelShaderProgram)
{
	// Without both ARB program features no program is set, so getProgramRenderCapability reports 1
	// and the renderer draws as its base material.
	if (!Driver->queryFeature(EVDF_ARB_VERTEX_PROGRAM_1) || !Driver->queryFeature(EVDF_ARB_FRAGMENT_PROGRAM_1))
		return;
	// Borrowing needs the earlier renderer to hold at least one program; otherwise this renderer
	// compiles its own texts.
	if (shared && (shared->VertexShader || shared->PixelShader))
	{
		VertexShader = shared->VertexShader;
		PixelShader = shared->PixelShader;
		SharesPrograms = true;
	}
	else
	{
		init(vertexShaderProgram, pixelShaderProgram);
	}
}

s32 COpenGLShaderMaterialRenderer::registerRenderer()
{
	return Driver->addMaterialRenderer(this);
}

namespace
{
//! Compiles one ARB program into a new name; 0 (and the error in the log)
//! when it fails. A null or empty text gives no program and no error.
bool compileProgram(COpenGLDriver* driver, GLenum target, const c8* text, GLuint& out, const c8* failure)
{
	out = 0;
	// A missing text counts as success with out left 0, so a material may have just one of the two
	// programs.
	if (!text || !*text)
		return true;
	// Drains errors left by earlier calls, so the check after glProgramString sees only this
	// program's failure.
	while (glGetError() != GL_NO_ERROR)
	{
	}
	driver->extGlGenPrograms(1, &out);
	driver->extGlBindProgram(target, out);
	driver->extGlProgramString(target, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(std::strlen(text)), text);
	if (glGetError() == GL_NO_ERROR)
		return true;

	GLint position = -1;
	glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &position);
	const c8* message = reinterpret_cast<const c8*>(glGetString(GL_PROGRAM_ERROR_STRING_ARB));
	// Sized as the format length plus 64 bytes for the position number plus the message length;
	// snprintf truncates anything longer.
	std::string line(std::strlen(failure) + 64 + (message ? std::strlen(message) : 0), '\0');
	std::snprintf(&line[0], line.size(), failure, static_cast<int>(position), message ? message : "");
	os::Printer::log(line.c_str(), ELL_INFORMATION);
	// The failed name is deleted and out zeroed, so the destructor and OnSetMaterial treat the
	// program as absent.
	driver->extGlDeletePrograms(1, &out);
	out = 0;
	return false;
}
} // namespace

bool COpenGLShaderMaterialRenderer::createVertexShader(const c8* program)
{
	// A non-empty program fails before any GL call when the context lacks the extension; a missing
	// one still succeeds through compileProgram.
	if (program && *program && !Driver->queryOpenGLFeature(COpenGLExtensionHandler::ARB_vertex_program))
		return false;
	return compileProgram(Driver, GL_VERTEX_PROGRAM_ARB, program, VertexShader,
		"Vertex shader compilation failed at position %d:\n%s");
}

bool COpenGLShaderMaterialRenderer::createPixelShader(const c8* program)
{
	if (program && *program && !Driver->queryOpenGLFeature(COpenGLExtensionHandler::ARB_fragment_program))
		return false;
	return compileProgram(Driver, GL_FRAGMENT_PROGRAM_ARB, program, PixelShader,
		"Pixel shader compilation failed at position %d:\n%s");
}

void COpenGLShaderMaterialRenderer::OnSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
	bool resetAllRenderstates, IMaterialRendererServices* services)
{
	// Binding is skipped while the previous material had the same type, since the programs are
	// still bound; the base material is told to reset everything because it gets this material as
	// its last one too.
	if (material.MaterialType != lastMaterial.MaterialType || resetAllRenderstates)
	{
		if (VertexShader)
		{
			Driver->extGlBindProgram(GL_VERTEX_PROGRAM_ARB, VertexShader);
			glEnable(GL_VERTEX_PROGRAM_ARB);
		}
		if (PixelShader)
		{
			Driver->extGlBindProgram(GL_FRAGMENT_PROGRAM_ARB, PixelShader);
			glEnable(GL_FRAGMENT_PROGRAM_ARB);
		}
		if (BaseMaterial)
			BaseMaterial->OnSetMaterial(material, material, true, services);
	}
	// The callback sees every material change, even one that keeps the same type.
	if (CallBack)
		CallBack->OnSetMaterial(material);

	// Counts down from MATERIAL_MAX_TEXTURES - 1 to 0, so unit 0 is the last unit made active.
	for (u32 i = MATERIAL_MAX_TEXTURES; i-- > 0;)
		Driver->setActiveTexture(i, material.getTexture(i));
	Driver->setBasicRenderStates(material, lastMaterial, resetAllRenderstates);
}

bool COpenGLShaderMaterialRenderer::OnRender(IMaterialRendererServices* services, E_VERTEX_TYPE vertexType)
{
	(void)vertexType;
	// Constants are only set when at least one program exists.
	if (CallBack && (VertexShader || PixelShader))
		CallBack->OnSetConstants(services, UserData);
	return true;
}

void COpenGLShaderMaterialRenderer::OnUnsetMaterial()
{
	if (VertexShader)
		glDisable(GL_VERTEX_PROGRAM_ARB);
	if (PixelShader)
		glDisable(GL_FRAGMENT_PROGRAM_ARB);
	if (BaseMaterial)
		BaseMaterial->OnUnsetMaterial();
}

bool COpenGLShaderMaterialRenderer::isTransparent() const
{
	// Transparency comes entirely from the base material; without one the material is opaque.
	return BaseMaterial ? BaseMaterial->isTransparent() : false;
}
} // namespace orv::video
