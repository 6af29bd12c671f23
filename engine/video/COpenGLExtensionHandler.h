// What the current OpenGL context offers beyond version 1.1: its version, the
// extensions the driver cares about, a few limits, and every entry point the
// driver calls that is not part of OpenGL 1.1, looked up by name through the
// context. A missing entry point stays null and its wrapper does nothing.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include "engine/core/orvTypes.h"

namespace orv::video
{
class IGLContext;

// Holds what initExtensions finds: feature flags, limits and the entry-point pointers behind the
// extGl wrappers. Before that call every pointer is null and each limit keeps the default written
// beside it; FeatureAvailable has no initializer here, so its content until then depends on the
// constructor.
class COpenGLExtensionHandler
{
public:
	//! The extensions the driver asks about.
	enum EOpenGLFeatures
	{
		// Each value is an index into both FeatureAvailable and FeatureNames, which is why
		// numbering starts at 0 without gaps; a new feature needs its name inserted at the same
		// position in FeatureNames, or every later name pairs with the wrong flag.
		ARB_fragment_program = 0,
		ARB_multisample,
		ARB_multitexture,
		ARB_point_sprite,
		ARB_shading_language_100,
		ARB_shader_objects,
		ARB_texture_border_clamp,
		ARB_texture_mirrored_repeat,
		ARB_texture_non_power_of_two,
		ARB_vertex_buffer_object,
		ARB_vertex_program,
		EXT_fog_coord,
		EXT_framebuffer_object,
		EXT_packed_depth_stencil,
		EXT_separate_specular_color,
		EXT_texture_filter_anisotropic,
		MESA_pack_invert,
		SGIS_generate_mipmap,
		SGIS_texture_border_clamp,
		SGIS_texture_edge_clamp,
		// Not a feature: it counts the 20 values above and sizes both arrays, so it must stay
		// last.
		OPENGL_FEATURE_COUNT
	};

	//! The extension names, in the order of EOpenGLFeatures.
	static const c8* const FeatureNames[OPENGL_FEATURE_COUNT];

	COpenGLExtensionHandler();

	//! Reads version, extensions and limits of the current context and looks
	//! up the entry points; logs what multitexturing can do.
	void initExtensions(IGLContext* context, bool stencilBuffer);

	// Plain array read with no range check: the argument must be a feature below
	// OPENGL_FEATURE_COUNT, and the answer means something only after initExtensions has filled
	// the flags.
	bool queryOpenGLFeature(EOpenGLFeatures feature) const { return FeatureAvailable[feature]; }

	//! Whether the name occurs as a blank-separated word of the extension text.
	static bool hasExtensionWord(const c8* extensions, const c8* name);
	//! major × 100 + minor from the leading number of a version text; 0 when
	//! the text does not start with one.
	static u16 parseVersion(const c8* text);

	// Wrappers of the looked-up entry points.
	void extGlActiveTexture(GLenum texture);
	void extGlClientActiveTexture(GLenum texture);

	void extGlGenPrograms(GLsizei n, GLuint* programs);
	void extGlBindProgram(GLenum target, GLuint program);
	void extGlProgramString(GLenum target, GLenum format, GLsizei len, const GLvoid* string);
	void extGlDeletePrograms(GLsizei n, const GLuint* programs);
	void extGlProgramLocalParameter4fv(GLenum target, GLuint index, const GLfloat* params);

