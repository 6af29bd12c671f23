/*
 * Probes the current OpenGL context once and keeps what it finds. initExtensions parses the
 * version text, marks each named extension present in the extension string, resolves entry points
 * through the context, then withdraws any feature whose required entry points are missing and
 * reads the implementation limits. Until initExtensions has run with the context current, every
 * feature flag is false. The ext wrappers forward to the resolved pointers and quietly do nothing,
 * or return 0, -1 or false, when a pointer is null, so callers decide by the feature flags or by
 * those returns.
 */
#include "engine/video/COpenGLExtensionHandler.h"

#include <cstdio>
#include <cstring>

#include "engine/core/ILogger.h"
#include "engine/device/IGLContext.h"
#include "engine/video/SMaterial.h"

namespace orv::video
{
// initExtensions stores the result for entry i in FeatureAvailable[i], and later code indexes the
// flags by enumerators such as ARB_vertex_program, so this order must match that enumeration
// exactly.
const c8* const COpenGLExtensionHandler::FeatureNames[OPENGL_FEATURE_COUNT] = {"GL_ARB_fragment_program",
	"GL_ARB_multisample", "GL_ARB_multitexture", "GL_ARB_point_sprite", "GL_ARB_shading_language_100",
	"GL_ARB_shader_objects", "GL_ARB_texture_border_clamp", "GL_ARB_texture_mirrored_repeat",
	"GL_ARB_texture_non_power_of_two", "GL_ARB_vertex_buffer_object", "GL_ARB_vertex_program", "GL_EXT_fog_coord",
	"GL_EXT_framebuffer_object", "GL_EXT_packed_depth_stencil", "GL_EXT_separate_specular_color",
	"GL_EXT_texture_filter_anisotropic", "GL_MESA_pack_invert", "GL_SGIS_generate_mipmap",
	"GL_SGIS_texture_border_clamp", "GL_SGIS_texture_edge_clamp"};

// Every flag starts false, so queries made before initExtensions report nothing available.
COpenGLExtensionHandler::COpenGLExtensionHandler()
{
	for (bool& available : FeatureAvailable)
		available = false;
}

// Matches whole space-separated words only, never substrings. A null list, a null name or an empty
// name gives false.
bool COpenGLExtensionHandler::hasExtensionWord(const c8* extensions, const c8* name)
{
	if (!extensions || !name || !*name)
		return false;
	const size_t length = std::strlen(name);
	const c8* p = extensions;
	while (*p)
	{
		// Skips runs of spaces, including leading and trailing ones. A trailing run leaves p at
		// the terminator, so the last token has length 0 and never equals a non-empty name.
		while (*p == ' ')
			++p;
		const c8* end = p;
		while (*end && *end != ' ')
			++end;
		// The length test rejects longer tokens that share a prefix. For name "GL_EXT_fog" (10
		// chars), the token "GL_EXT_fog_coord" (16 chars) fails on length before any compare.
		if (static_cast<size_t>(end - p) == length && std::strncmp(p, name, length) == 0)
			return true;
		p = end;
	}
	return false;
}

// Encodes a version text as major*100 + minor. "2.1.2 Vendor" gives 201, "3" gives 300, and null
// or text not starting with a digit gives 0, which callers treat as unknown.
u16 COpenGLExtensionHandler::parseVersion(const c8* text)
{
	if (!text)
		return 0;
	u32 major = 0;
	u32 minor = 0;
	const c8* p = text;
	if (*p < '0' || *p > '9')
		return 0;
	while (*p >= '0' && *p <= '9')
		major = major * 10 + static_cast<u32>(*p++ - '0');
	// Anything after the first minor digit is ignored. "1.5.0" and "1.53" both give 105.
	if (*p == '.')
	{
		++p;
		// Only the first digit of the minor number counts, so that "1.10"
		// reads as 1.1 the way version texts are meant.
		if (*p >= '0' && *p <= '9')
			minor = static_cast<u32>(*p - '0');
	}
	return static_cast<u16>(major * 100 + minor);
}

namespace
{
//! Looks the first name up, then the second (an older alias) when given.
template <class T>
void lookUp(IGLContext* context, T& target, const c8* name, const c8* alias = nullptr)
{
	// A null context yields a null pointer. The alias is asked for only when the first name
	// resolved to nothing.
	void* p = context ? context->getProcAddress(name) : nullptr;
	if (!p && alias && context)
		p = context->getProcAddress(alias);
	target = reinterpret_cast<T>(p);
}
} // namespace

void COpenGLExtensionHandler::initExtensions(IGLContext* context, bool stencilBuffer)
{
	// glGetString needs a current context. A null or unparsable version text leaves Version at 0,
	// which takes the warning branch and later disables multitexturing unless the extension is
	// listed.
	Version = parseVersion(reinterpret_cast<const c8*>(glGetString(GL_VERSION)));
	if (Version >= 102)
		os::Printer::log("OpenGL driver version is 1.2 or better.", ELL_INFORMATION);
	else
		os::Printer::log("OpenGL driver version is not 1.2 or better.", ELL_WARNING);

	// A null extension string is handled by hasExtensionWord, which then reports every feature
	// absent.
	const c8* extensions = reinterpret_cast<const c8*>(glGetString(GL_EXTENSIONS));
	for (u32 i = 0; i < OPENGL_FEATURE_COUNT; ++i)
		FeatureAvailable[i] = hasExtensionWord(extensions, FeatureNames[i]);

	StencilBuffer = stencilBuffer;

	// Core names are tried first, then the ARB alias, so a driver that exports only the ARB form
	// still resolves.
	lookUp(context, pGlActiveTexture, "glActiveTexture", "glActiveTextureARB");
	lookUp(context, pGlClientActiveTexture, "glClientActiveTexture", "glClientActiveTextureARB");

	// The assembly-program entry points have only their ARB names.
	lookUp(context, pGlGenPrograms, "glGenProgramsARB");
	lookUp(context, pGlBindProgram, "glBindProgramARB");
	lookUp(context, pGlProgramString, "glProgramStringARB");
	lookUp(context, pGlDeletePrograms, "glDeleteProgramsARB");
	lookUp(context, pGlProgramLocalParameter4fv, "glProgramLocalParameter4fvARB");

	lookUp(context, pGlCreateShader, "glCreateShader", "glCreateShaderObjectARB");
	lookUp(context, pGlShaderSource, "glShaderSource", "glShaderSourceARB");
	lookUp(context, pGlCompileShader, "glCompileShader", "glCompileShaderARB");
	lookUp(context, pGlCreateProgram, "glCreateProgram", "glCreateProgramObjectARB");
	lookUp(context, pGlAttachShader, "glAttachShader", "glAttachObjectARB");
	lookUp(context, pGlLinkProgram, "glLinkProgram", "glLinkProgramARB");
	lookUp(context, pGlUseProgram, "glUseProgram", "glUseProgramObjectARB");
	lookUp(context, pGlDeleteProgram, "glDeleteProgram", "glDeleteObjectARB");
	// Program and shader deletion share the ARB alias glDeleteObjectARB. Likewise the parameter
	// and info-log queries below share one alias each.
	lookUp(context, pGlDeleteShader, "glDeleteShader", "glDeleteObjectARB");
	lookUp(context, pGlGetShaderiv, "glGetShaderiv", "glGetObjectParameterivARB");
	lookUp(context, pGlGetShaderInfoLog, "glGetShaderInfoLog", "glGetInfoLogARB");
	lookUp(context, pGlGetProgramiv, "glGetProgramiv", "glGetObjectParameterivARB");
	lookUp(context, pGlGetProgramInfoLog, "glGetProgramInfoLog", "glGetInfoLogARB");
	lookUp(context, pGlGetActiveUniform, "glGetActiveUniform", "glGetActiveUniformARB");
	lookUp(context, pGlGetUniformLocation, "glGetUniformLocation", "glGetUniformLocationARB");
	lookUp(context, pGlUniform1fv, "glUniform1fv", "glUniform1fvARB");
	lookUp(context, pGlUniform2fv, "glUniform2fv", "glUniform2fvARB");
	lookUp(context, pGlUniform3fv, "glUniform3fv", "glUniform3fvARB");
	lookUp(context, pGlUniform4fv, "glUniform4fv", "glUniform4fvARB");
	lookUp(context, pGlUniform1iv, "glUniform1iv", "glUniform1ivARB");
	lookUp(context, pGlUniformMatrix2fv, "glUniformMatrix2fv", "glUniformMatrix2fvARB");
	lookUp(context, pGlUniformMatrix3fv, "glUniformMatrix3fv", "glUniformMatrix3fvARB");
	lookUp(context, pGlUniformMatrix4fv, "glUniformMatrix4fv", "glUniformMatrix4fvARB");

	lookUp(context, pGlPointParameterf, "glPointParameterf", "glPointParameterfARB");
	lookUp(context, pGlPointParameterfv, "glPointParameterfv", "glPointParameterfvARB");

	// Separate stencil functions have no alias. They stay null on drivers without them, and their
	// wrappers report that by returning false.
	lookUp(context, pGlStencilFuncSeparate, "glStencilFuncSeparate");
	lookUp(context, pGlStencilOpSeparate, "glStencilOpSeparate");

	lookUp(context, pGlCompressedTexImage2D, "glCompressedTexImage2D", "glCompressedTexImage2DARB");

	// Framebuffer functions are looked up only under their EXT names, matching the
	// EXT_framebuffer_object flag they back.
	lookUp(context, pGlGenFramebuffers, "glGenFramebuffersEXT");
	lookUp(context, pGlBindFramebuffer, "glBindFramebufferEXT");
	lookUp(context, pGlDeleteFramebuffers, "glDeleteFramebuffersEXT");
	lookUp(context, pGlFramebufferTexture2D, "glFramebufferTexture2DEXT");
	lookUp(context, pGlCheckFramebufferStatus, "glCheckFramebufferStatusEXT");
	lookUp(context, pGlGenRenderbuffers, "glGenRenderbuffersEXT");
	lookUp(context, pGlBindRenderbuffer, "glBindRenderbufferEXT");
	lookUp(context, pGlDeleteRenderbuffers, "glDeleteRenderbuffersEXT");
	lookUp(context, pGlRenderbufferStorage, "glRenderbufferStorageEXT");
	lookUp(context, pGlFramebufferRenderbuffer, "glFramebufferRenderbufferEXT");

	// For buffer objects the order is reversed: the ARB name is tried first and the core name is
	// the fallback.
	lookUp(context, pGlGenBuffers, "glGenBuffersARB", "glGenBuffers");
	lookUp(context, pGlBindBuffer, "glBindBufferARB", "glBindBuffer");
	lookUp(context, pGlBufferData, "glBufferDataARB", "glBufferData");
	lookUp(context, pGlBufferSubData, "glBufferSubDataARB", "glBufferSubData");
	lookUp(context, pGlDeleteBuffers, "glDeleteBuffersARB", "glDeleteBuffers");

	// An extension whose entry points are missing cannot be used.
	if (!pGlGenPrograms || !pGlBindProgram || !pGlProgramString || !pGlProgramLocalParameter4fv)
	{
		// Both program flags depend on the same four entry points. glDeletePrograms is not
		// required, and its wrapper is simply a no-op when it is missing.
		FeatureAvailable[ARB_vertex_program] = false;
		FeatureAvailable[ARB_fragment_program] = false;
	}
	// The delete functions and glBindRenderbuffer are not part of this check. Only the seven
	// listed entry points decide the flag.
	if (!pGlGenFramebuffers || !pGlBindFramebuffer || !pGlFramebufferTexture2D || !pGlCheckFramebufferStatus ||
		!pGlGenRenderbuffers || !pGlRenderbufferStorage || !pGlFramebufferRenderbuffer)
		FeatureAvailable[EXT_framebuffer_object] = false;
	// glDeleteBuffers is not required for the flag. Without it, extGlDeleteBuffers does nothing.
	if (!pGlGenBuffers || !pGlBindBuffer || !pGlBufferData || !pGlBufferSubData)
		FeatureAvailable[ARB_vertex_buffer_object] = false;

	// Texture units: queried with OpenGL 1.3 or the multitexture extension,
	// and only usable when the unit selection entry points exist.
	GLint units = 1;
	// Without OpenGL 1.3 or the extension, the unit count is not queried and stays 1.
	if (Version >= 103 || FeatureAvailable[ARB_multitexture])
		glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
	// Clamped into 1..MATERIAL_MAX_TEXTURES. A reported 0 becomes 1, and a count above the
	// material's texture slots is cut to the slot count, so per-unit arrays sized by that constant
	// are never overrun.
	if (units > static_cast<GLint>(MATERIAL_MAX_TEXTURES))
		units = static_cast<GLint>(MATERIAL_MAX_TEXTURES);
	if (units < 1)
		units = 1;
	MaxTextureUnits = static_cast<u8>(units);
	// Multitexturing needs both the version or extension and both unit-selection entry points.
	// Having the capability without glActiveTexture still counts as absent.
	MultiTextureExtension = (Version >= 103 || FeatureAvailable[ARB_multitexture]) && pGlActiveTexture &&
		pGlClientActiveTexture;
	if (!MultiTextureExtension)
	{
		os::Printer::log("Failed to load OpenGL's multitexture extension, proceeding without.", ELL_WARNING);
		// With no unit selection, only unit 0 is reachable, so the count is forced to 1 whatever
		// the query said.
		MaxTextureUnits = 1;
	}
	else if (MaxTextureUnits < 2)
	{
		// One unit leaves MaxTextureUnits at 1 but turns the flag off, so callers never switch
		// units.
		MultiTextureExtension = false;
		os::Printer::log("Warning: OpenGL device only has one texture unit. Disabling multitexturing.",
			ELL_WARNING);
	}

	GLint value = 0;
	glGetIntegerv(GL_MAX_LIGHTS, &value);
	// Clamped to the u8 range. 8 stays 8, 300 becomes 255, and a failed query leaving 0 gives 0
	// lights.
	MaxLights = static_cast<u8>(value > 0 ? (value > 255 ? 255 : value) : 0);
	// When the extension is absent, MaxAnisotropy is not touched and keeps whatever value it held.
	if (FeatureAvailable[EXT_texture_filter_anisotropic])
		glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &MaxAnisotropy);
	// Resetting value to 0 before each query matters. A query the driver rejects leaves value
	// unchanged, and the positive checks then keep the member's previous limit instead of reusing
	// the last query's result.
	value = 0;
	glGetIntegerv(GL_MAX_ELEMENTS_INDICES, &value);
	// Only a positive answer replaces MaxIndices, and the same holds for MaxTextureSize below.
	if (value > 0)
		MaxIndices = static_cast<u32>(value);
	value = 0;
	glGetIntegerv(GL_MAX_CLIP_PLANES, &value);
	MaxUserClipPlanes = static_cast<u8>(value > 0 ? (value > 255 ? 255 : value) : 0);
	value = 0;
	glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
	if (value > 0)
		MaxTextureSize = static_cast<u32>(value);

	// GLSL: its own version text, or 1.0 when the query is refused.
	ShaderLanguageVersion = 0;
	// GLSL is looked for when the language extension is listed or the context reports OpenGL 2.0
	// (Version 200) or later.
	if (FeatureAvailable[ARB_shading_language_100] || Version >= 200)
	{
		// Drains stale errors so that the glGetError check after the version query sees only that
		// query's own error.
		while (glGetError() != GL_NO_ERROR)
		{
		}
		const c8* text = reinterpret_cast<const c8*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
		// A refused query or a null text is taken as GLSL 1.0 (100). Unparsable text parses to 0
		// and is also raised to 100 by the next test.
		ShaderLanguageVersion = (glGetError() == GL_NO_ERROR && text) ? parseVersion(text) : 100;
		if (ShaderLanguageVersion == 0)
			ShaderLanguageVersion = 100;
	}
	// Programs need their entry points as well.
	if (!pGlCreateShader || !pGlShaderSource || !pGlCompileShader || !pGlCreateProgram || !pGlLinkProgram ||
		!pGlUseProgram || !pGlAttachShader || !pGlGetUniformLocation)
		ShaderLanguageVersion = 0;
	if (ShaderLanguageVersion > 0)
	{
		// Formats the encoded version back as major.minor. 103, from "1.30 Vendor", prints "1.3",
		// and 100 prints "1.0".
		c8 hint[32];
		std::snprintf(hint, sizeof(hint), "%u.%u", static_cast<unsigned>(ShaderLanguageVersion / 100),
			static_cast<unsigned>(ShaderLanguageVersion % 100));
		os::Printer::log("GLSL version", hint, ELL_INFORMATION);
	}
	else
		os::Printer::log("GLSL not available.", ELL_INFORMATION);
}