	// The GLSL wrappers from here use the core OpenGL 2.0 pointer types, while the program
	// wrappers above use the ARB assembly-program types.
	GLuint extGlCreateShader(GLenum type);
	// Takes one null-terminated string, a narrower form than glShaderSource, which accepts a
	// count, an array of strings and optional lengths.
	void extGlShaderSource(GLuint shader, const GLchar* source);
	void extGlCompileShader(GLuint shader);
	GLuint extGlCreateProgram();
	void extGlAttachShader(GLuint program, GLuint shader);
	void extGlLinkProgram(GLuint program);
	void extGlUseProgram(GLuint program);
	void extGlDeleteProgram(GLuint program);
	void extGlDeleteShader(GLuint shader);
	void extGlGetShaderiv(GLuint shader, GLenum pname, GLint* params);
	void extGlGetShaderInfoLog(GLuint shader, GLsizei maxLength, GLsizei* length, GLchar* infoLog);
	void extGlGetProgramiv(GLuint program, GLenum pname, GLint* params);
	void extGlGetProgramInfoLog(GLuint program, GLsizei maxLength, GLsizei* length, GLchar* infoLog);
	void extGlGetActiveUniform(GLuint program, GLuint index, GLsizei maxLength, GLsizei* length, GLint* size,
		GLenum* type, GLchar* name);
	GLint extGlGetUniformLocation(GLuint program, const GLchar* name);
	void extGlUniform1fv(GLint location, GLsizei count, const GLfloat* v);
	void extGlUniform2fv(GLint location, GLsizei count, const GLfloat* v);
	void extGlUniform3fv(GLint location, GLsizei count, const GLfloat* v);
	void extGlUniform4fv(GLint location, GLsizei count, const GLfloat* v);
	void extGlUniform1iv(GLint location, GLsizei count, const GLint* v);
	void extGlUniformMatrix2fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* v);
	void extGlUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* v);
	void extGlUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* v);

	void extGlPointParameterf(GLenum pname, GLfloat param);
	void extGlPointParameterfv(GLenum pname, const GLfloat* params);

	// Unlike every other setter here these two return bool, giving the caller a result to test
	// after setting per-face stencil state.
	bool extGlStencilFuncSeparate(GLenum face, GLenum func, GLint ref, GLuint mask);
	bool extGlStencilOpSeparate(GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass);

	void extGlCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width,
		GLsizei height, GLint border, GLsizei imageSize, const void* data);

	// These use the EXT_framebuffer_object pointer types, so the targets and attachments passed in
	// are the EXT enums.
	void extGlGenFramebuffers(GLsizei n, GLuint* framebuffers);
	void extGlBindFramebuffer(GLenum target, GLuint framebuffer);
	void extGlDeleteFramebuffers(GLsizei n, const GLuint* framebuffers);
	void extGlFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture,
		GLint level);
	GLenum extGlCheckFramebufferStatus(GLenum target);
	void extGlGenRenderbuffers(GLsizei n, GLuint* renderbuffers);
	void extGlBindRenderbuffer(GLenum target, GLuint renderbuffer);
	void extGlDeleteRenderbuffers(GLsizei n, const GLuint* renderbuffers);
	void extGlRenderbufferStorage(GLenum target, GLenum internalformat, GLsizei width, GLsizei height);
	void extGlFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffertarget,
		GLuint renderbuffer);

	void extGlGenBuffers(GLsizei n, GLuint* buffers);
	void extGlBindBuffer(GLenum target, GLuint buffer);
	void extGlBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
	void extGlBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data);
	void extGlDeleteBuffers(GLsizei n, const GLuint* buffers);

	//! The frame-buffer entry points a render-target texture needs to release
	//! itself, even after the driver is gone.
	struct SFramebufferFunctions
	{
		// Null by default, so a copy taken before initExtensions, or from a context without
		// frame-buffer objects, holds nulls; whoever keeps it should test each pointer before
		// calling.
		PFNGLDELETEFRAMEBUFFERSEXTPROC DeleteFramebuffers = nullptr;
		PFNGLDELETERENDERBUFFERSEXTPROC DeleteRenderbuffers = nullptr;
	};
	// Returned by value, so the caller keeps its own copy of the two pointers rather than a
	// reference into this handler.
	SFramebufferFunctions getFramebufferFunctions() const;

	// Context facts.
	bool StencilBuffer = false;
	// The material renderers read this before touching texture unit 1; when it is false they set
	// up only the unit already selected.
	bool MultiTextureExtension = false;
	//! At most MATERIAL_MAX_TEXTURES.
	u8 MaxTextureUnits = 1;
	u8 MaxLights = 1;
	f32 MaxAnisotropy = 1.0f;
	// 65535 is the largest value a 16-bit index can hold.
	u32 MaxIndices = 65535;
	u8 MaxUserClipPlanes = 0;
	//! Largest texture side the context accepts.
	u32 MaxTextureSize = 1024;
	//! major × 100 + minor.
	u16 Version = 0;
	//! GLSL version as major × 100 + minor; 100 when the query is refused.
	u16 ShaderLanguageVersion = 0;