// Copies only the two delete entry points. Either one is null when its lookup failed.
COpenGLExtensionHandler::SFramebufferFunctions COpenGLExtensionHandler::getFramebufferFunctions() const
{
	SFramebufferFunctions f;
	f.DeleteFramebuffers = pGlDeleteFramebuffers;
	f.DeleteRenderbuffers = pGlDeleteRenderbuffers;
	return f;
}

// Wrappers.

void COpenGLExtensionHandler::extGlActiveTexture(GLenum texture)
{
	// Each wrapper from here on calls its pointer only when it was resolved. A missing entry point
	// makes the call a silent no-op, so callers must check the feature flags first.
	if (pGlActiveTexture)
		pGlActiveTexture(texture);
}

void COpenGLExtensionHandler::extGlClientActiveTexture(GLenum texture)
{
	if (pGlClientActiveTexture)
		pGlClientActiveTexture(texture);
}

void COpenGLExtensionHandler::extGlGenPrograms(GLsizei n, GLuint* programs)
{
	if (pGlGenPrograms)
		pGlGenPrograms(n, programs);
}

void COpenGLExtensionHandler::extGlBindProgram(GLenum target, GLuint program)
{
	if (pGlBindProgram)
		pGlBindProgram(target, program);
}

void COpenGLExtensionHandler::extGlProgramString(GLenum target, GLenum format, GLsizei len, const GLvoid* string)
{
	if (pGlProgramString)
		pGlProgramString(target, format, len, string);
}

void COpenGLExtensionHandler::extGlDeletePrograms(GLsizei n, const GLuint* programs)
{
	if (pGlDeletePrograms)
		pGlDeletePrograms(n, programs);
}

void COpenGLExtensionHandler::extGlProgramLocalParameter4fv(GLenum target, GLuint index, const GLfloat* params)
{
	if (pGlProgramLocalParameter4fv)
		pGlProgramLocalParameter4fv(target, index, params);
}

GLuint COpenGLExtensionHandler::extGlCreateShader(GLenum type)
{
	// Returns 0 when the entry point is missing; OpenGL never uses 0 as a shader object name.
	return pGlCreateShader ? pGlCreateShader(type) : 0;
}

void COpenGLExtensionHandler::extGlShaderSource(GLuint shader, const GLchar* source)
{
	// Passes exactly one source string with a null length array, so the source must be
	// null-terminated.
	if (pGlShaderSource)
		pGlShaderSource(shader, 1, &source, nullptr);
}

void COpenGLExtensionHandler::extGlCompileShader(GLuint shader)
{
	if (pGlCompileShader)
		pGlCompileShader(shader);
}

GLuint COpenGLExtensionHandler::extGlCreateProgram()
{
	// Returns 0 without an entry point, just as a failed creation does.
	return pGlCreateProgram ? pGlCreateProgram() : 0;
}