protected:
	// Indexed by EOpenGLFeatures; protected, so outside code reads it only through
	// queryOpenGLFeature.
	bool FeatureAvailable[OPENGL_FEATURE_COUNT];

	// Each pointer is used by the extGl wrapper of the matching name and stays null when the
	// context does not provide the entry point.
	PFNGLACTIVETEXTUREARBPROC pGlActiveTexture = nullptr;
	PFNGLCLIENTACTIVETEXTUREARBPROC pGlClientActiveTexture = nullptr;

	PFNGLGENPROGRAMSARBPROC pGlGenPrograms = nullptr;
	PFNGLBINDPROGRAMARBPROC pGlBindProgram = nullptr;
	PFNGLPROGRAMSTRINGARBPROC pGlProgramString = nullptr;
	PFNGLDELETEPROGRAMSARBPROC pGlDeletePrograms = nullptr;
	PFNGLPROGRAMLOCALPARAMETER4FVARBPROC pGlProgramLocalParameter4fv = nullptr;

	PFNGLCREATESHADERPROC pGlCreateShader = nullptr;
	PFNGLSHADERSOURCEPROC pGlShaderSource = nullptr;
	PFNGLCOMPILESHADERPROC pGlCompileShader = nullptr;
	PFNGLCREATEPROGRAMPROC pGlCreateProgram = nullptr;
	PFNGLATTACHSHADERPROC pGlAttachShader = nullptr;
	PFNGLLINKPROGRAMPROC pGlLinkProgram = nullptr;
	PFNGLUSEPROGRAMPROC pGlUseProgram = nullptr;
	PFNGLDELETEPROGRAMPROC pGlDeleteProgram = nullptr;
	PFNGLDELETESHADERPROC pGlDeleteShader = nullptr;
	PFNGLGETSHADERIVPROC pGlGetShaderiv = nullptr;
	PFNGLGETSHADERINFOLOGPROC pGlGetShaderInfoLog = nullptr;
	PFNGLGETPROGRAMIVPROC pGlGetProgramiv = nullptr;
	PFNGLGETPROGRAMINFOLOGPROC pGlGetProgramInfoLog = nullptr;
	PFNGLGETACTIVEUNIFORMPROC pGlGetActiveUniform = nullptr;
	PFNGLGETUNIFORMLOCATIONPROC pGlGetUniformLocation = nullptr;
	PFNGLUNIFORM1FVPROC pGlUniform1fv = nullptr;
	PFNGLUNIFORM2FVPROC pGlUniform2fv = nullptr;
	PFNGLUNIFORM3FVPROC pGlUniform3fv = nullptr;
	PFNGLUNIFORM4FVPROC pGlUniform4fv = nullptr;
	PFNGLUNIFORM1IVPROC pGlUniform1iv = nullptr;
	PFNGLUNIFORMMATRIX2FVPROC pGlUniformMatrix2fv = nullptr;
	PFNGLUNIFORMMATRIX3FVPROC pGlUniformMatrix3fv = nullptr;
	PFNGLUNIFORMMATRIX4FVPROC pGlUniformMatrix4fv = nullptr;

	PFNGLPOINTPARAMETERFPROC pGlPointParameterf = nullptr;
	PFNGLPOINTPARAMETERFVPROC pGlPointParameterfv = nullptr;

	PFNGLSTENCILFUNCSEPARATEPROC pGlStencilFuncSeparate = nullptr;
	PFNGLSTENCILOPSEPARATEPROC pGlStencilOpSeparate = nullptr;

	PFNGLCOMPRESSEDTEXIMAGE2DARBPROC pGlCompressedTexImage2D = nullptr;

	PFNGLGENFRAMEBUFFERSEXTPROC pGlGenFramebuffers = nullptr;
	PFNGLBINDFRAMEBUFFEREXTPROC pGlBindFramebuffer = nullptr;
	// Same types as the two fields of SFramebufferFunctions, so that struct can be filled from
	// this pointer and pGlDeleteRenderbuffers.
	PFNGLDELETEFRAMEBUFFERSEXTPROC pGlDeleteFramebuffers = nullptr;
	PFNGLFRAMEBUFFERTEXTURE2DEXTPROC pGlFramebufferTexture2D = nullptr;
	PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC pGlCheckFramebufferStatus = nullptr;
	PFNGLGENRENDERBUFFERSEXTPROC pGlGenRenderbuffers = nullptr;
	PFNGLBINDRENDERBUFFEREXTPROC pGlBindRenderbuffer = nullptr;
	PFNGLDELETERENDERBUFFERSEXTPROC pGlDeleteRenderbuffers = nullptr;
	PFNGLRENDERBUFFERSTORAGEEXTPROC pGlRenderbufferStorage = nullptr;
	PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC pGlFramebufferRenderbuffer = nullptr;

	PFNGLGENBUFFERSARBPROC pGlGenBuffers = nullptr;
	PFNGLBINDBUFFERARBPROC pGlBindBuffer = nullptr;
	PFNGLBUFFERDATAARBPROC pGlBufferData = nullptr;
	PFNGLBUFFERSUBDATAARBPROC pGlBufferSubData = nullptr;
	PFNGLDELETEBUFFERSARBPROC pGlDeleteBuffers = nullptr;
};
} // namespace orv::video