void COpenGLExtensionHandler::extGlAttachShader(GLuint program, GLuint shader)
{
	if (pGlAttachShader)
		pGlAttachShader(program, shader);
}

void COpenGLExtensionHandler::extGlLinkProgram(GLuint program)
{
	if (pGlLinkProgram)
		pGlLinkProgram(program);
}

void COpenGLExtensionHandler::extGlUseProgram(GLuint program)
{
	if (pGlUseProgram)
		pGlUseProgram(program);
}

void COpenGLExtensionHandler::extGlDeleteProgram(GLuint program)
{
	if (pGlDeleteProgram)
		pGlDeleteProgram(program);
}

void COpenGLExtensionHandler::extGlDeleteShader(GLuint shader)
{
	if (pGlDeleteShader)
		pGlDeleteShader(shader);
}

void COpenGLExtensionHandler::extGlGetShaderiv(GLuint shader, GLenum pname, GLint* params)
{
	if (pGlGetShaderiv)
		pGlGetShaderiv(shader, pname, params);
}

void COpenGLExtensionHandler::extGlGetShaderInfoLog(GLuint shader, GLsizei maxLength, GLsizei* length,
	GLchar* infoLog)
{
	if (pGlGetShaderInfoLog)
		pGlGetShaderInfoLog(shader, maxLength, length, infoLog);
}

void COpenGLExtensionHandler::extGlGetProgramiv(GLuint program, GLenum pname, GLint* params)
{
	if (pGlGetProgramiv)
		pGlGetProgramiv(program, pname, params);
}

void COpenGLExtensionHandler::extGlGetProgramInfoLog(GLuint program, GLsizei maxLength, GLsizei* length,
	GLchar* infoLog)
{
	if (pGlGetProgramInfoLog)
		pGlGetProgramInfoLog(program, maxLength, length, infoLog);
}

void COpenGLExtensionHandler::extGlGetActiveUniform(GLuint program, GLuint index, GLsizei maxLength,
	GLsizei* length, GLint* size, GLenum* type, GLchar* name)
{
	if (pGlGetActiveUniform)
		pGlGetActiveUniform(program, index, maxLength, length, size, type, name);
}

GLint COpenGLExtensionHandler::extGlGetUniformLocation(GLuint program, const GLchar* name)
{
	// Returns -1 when the entry point is missing, which is OpenGL's "no such uniform". Uniform
	// calls given -1 are ignored by OpenGL, so the value can be passed on unchanged.
	return pGlGetUniformLocation ? pGlGetUniformLocation(program, name) : -1;
}

void COpenGLExtensionHandler::extGlUniform1fv(GLint location, GLsizei count, const GLfloat* v)
{
	if (pGlUniform1fv)
		pGlUniform1fv(location, count, v);
}

void COpenGLExtensionHandler::extGlUniform2fv(GLint location, GLsizei count, const GLfloat* v)
{
	if (pGlUniform2fv)
		pGlUniform2fv(location, count, v);
}

void COpenGLExtensionHandler::extGlUniform3fv(GLint location, GLsizei count, const GLfloat* v)
{
	if (pGlUniform3fv)
		pGlUniform3fv(location, count, v);
}

void COpenGLExtensionHandler::extGlUniform4fv(GLint location, GLsizei count, const GLfloat* v)
{
	if (pGlUniform4fv)
		pGlUniform4fv(location, count, v);
}

void COpenGLExtensionHandler::extGlUniform1iv(GLint location, GLsizei count, const GLint* v)
{
	if (pGlUniform1iv)
		pGlUniform1iv(location, count, v);
}

void COpenGLExtensionHandler::extGlUniformMatrix2fv(GLint location, GLsizei count, GLboolean transpose,
	const GLfloat* v)
{
	if (pGlUniformMatrix2fv)
		pGlUniformMatrix2fv(location, count, transpose, v);
}

void COpenGLExtensionHandler::extGlUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose,
	const GLfloat* v)
{
	if (pGlUniformMatrix3fv)
		pGlUniformMatrix3fv(location, count, transpose, v);
}

void COpenGLExtensionHandler::extGlUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose,
	const GLfloat* v)
{
	if (pGlUniformMatrix4fv)
		pGlUniformMatrix4fv(location, count, transpose, v);
}

void COpenGLExtensionHandler::extGlPointParameterf(GLenum pname, GLfloat param)
{
	if (pGlPointParameterf)
		pGlPointParameterf(pname, param);
}

void COpenGLExtensionHandler::extGlPointParameterfv(GLenum pname, const GLfloat* params)
{
	if (pGlPointParameterfv)
		pGlPointParameterfv(pname, params);
}

bool COpenGLExtensionHandler::extGlStencilFuncSeparate(GLenum face, GLenum func, GLint ref, GLuint mask)
{
	// Returns false instead of doing nothing, so the caller can fall back to single-sided stencil
	// state.
	if (!pGlStencilFuncSeparate)
		return false;
	pGlStencilFuncSeparate(face, func, ref, mask);
	return true;
}

bool COpenGLExtensionHandler::extGlStencilOpSeparate(GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass)
{
	if (!pGlStencilOpSeparate)
		return false;
	pGlStencilOpSeparate(face, sfail, dpfail, dppass);
	return true;
}

void COpenGLExtensionHandler::extGlCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat,
	GLsizei width, GLsizei height, GLint border, GLsizei imageSize, const void* data)
{
	// The upload is skipped without the entry point, leaving the texture level unspecified.
	if (pGlCompressedTexImage2D)
		pGlCompressedTexImage2D(target, level, internalformat, width, height, border, imageSize, data);
}

void COpenGLExtensionHandler::extGlGenFramebuffers(GLsizei n, GLuint* framebuffers)
{
	if (pGlGenFramebuffers)
		pGlGenFramebuffers(n, framebuffers);
}

void COpenGLExtensionHandler::extGlBindFramebuffer(GLenum target, GLuint framebuffer)
{
	if (pGlBindFramebuffer)
		pGlBindFramebuffer(target, framebuffer);
}

void COpenGLExtensionHandler::extGlDeleteFramebuffers(GLsizei n, const GLuint* framebuffers)
{
	if (pGlDeleteFramebuffers)
		pGlDeleteFramebuffers(n, framebuffers);
}

void COpenGLExtensionHandler::extGlFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget,
	GLuint texture, GLint level)
{
	if (pGlFramebufferTexture2D)
		pGlFramebufferTexture2D(target, attachment, textarget, texture, level);
}

GLenum COpenGLExtensionHandler::extGlCheckFramebufferStatus(GLenum target)
{
	// Returns 0 without the entry point. Because 0 is not GL_FRAMEBUFFER_COMPLETE, a completeness
	// check treats the framebuffer as unusable.
	return pGlCheckFramebufferStatus ? pGlCheckFramebufferStatus(target) : 0;
}

void COpenGLExtensionHandler::extGlGenRenderbuffers(GLsizei n, GLuint* renderbuffers)
{
	if (pGlGenRenderbuffers)
		pGlGenRenderbuffers(n, renderbuffers);
}

void COpenGLExtensionHandler::extGlBindRenderbuffer(GLenum target, GLuint renderbuffer)
{
	if (pGlBindRenderbuffer)
		pGlBindRenderbuffer(target, renderbuffer);
}

void COpenGLExtensionHandler::extGlDeleteRenderbuffers(GLsizei n, const GLuint* renderbuffers)
{
	if (pGlDeleteRenderbuffers)
		pGlDeleteRenderbuffers(n, renderbuffers);
}

void COpenGLExtensionHandler::extGlRenderbufferStorage(GLenum target, GLenum internalformat, GLsizei width,
	GLsizei height)
{
	if (pGlRenderbufferStorage)
		pGlRenderbufferStorage(target, internalformat, width, height);
}

void COpenGLExtensionHandler::extGlFramebufferRenderbuffer(GLenum target, GLenum attachment,
	GLenum renderbuffertarget, GLuint renderbuffer)
{
	if (pGlFramebufferRenderbuffer)
		pGlFramebufferRenderbuffer(target, attachment, renderbuffertarget, renderbuffer);
}

void COpenGLExtensionHandler::extGlGenBuffers(GLsizei n, GLuint* buffers)
{
	if (pGlGenBuffers)
		pGlGenBuffers(n, buffers);
}

void COpenGLExtensionHandler::extGlBindBuffer(GLenum target, GLuint buffer)
{
	if (pGlBindBuffer)
		pGlBindBuffer(target, buffer);
}

void COpenGLExtensionHandler::extGlBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
	// Without the entry point no storage is allocated, so later extGlBufferSubData calls on that
	// buffer have nothing to write into.
	if (pGlBufferData)
		pGlBufferData(target, size, data, usage);
}

void COpenGLExtensionHandler::extGlBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size,
	const void* data)
{
	if (pGlBufferSubData)
		pGlBufferSubData(target, offset, size, data);
}

void COpenGLExtensionHandler::extGlDeleteBuffers(GLsizei n, const GLuint* buffers)
{
	// Like the other deletes, this is a no-op when unresolved, and the buffer names stay allocated
	// in the context.
	if (pGlDeleteBuffers)
		pGlDeleteBuffers(n, buffers);
}
} // namespace orv::video
