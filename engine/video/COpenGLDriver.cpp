/*
 * Implements the OpenGL renderer on top of the null driver. It sets up the context and
 * fixed-function state, registers the material renderers in type order, and draws 3D primitives
 * from client-side arrays or vertex buffer objects, and 2D images, rectangles and lines in a
 * pixel-space orthographic projection. Render state is applied lazily: setMaterial only stores the
 * material, and each draw goes through setRenderStates3DMode or setRenderStates2DMode, which
 * compare against LastMaterial and CurrentRenderMode and mostly send only what changed.
 * CurrentTexture caches the texture bound on each unit so repeated binds can be skipped.
 * initDriver must succeed before anything is drawn, as createOpenGLDriver ensures. Vertex colours
 * are converted from engine ARGB words to RGBA bytes, either per draw into ColorBuffer or once per
 * upload into a buffer object.
 */
#include "engine/video/COpenGLDriver.h"

#include <cstdio>
#include <cstring>

#include "engine/core/ILogger.h"
#include "engine/device/IGLContext.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/video/CImage.h"
#include "engine/video/COpenGLMaterialRenderer.h"
#include "engine/video/COpenGLNormalMapRenderer.h"
#include "engine/video/COpenGLParallaxMapRenderer.h"
#include "engine/video/COpenGLSLMaterialRenderer.h"
#include "engine/video/COpenGLShaderMaterialRenderer.h"
#include "engine/video/COpenGLTexture.h"

namespace orv::video
{
namespace
{
void colorToFloats(const SColor& c, GLfloat out[4])
{
	// Scales each 8-bit channel to the 0..1 range that GL material, fog and colour calls take; for
	// example, red 128 becomes 128 / 255 ≈ 0.502.
	out[0] = c.getRed() / 255.0f;
	out[1] = c.getGreen() / 255.0f;
	out[2] = c.getBlue() / 255.0f;
	out[3] = c.getAlpha() / 255.0f;
}

void colorfToFloats(const SColorf& c, GLfloat out[4])
{
	// Copies the float channels into GL's r, g, b, a order without any scaling.
	out[0] = c.r;
	out[1] = c.g;
	out[2] = c.b;
	out[3] = c.a;
}

//! A texture matrix of the engine keeps its 2D translation in elements 8 and
//! 9 (coordinates taken as u, v, 1); OpenGL takes s, t, 0, 1.
void createGLTextureMatrix(GLfloat o[16], const core::matrix4& m)
{
	// The 2×2 scale and rotation part stays in place. The z row and column become identity, so the
	// third texture coordinate passes through unchanged.
	o[0] = m[0];
	o[1] = m[1];
	o[2] = 0.0f;
	o[3] = 0.0f;
	o[4] = m[4];
	o[5] = m[5];
	o[6] = 0.0f;
	o[7] = 0.0f;
	o[8] = 0.0f;
	o[9] = 0.0f;
	o[10] = 1.0f;
	o[11] = 0.0f;
	// The translation moves from elements 8 and 9 to 12 and 13, where OpenGL's layout applies it
	// to (s, t, 0, 1). For example, a u scroll of 0.25 stored in m[8] arrives as o[12] = 0.25.
	o[12] = m[8];
	o[13] = m[9];
	o[14] = 0.0f;
	o[15] = 1.0f;
}

void glColor(const SColor& c)
{
	// Sets the current colour as unsigned bytes in R, G, B, A order. The immediate-mode 2D drawing
	// and 3D lines below rely on it.
	glColor4ub(static_cast<GLubyte>(c.getRed()), static_cast<GLubyte>(c.getGreen()),
		static_cast<GLubyte>(c.getBlue()), static_cast<GLubyte>(c.getAlpha()));
}

//! Material types that do not write depth unless allowed.
bool isTransparentWithoutDepthWrites(s32 type)
{
	return type == EMT_TRANSPARENT_ADD_COLOR || type == EMT_TRANSPARENT_ALPHA_CHANNEL ||
		type == EMT_TRANSPARENT_VERTEX_ALPHA || type == EMT_TRANSPARENT_REFLECTION_2_LAYER ||
		type == EMT_BUILT_IN_COUNT;
}

//! Clips a destination rectangle at pos of size against clip, moving the
//! source position along; false when nothing is left.
bool clipPart(core::position2di& targetPos, core::position2di& sourcePos, core::dimension2di& sourceSize,
	const core::recti& clip)
{
	// Left edge: d columns are cut from the left of the source, and both positions move right by
	// d. For example, target X = -5 against a clip left of 0 with width 20 leaves width 15, and
	// the source starts 5 pixels further in.
	if (targetPos.X < clip.UpperLeftCorner.X)
	{
		const s32 d = clip.UpperLeftCorner.X - targetPos.X;
		sourceSize.Width -= d;
		sourcePos.X += d;
		targetPos.X = clip.UpperLeftCorner.X;
	}
	// The right edge only shrinks the width; both positions stay where they are.
	if (targetPos.X + sourceSize.Width > clip.LowerRightCorner.X)
		sourceSize.Width -= targetPos.X + sourceSize.Width - clip.LowerRightCorner.X;
	// The top edge is handled like the left edge, in rows.
	if (targetPos.Y < clip.UpperLeftCorner.Y)
	{
		const s32 d = clip.UpperLeftCorner.Y - targetPos.Y;
		sourceSize.Height -= d;
		sourcePos.Y += d;
		targetPos.Y = clip.UpperLeftCorner.Y;
	}
	if (targetPos.Y + sourceSize.Height > clip.LowerRightCorner.Y)
		sourceSize.Height -= targetPos.Y + sourceSize.Height - clip.LowerRightCorner.Y;
	// A width or height of zero or less means the part lay wholly outside the clip rectangle.
	return sourceSize.Width > 0 && sourceSize.Height > 0;
}
} // namespace

// Creation.

COpenGLDriver::COpenGLDriver(const SDeviceCreationParameters& params, io::IFileSystem* io, IGLContext* context,
	const core::dimension2du& screenSize)
	: CNullDriver(io, screenSize), Context(context), AntiAlias(params.AntiAlias != 0), Vsync(params.Vsync)
{
	// Stencil use is only a request at this point; initDriver turns it off when the context has no
	// stencil bits.
	setDebugName("COpenGLDriver");
	StencilBuffer = params.StencilBuffer;
	// Render-target textures drawn with the engine's top-left texture origin
	// are stored bottom row first: v' = 1 − v.
	TextureFlipMatrix.setTextureScale(1.0f, -1.0f);
	// Together with the scale above this gives v' = 1 − v; for example, v = 0.25 ends up at 0.75.
	TextureFlipMatrix.setTextureTranslate(0.0f, 1.0f);
}

COpenGLDriver::~COpenGLDriver()
{
	// Everything that calls into the context goes while this driver (and its
	// entry points) still exist.
	removeAllHardwareBuffers();
	// Each renderer's reference is dropped and the list is then cleared, so no later teardown step
	// drops the same renderers again.
	for (SMaterialRenderer& renderer : MaterialRenderers)
		renderer.Renderer->drop();
	MaterialRenderers.clear();
	// The driver holds one reference on the bound render target, taken in setRenderTarget.
	if (RenderTargetTexture)
		RenderTargetTexture->drop();
	RenderTargetTexture = nullptr;
	removeAllTextures();
	// The depth textures shared by FBO render targets are dropped last, after the textures that
	// used them have been removed. The list holds one reference per depth texture, taken in
	// addRenderTargetTexture.
	for (COpenGLFBODepthTexture* depth : DepthTextures)
		depth->drop();
	DepthTextures.clear();
}

bool COpenGLDriver::initDriver()
{
	// Must run once after construction and before any drawing. It returns false when there is no
	// context or it cannot be made current, and createOpenGLDriver then drops the driver.
	if (!Context || !Context->makeCurrent())
	{
		os::Printer::log("Cannot activate GL rendering context", ELL_ERROR);
		return false;
	}

	// The frame buffer's format as actually obtained.
	const SGLContextFormat& format = Context->getFormat();
	// The colour format follows the bits actually obtained. For example, 8 red bits with alpha
	// give ECF_A8R8G8B8, and 5 red bits without alpha give ECF_R5G6B5.
	if (format.AlphaBits > 0)
		ColorFormat = format.RedBits >= 8 ? ECF_A8R8G8B8 : ECF_A1R5G5B5;
	else
		ColorFormat = format.RedBits >= 8 ? ECF_R8G8B8 : ECF_R5G6B5;
	// A stencil buffer that was requested but not delivered is turned off.
	// queryFeature(EVDF_STENCIL_BUFFER) and drawStencilShadow then reflect what the context really
	// has.
	if (StencilBuffer && format.StencilBits == 0)
		StencilBuffer = false;

	// genericDriverInit issues GL calls, so it needs the context made current by the check above.
	genericDriverInit();

	ExposedData.RenderingContext = Context;
	return true;
}

void COpenGLDriver::genericDriverInit()
{
	// glGetString can return null, hence the check before scanning the string.
	const c8* version = reinterpret_cast<const c8*>(glGetString(GL_VERSION));
	core::stringc name = "OpenGL ";
	if (version)
	{
		// Only the text up to the first space is kept. For example, a version string "2.1.0 vendor
		// text" gives the name "OpenGL 2.1.0".
		const c8* end = version;
		while (*end && *end != ' ')
			++end;
		name.append(version, static_cast<size_t>(end - version));
	}
	Name = core::widenBytes(name);
	os::Printer::log(("Using renderer: " + name).c_str(), ELL_INFORMATION);

	const c8* renderer = reinterpret_cast<const c8*>(glGetString(GL_RENDERER));
	const c8* vendor = reinterpret_cast<const c8*>(glGetString(GL_VENDOR));
	if (renderer && vendor)
	{
		os::Printer::log(renderer, vendor, ELL_INFORMATION);
		VendorName = vendor;
	}

	// The cache starts empty, so the first setActiveTexture call on each unit really binds its
	// texture.
	for (const ITexture*& texture : CurrentTexture)
		texture = nullptr;

	// Runs before the feature queries and unit counts used below.
	initExtensions(Context, StencilBuffer);

	// Alignment 1 lets glReadPixels write tightly packed RGB rows with no padding. For example, a
	// 3-pixel row is 9 bytes, not 12.
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glViewport(0, 0, static_cast<GLsizei>(ScreenSize.Width), static_cast<GLsizei>(ScreenSize.Height));

	// Colour material lets vertex colours feed the material colours when lighting is on.
	glEnable(GL_COLOR_MATERIAL);
	const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
	// The global ambient starts black; setAmbientLight replaces it later.
	glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
	if (queryOpenGLFeature(EXT_separate_specular_color))
		glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
	// A local viewer computes specular highlights from the real eye direction at each vertex, not
	// from a fixed direction.
	glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
	glClearDepth(1.0);
	glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
	// LEQUAL lets a second pass at the same depth pass the test. It matches the default function
	// chosen in setBasicRenderStates.
	glDepthFunc(GL_LEQUAL);
	// The engine is left-handed: front faces wind clockwise.
	glFrontFace(GL_CW);

	if (AntiAlias)
	{
		if (queryOpenGLFeature(ARB_multisample))
			glEnable(GL_MULTISAMPLE);
		glEnable(GL_LINE_SMOOTH);
		glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
	}

	// The list is rebuilt with one entry per supported plane. setClipPlane and enableClipPlane
	// bound their index by its size.
	UserClipPlanes.clear();
	for (u32 i = 0; i < MaxUserClipPlanes; ++i)
	{
		SUserClipPlane plane;
		plane.Plane = core::plane3df(core::vector3df(0.0f, 0.0f, 0.0f), core::vector3df(0.0f, 1.0f, 0.0f));
		UserClipPlanes.push_back(plane);
	}

	// Replaces the base driver's renderers before the first material is applied below.
	createMaterialRenderers();

	setRenderStates3DMode();
	// With the alpha test on, only pixels with alpha above 0 pass, so fully transparent texels are
	// dropped.
	glAlphaFunc(GL_GREATER, 0.0f);

	// Sends the fog values stored in the base driver to GL, so fog set before initialisation takes
	// effect.
	setFog(FogColor, LinearFog, FogStart, FogEnd, FogDensity, PixelFog, RangeFog);
}

void COpenGLDriver::createMaterialRenderers()
{
	// The base registered renderers that do nothing; these replace them, in
	// type order so that the index equals the type value.
	for (SMaterialRenderer& renderer : MaterialRenderers)
		renderer.Renderer->drop();
	// Registering starts from an empty list, so every renderer's index is its material type value.
	MaterialRenderers.clear();

	// Registers the renderer and drops the creation reference, leaving the list's reference to
	// keep it alive.
	auto add = [this](IMaterialRenderer* renderer, const c8* name = nullptr) {
		addMaterialRenderer(renderer, name);
		renderer->drop();
	};

	// The registration order is the material type order, so inserting or moving a line here shifts
	// every later type.
	add(new COpenGLMaterialRenderer_SOLID(this));
	add(new COpenGLMaterialRenderer_SOLID_2_LAYER(this));

	// One light-map renderer serves all seven variants.
	IMaterialRenderer* lightmap = new COpenGLMaterialRenderer_LIGHTMAP(this);
	// The same object is registered once for each type from EMT_LIGHTMAP to
	// EMT_LIGHTMAP_LIGHTING_M4 inclusive. The single drop after the loop releases only the
	// creation reference.
	for (u32 i = EMT_LIGHTMAP; i <= EMT_LIGHTMAP_LIGHTING_M4; ++i)
		addMaterialRenderer(lightmap);
	lightmap->drop();

	add(new COpenGLMaterialRenderer_DETAIL_MAP(this));
	add(new COpenGLMaterialRenderer_SPHERE_MAP(this));
	add(new COpenGLMaterialRenderer_REFLECTION_2_LAYER(this));
	add(new COpenGLMaterialRenderer_TRANSPARENT_ADD_COLOR(this));
	add(new COpenGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL(this));
	add(new COpenGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL_REF(this));
	add(new COpenGLMaterialRenderer_TRANSPARENT_VERTEX_ALPHA(this));
	add(new COpenGLMaterialRenderer_TRANSPARENT_REFLECTION_2_LAYER(this));

	// Normal and parallax maps on solid, trans_add and trans_vertex_alpha.
	const E_MATERIAL_TYPE bases[3] = {EMT_SOLID, EMT_TRANSPARENT_ADD_COLOR, EMT_TRANSPARENT_VERTEX_ALPHA};
	// The constructors below write the type they register into type, as addShaderMaterial shows;
	// the value is not used here.
	s32 type = -1;
	COpenGLNormalMapRenderer* firstNormalMap = nullptr;
	for (E_MATERIAL_TYPE base : bases)
	{
		// Each renderer is built on a base renderer that is already registered, so the bases must
		// be added before this loop. The first one created is passed to the later ones.
		auto* renderer = new COpenGLNormalMapRenderer(this, type, getMaterialRenderer(base), firstNormalMap);
		if (!firstNormalMap)
			firstNormalMap = renderer;
		renderer->drop();
	}
	COpenGLParallaxMapRenderer* firstParallax = nullptr;
	for (E_MATERIAL_TYPE base : bases)
	{
		auto* renderer = new COpenGLParallaxMapRenderer(this, type, getMaterialRenderer(base), firstParallax);
		if (!firstParallax)
			firstParallax = renderer;
		renderer->drop();
	}

	// These come after the normal-map and parallax renderers, so their type values follow those
	// six entries.
	add(new COpenGLMaterialRenderer_ONETEXTURE_BLEND(this));
	add(new COpenGLMaterialRenderer_TEXTURE_VERTEX_ALPHA(this), "");
}

IVideoDriver* createOpenGLDriver(const SVideoDriverCreation& creation)
{
	// Returns null when the context or the parameters are missing, or when initDriver fails;
	// otherwise the caller gets the creation reference.
	if (!creation.GLContext || !creation.Parameters)
	{
		os::Printer::log("Cannot create a GL rendering context.", ELL_ERROR);
		return nullptr;
	}
	COpenGLDriver* driver =
		new COpenGLDriver(*creation.Parameters, creation.FileSystem, creation.GLContext, creation.ScreenSize);
	if (!driver->initDriver())
	{
		// Releases the only reference when initialisation fails.
		driver->drop();
		return nullptr;
	}
	return driver;
}

// Frames.

bool COpenGLDriver::beginScene(bool backBuffer, bool zBuffer, SColor color, const SExposedVideoData& videoData,
	core::recti* sourceRect)
{
	// The base bookkeeping runs even when the context cannot be made current below.
	CNullDriver::beginScene(backBuffer, zBuffer, color, videoData, sourceRect);
	if (!Context->makeCurrent())
	{
		os::Printer::log("Could not resize", ELL_ERROR);
		return false;
	}
	// While a render target is bound, the viewport set up by setRenderTarget stays; otherwise it
	// covers the whole screen.
	if (!RenderTargetTexture)
		glViewport(0, 0, static_cast<GLsizei>(ScreenSize.Width), static_cast<GLsizei>(ScreenSize.Height));
	clearBuffers(backBuffer, zBuffer, color);
	return true;
}

void COpenGLDriver::clearBuffers(bool backBuffer, bool zBuffer, SColor color)
{
	// Depth clears obey glDepthMask, so depth writes are switched on first. LastMaterial records
	// this, so the next material comparison knows writes are on.
	GLbitfield mask = 0;
	if (backBuffer)
	{
		glClearColor(color.getRed() / 255.0f, color.getGreen() / 255.0f, color.getBlue() / 255.0f,
			color.getAlpha() / 255.0f);
		mask |= GL_COLOR_BUFFER_BIT;
	}
	if (zBuffer)
	{
		glDepthMask(GL_TRUE);
		LastMaterial.ZWriteEnable = true;
		mask |= GL_DEPTH_BUFFER_BIT;
	}
	// No glClear is issued when neither buffer was requested.
	if (mask)
		glClear(mask);
}

bool COpenGLDriver::endScene()
{
	CNullDriver::endScene();
	// Flushes queued commands, then presents the frame; it always reports success.
	glFlush();
	Context->swapBuffers();
	return true;
}

void COpenGLDriver::clearZBuffer()
{
	// Clearing needs depth writes; the material's setting comes back after.
	GLboolean enabled = GL_TRUE;
	// The current mask is read back so it can be restored without involving the material.
	glGetBooleanv(GL_DEPTH_WRITEMASK, &enabled);
	glDepthMask(GL_TRUE);
	glClear(GL_DEPTH_BUFFER_BIT);
	glDepthMask(enabled);
}

// Features.

bool COpenGLDriver::queryFeature(E_VIDEO_DRIVER_FEATURE feature) const
{
	// A feature switched off with disableFeature reports false, whatever the hardware supports.
	if (!isFeatureEnabled(feature))
		return false;
	switch (feature)
	{
	// These four features are always reported on this driver.
	case EVDF_RENDER_TO_TARGET:
	case EVDF_BILINEAR_FILTER:
	case EVDF_MIP_MAP:
	case EVDF_TEXTURE_NSQUARE:
		return true;
	case EVDF_MULTITEXTURE:
		return MultiTextureExtension;
	case EVDF_MIP_MAP_AUTO_UPDATE:
		return FeatureAvailable[SGIS_generate_mipmap];
	case EVDF_STENCIL_BUFFER:
		return StencilBuffer;
	case EVDF_ARB_VERTEX_PROGRAM_1:
		return FeatureAvailable[ARB_vertex_program];
	case EVDF_ARB_FRAGMENT_PROGRAM_1:
		return FeatureAvailable[ARB_fragment_program];
	case EVDF_ARB_GLSL:
		// GLSL needs either the extension or a sufficiently new version, and a shading language
		// version must also have been found.
		return (FeatureAvailable[ARB_shading_language_100] || Version >= 200) && ShaderLanguageVersion > 0;
	case EVDF_TEXTURE_NPOT:
		return FeatureAvailable[ARB_texture_non_power_of_two];
	case EVDF_FRAMEBUFFER_OBJECT:
		return FeatureAvailable[EXT_framebuffer_object];
	case EVDF_VERTEX_BUFFER_OBJECT:
		return FeatureAvailable[ARB_vertex_buffer_object];
	default:
		return false;
	}
}

// Transformations and material.

void COpenGLDriver::createGLMatrix(GLfloat gl[16], const core::matrix4& m)
{
	// setTransform hands matrix4::pointer() straight to glLoadMatrixf, so the engine's layout is
	// already GL's and a copy of 16 floats is enough.
	std::memcpy(gl, m.pointer(), 16 * sizeof(GLfloat));
}

void COpenGLDriver::loadProjection()
{
	GLfloat glmat[16];
	// The projection is copied before element 12 is negated, so the stored matrix keeps its engine
	// value. For example, 0.5 is loaded as -0.5.
	createGLMatrix(glmat, Matrices[ETS_PROJECTION]);
	// Compensates OpenGL's right-handed clip space.
	glmat[12] *= -1.0f;
	glMatrixMode(GL_PROJECTION);
	glLoadMatrixf(glmat);
	glMatrixMode(GL_MODELVIEW);
}

const core::matrix4& COpenGLDriver::getTransform(E_TRANSFORMATION_STATE state) const
{
	// A state outside the valid range falls back to the world matrix rather than reading past
	// Matrices.
	if (state < 0 || state >= ETS_COUNT)
		return Matrices[ETS_WORLD];
	return Matrices[state];
}

void COpenGLDriver::setTransform(E_TRANSFORMATION_STATE state, const core::matrix4& mat)
{
	// States outside the valid range are ignored.
	if (state < 0 || state >= ETS_COUNT)
		return;
	Matrices[state] = mat;
	// Marks the 2D projection as stale; setRenderStates2DMode rebuilds it on the next 2D draw.
	Transformation3DChanged = true;

	switch (state)
	{
	case ETS_VIEW:
	case ETS_WORLD:
	{
		// GL keeps a single modelview matrix, so view × world is recomputed whenever either of the
		// two changes.
		const core::matrix4 modelView = Matrices[ETS_VIEW] * Matrices[ETS_WORLD];
		glMatrixMode(GL_MODELVIEW);
		glLoadMatrixf(modelView.pointer());
		// GL transforms clip planes by the modelview when they are specified. Enabled planes are
		// therefore sent again so they stay fixed in world space.
		for (u32 i = 0; i < UserClipPlanes.size(); ++i)
			if (UserClipPlanes[i].Enabled)
				uploadClipPlane(i);
		break;
	}
	case ETS_PROJECTION:
		loadProjection();
		break;
	default:
	{
		// Texture states count up from ETS_TEXTURE_0. Units at or beyond MaxTextureUnits are
		// stored in Matrices but not sent to GL.
		const u32 unit = static_cast<u32>(state - ETS_TEXTURE_0);
		if (unit < MaxTextureUnits)
			setTextureMatrix(unit, mat);
		break;
	}
	}
}

void COpenGLDriver::setTextureMatrix(u32 unit, const core::matrix4& mat)
{
	// The texture matrix belongs to the active unit, so that unit is selected first.
	selectTextureUnit(unit);
	glMatrixMode(GL_TEXTURE);
	const ITexture* texture = Material.getTexture(unit);
	// This depends on Material's texture for the unit, so setMaterial must store the material
	// before it sets the texture matrices.
	const bool renderTarget = texture && texture->isRenderTarget();
	// For a render target, GL's matrix becomes flip × user. The user transform then acts on
	// coordinates in the engine's orientation before the flip.
	if (renderTarget)
	{
		GLfloat flip[16];
		createGLTextureMatrix(flip, TextureFlipMatrix);
		glLoadMatrixf(flip);
		if (!mat.isIdentity())
		{
			GLfloat glmat[16];
			createGLTextureMatrix(glmat, mat);
			glMultMatrixf(glmat);
		}
	}
	else if (mat.isIdentity())
		glLoadIdentity();
	else
	{
		GLfloat glmat[16];
		createGLTextureMatrix(glmat, mat);
		glLoadMatrixf(glmat);
	}
	// Leaves the modelview stack and unit 0 active, which the rest of the driver assumes.
	glMatrixMode(GL_MODELVIEW);
	selectTextureUnit(0);
}

void COpenGLDriver::setMaterial(const SMaterial& material)
{
	// Stores the material only; GL state is sent at the next draw, through setRenderStates3DMode.
	Material = material;
	// Forced wireframe drops the first two textures as well.
	if (ForcedWireframe)
	{
		Material.Wireframe = true;
		Material.setTexture(0, nullptr);
		Material.setTexture(1, nullptr);
	}
	// Every unit's texture matrix is sent now, because whether a unit's matrix is flipped depends
	// on the texture the new material puts on it.
	for (u32 i = MaxTextureUnits; i-- > 0;)
	{
		const SMaterialLayer& layer = Material.TextureLayer[i];
		setTransform(static_cast<E_TRANSFORMATION_STATE>(ETS_TEXTURE_0 + i), layer.getTextureMatrix());
	}
}

// Texture units.

void COpenGLDriver::selectTextureUnit(u32 stage)
{
	// Without multitexture only unit 0 exists and nothing is switched. Stages beyond
	// MaxTextureUnits are ignored.
	if (MultiTextureExtension && stage < MaxTextureUnits)
		extGlActiveTexture(GL_TEXTURE0 + stage);
}

bool COpenGLDriver::isOwnTexture(const ITexture* texture) const
{
	// Only the driver type is compared.
	return texture && texture->getDriverType() == EDT_OPENGL;
}

const ITexture* COpenGLDriver::getCurrentTexture(u32 stage) const
{
	// Stages at or beyond MATERIAL_MAX_TEXTURES report no texture.
	return stage < MATERIAL_MAX_TEXTURES ? CurrentTexture[stage] : nullptr;
}

bool COpenGLDriver::setActiveTexture(u32 stage, const ITexture* texture)
{
	// Stages beyond the hardware's units fail without touching GL.
	if (stage >= MaxTextureUnits)
		return false;
	// A repeated non-null texture skips the bind. A null texture always goes through, so the unit
	// is always disabled.
	if (CurrentTexture[stage] == texture && texture)
	{
		// Still bound, but the unit must be the active one for the caller.
		selectTextureUnit(stage);
		return true;
	}
	selectTextureUnit(stage);
	CurrentTexture[stage] = texture;

	if (!texture)
	{
		glDisable(GL_TEXTURE_2D);
		return true;
	}
	if (!isOwnTexture(texture))
	{
		glDisable(GL_TEXTURE_2D);
		// A foreign texture leaves the unit disabled and the cache empty, so the next call tries
		// to bind again.
		CurrentTexture[stage] = nullptr;
		os::Printer::log("Fatal Error: Tried to set a texture not owned by this driver.", ELL_ERROR);
		return false;
	}
	glEnable(GL_TEXTURE_2D);
	glBindTexture(GL_TEXTURE_2D, static_cast<const COpenGLTexture*>(texture)->getOpenGLTextureName());
	return true;
}

bool COpenGLDriver::disableTextures(u32 fromStage)
{
	bool result = true;
	// The result turns false if any unit fails. The loop ends on unit 0 as the active unit.
	for (u32 i = fromStage; i < MaxTextureUnits; ++i)
		result &= setActiveTexture(i, nullptr);
	selectTextureUnit(0);
	return result;
}

// Render states.

void COpenGLDriver::setBasicRenderStates(const SMaterial& material, const SMaterial& lastMaterial,
	bool resetAllRenderstates)
{
	// Each group of states is sent only when it differs between material and lastMaterial, or when
	// reset is set, which forces everything.
	const bool reset = resetAllRenderstates;

	// The colours and shininess are sent as one group when any of them changed.
	if (reset || lastMaterial.AmbientColor != material.AmbientColor ||
		lastMaterial.DiffuseColor != material.DiffuseColor || lastMaterial.SpecularColor != material.SpecularColor ||
		lastMaterial.EmissiveColor != material.EmissiveColor || lastMaterial.Shininess != material.Shininess)
	{
		GLfloat color[4];
		colorToFloats(material.AmbientColor, color);
		glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, color);
		colorToFloats(material.DiffuseColor, color);
		glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, color);
		if (material.Shininess != 0.0f)
		{
			if (queryOpenGLFeature(EXT_separate_specular_color))
				glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
			glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, material.Shininess);
			colorToFloats(material.SpecularColor, color);
			glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, color);
		}
		else
		{
			if (queryOpenGLFeature(EXT_separate_specular_color))
				glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SINGLE_COLOR);
			// An exponent of 0 would light every lit pixel fully specular.
			const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
			// Specular is cleared first and the exponent set to 0, so a shininess of 0 gives no
			// highlight.
			glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
			glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
		}
		colorToFloats(material.EmissiveColor, color);
		glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, color);
	}

	// Filters, per unit; a different texture needs its own parameters too.
	const u32 units = MultiTextureExtension ? MaxTextureUnits : 1;
	// Without multitexture only unit 0's parameters are set. glTexParameter acts on whichever
	// texture is bound on the selected unit. A new texture gets its parameters even if the filter
	// fields are unchanged.
	for (u32 i = 0; i < units; ++i)
	{
		const SMaterialLayer& layer = material.TextureLayer[i];
		const SMaterialLayer& last = lastMaterial.TextureLayer[i];
		const ITexture* texture = material.getTexture(i);
		if (!texture)
			continue;
		const bool textureChanged = texture != lastMaterial.getTexture(i);
		if (!reset && !textureChanged && layer.BilinearFilter == last.BilinearFilter &&
			layer.TrilinearFilter == last.TrilinearFilter && layer.AnisotropicFilter == last.AnisotropicFilter &&
			layer.TextureWrap == last.TextureWrap)
			continue;
		selectTextureUnit(i);
		const bool linear = layer.BilinearFilter || layer.TrilinearFilter;
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
		// A mipmapped minification filter on a texture without mip levels makes it incomplete in
		// GL, so such textures get plain LINEAR or NEAREST. With mip maps, trilinear gives
		// LINEAR_MIPMAP_LINEAR, bilinear gives LINEAR_MIPMAP_NEAREST, and neither gives
		// NEAREST_MIPMAP_NEAREST.
		if (texture->hasMipMaps())
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
				layer.TrilinearFilter ? GL_LINEAR_MIPMAP_LINEAR
					: layer.BilinearFilter ? GL_LINEAR_MIPMAP_NEAREST
										   : GL_NEAREST_MIPMAP_NEAREST);
		else
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
		// A value of 1.0 turns anisotropic filtering off for the texture.
		if (queryOpenGLFeature(EXT_texture_filter_anisotropic))
			glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
				layer.AnisotropicFilter ? MaxAnisotropy : 1.0f);

		// Unsupported modes fall back: clamp-to-edge and clamp-to-border become GL_CLAMP, and
		// mirror becomes GL_REPEAT.
		GLint wrap = GL_REPEAT;
		switch (layer.TextureWrap)
		{
		case ETC_CLAMP:
			wrap = GL_CLAMP;
			break;
		case ETC_CLAMP_TO_EDGE:
			wrap = (Version >= 102 || queryOpenGLFeature(SGIS_texture_edge_clamp)) ? GL_CLAMP_TO_EDGE : GL_CLAMP;
			break;
		case ETC_CLAMP_TO_BORDER:
			wrap = (Version > 102 || queryOpenGLFeature(ARB_texture_border_clamp) ||
					   queryOpenGLFeature(SGIS_texture_border_clamp))
				? GL_CLAMP_TO_BORDER
				: GL_CLAMP;
			break;
		case ETC_MIRROR:
			wrap = (Version >= 104 || queryOpenGLFeature(ARB_texture_mirrored_repeat)) ? GL_MIRRORED_REPEAT
																					 : GL_REPEAT;
			break;
		default:
			break;
		}
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
	}

	// Wireframe takes precedence over point cloud when both are set.
	if (reset || lastMaterial.Wireframe != material.Wireframe || lastMaterial.PointCloud != material.PointCloud)
		glPolygonMode(GL_FRONT_AND_BACK, material.Wireframe ? GL_LINE : material.PointCloud ? GL_POINT : GL_FILL);

	if (reset || lastMaterial.GouraudShading != material.GouraudShading)
		glShadeModel(material.GouraudShading ? GL_SMOOTH : GL_FLAT);

	if (reset || lastMaterial.Lighting != material.Lighting)
	{
		if (material.Lighting)
			glEnable(GL_LIGHTING);
		else
			glDisable(GL_LIGHTING);
	}

	if (reset || lastMaterial.ZBuffer != material.ZBuffer)
	{
		// ECFN_NEVER switches the depth test off entirely, so geometry draws regardless of depth.
		// ECFN_EQUAL selects GL_EQUAL, and every other value is drawn as GL_LEQUAL.
		switch (material.ZBuffer)
		{
		case ECFN_NEVER:
			glDisable(GL_DEPTH_TEST);
			break;
		case ECFN_EQUAL:
			glEnable(GL_DEPTH_TEST);
			glDepthFunc(GL_EQUAL);
			break;
		default:
			glEnable(GL_DEPTH_TEST);
			glDepthFunc(GL_LEQUAL);
			break;
		}
	}

	// Depth writes, always: transparent types leave depth alone unless allowed.
	if (material.ZWriteEnable &&
		(AllowZWriteOnTransparent || !isTransparentWithoutDepthWrites(material.MaterialType)))
		glDepthMask(GL_TRUE);
	else
		glDepthMask(GL_FALSE);

	// With both flags set, GL_FRONT_AND_BACK culls all polygons, while lines and points still
	// draw.
	if (reset || lastMaterial.FrontfaceCulling != material.FrontfaceCulling ||
		lastMaterial.BackfaceCulling != material.BackfaceCulling)
	{
		if (material.FrontfaceCulling && material.BackfaceCulling)
		{
			glCullFace(GL_FRONT_AND_BACK);
			glEnable(GL_CULL_FACE);
		}
		else if (material.BackfaceCulling)
		{
			glCullFace(GL_BACK);
			glEnable(GL_CULL_FACE);
		}
		else if (material.FrontfaceCulling)
		{
			glCullFace(GL_FRONT);
			glEnable(GL_CULL_FACE);
		}
		else
			glDisable(GL_CULL_FACE);
	}

	if (reset || lastMaterial.FogEnable != material.FogEnable)
	{
		if (material.FogEnable)
			glEnable(GL_FOG);
		else
			glDisable(GL_FOG);
	}

	if (reset || lastMaterial.NormalizeNormals != material.NormalizeNormals)
	{
		if (material.NormalizeNormals)
			glEnable(GL_NORMALIZE);
		else
			glDisable(GL_NORMALIZE);
	}

	if (reset || lastMaterial.Thickness != material.Thickness)
	{
		// Thickness 0 or below becomes 1, since GL point size and line width must be positive.
		const GLfloat thickness = material.Thickness > 0.0f ? material.Thickness : 1.0f;
		glPointSize(thickness);
		glLineWidth(thickness);
	}

	// Unit 0 is left as the active unit.
	selectTextureUnit(0);
}

void COpenGLDriver::setRenderStates3DMode()
{
	// Leaving 2D mode: blending and the alpha test go off, and the 3D matrices replace the 2D
	// projection and identity modelview.
	if (CurrentRenderMode != ERM_3D)
	{
		glDisable(GL_BLEND);
		glDisable(GL_ALPHA_TEST);
		glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);

		const core::matrix4 modelView = Matrices[ETS_VIEW] * Matrices[ETS_WORLD];
		glMatrixMode(GL_MODELVIEW);
		glLoadMatrixf(modelView.pointer());
		loadProjection();
		// 2D drawing changed state behind the last material's back.
		ResetRenderStates = true;
	}

	// A texture upload binds its texture to unit 0 behind the material's
	// back: the material's own texture is bound again then.
	if (ResetRenderStates || LastMaterial != Material || CurrentTexture[0] != Material.getTexture(0))
	{
		// The old renderer is unset before the new one is set, and only when the type changes. A
		// type outside the registered range (negative or too large) gets no callbacks, so GL keeps
		// the previous state.
		const u32 count = MaterialRenderers.size();
		if (LastMaterial.MaterialType != Material.MaterialType && LastMaterial.MaterialType >= 0 &&
			static_cast<u32>(LastMaterial.MaterialType) < count)
			MaterialRenderers[static_cast<u32>(LastMaterial.MaterialType)].Renderer->OnUnsetMaterial();
		if (Material.MaterialType >= 0 && static_cast<u32>(Material.MaterialType) < count)
			MaterialRenderers[static_cast<u32>(Material.MaterialType)].Renderer->OnSetMaterial(
				Material, LastMaterial, ResetRenderStates, this);
		// LastMaterial becomes the baseline for the next comparison, and the forced reset is used
		// up.
		LastMaterial = Material;
		ResetRenderStates = false;
	}

	// OnRender runs on every 3D draw, even when the material did not change.
	if (Material.MaterialType >= 0 && static_cast<u32>(Material.MaterialType) < MaterialRenderers.size())
		MaterialRenderers[static_cast<u32>(Material.MaterialType)].Renderer->OnRender(this, EVT_STANDARD);

	// Marks 3D mode, so the next 2D draw knows to leave the 3D material first.
	CurrentRenderMode = ERM_3D;
}

void COpenGLDriver::setRenderStates2DMode(bool alpha, bool texture, bool alphaChannel)
{
	// The projection is rebuilt on entering 2D mode, or after a transform, resize or render-target
	// change has set Transformation3DChanged.
	if (CurrentRenderMode != ERM_2D || Transformation3DChanged)
	{
		if (CurrentRenderMode == ERM_3D)
		{
			// Leave the 3D material and set up a plain one for 2D.
			if (LastMaterial.MaterialType >= 0 &&
				static_cast<u32>(LastMaterial.MaterialType) < MaterialRenderers.size())
				MaterialRenderers[static_cast<u32>(LastMaterial.MaterialType)].Renderer->OnUnsetMaterial();
			// A default material with the depth test and lighting off and nearest filtering.
			// Passing reset sends all of its state, and it becomes LastMaterial, so the next 3D
			// draw sees a difference.
			SMaterial material;
			material.ZBuffer = ECFN_NEVER;
			material.Lighting = false;
			material.TextureLayer[0].BilinearFilter = false;
			setBasicRenderStates(material, material, true);
			LastMaterial = material;
			glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
		}

		// y downwards from the upper left corner of the current target.
		const core::dimension2du& size = getCurrentRenderTargetSize();
		glMatrixMode(GL_PROJECTION);
		glLoadIdentity();
		// With top at 0 and bottom at the height, y grows downward from the upper left pixel. For
		// example, on an 800 × 600 target, y = 600 is the bottom edge.
		glOrtho(0.0, static_cast<GLdouble>(size.Width), static_cast<GLdouble>(size.Height), 0.0, -1.0, 1.0);
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		// The small offset moves integer vertex coordinates off pixel boundaries, so lines and
		// points rasterise predictably.
		glTranslatef(0.375f, 0.375f, 0.0f);
		selectTextureUnit(0);
		glMatrixMode(GL_TEXTURE);
		// An identity texture matrix on unit 0 keeps a 3D texture transform from shifting 2D image
		// coordinates.
		glLoadIdentity();
		glMatrixMode(GL_MODELVIEW);

		Transformation3DChanged = false;
	}

	// Blending and the alpha test are on when the colour has alpha below 255 or the texture's
	// alpha is used; alpha above 0 passes.
	if (alphaChannel || alpha)
	{
		glEnable(GL_BLEND);
		glEnable(GL_ALPHA_TEST);
		glAlphaFunc(GL_GREATER, 0.0f);
	}
	else
	{
		glDisable(GL_BLEND);
		glDisable(GL_ALPHA_TEST);
	}

	if (texture)
	{
		// Nearest filtering and repeat are stored in the texture object bound on unit 0, so they
		// persist into later 3D use unless sent again.
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
		// The next 3D draw sends the texture parameters again.
		ResetRenderStates = true;

		// Texture alpha only: alpha comes from the texture, and the colour is texture × vertex
		// colour.
		if (alphaChannel && !alpha)
		{
			glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
			glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
			glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
			glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
			glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
			glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
			glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
			glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
			glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
		}
		else if (alpha && !alphaChannel)
		{
			glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
			glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
			glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PRIMARY_COLOR);
			glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
			glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
			glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
			glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
			glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
			glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
		}
		else
			glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
	}

	CurrentRenderMode = ERM_2D;
}

// 3D drawing.

void COpenGLDriver::convertColors(const void* vertices, u32 pitch, u32 count, u8* out)
{
	// Reads the 4-byte colour stored at byte 24 of each vertex, after the position and the normal.
	// memcpy avoids unaligned reads. out must hold count × 4 bytes.
	const u8* v = static_cast<const u8*>(vertices);
	for (u32 i = 0; i < count; ++i)
	{
		u32 argb;
		std::memcpy(&argb, v + static_cast<size_t>(i) * pitch + 24, 4);
		u8* c = out + static_cast<size_t>(i) * 4;
		// The ARGB word is split into R, G, B, A bytes. For example, 0x80FF4000 gives FF, 40, 00,
		// 80.
		c[0] = static_cast<u8>(argb >> 16);
		c[1] = static_cast<u8>(argb >> 8);
		c[2] = static_cast<u8>(argb);
		c[3] = static_cast<u8>(argb >> 24);
	}
}

void COpenGLDriver::drawVertexPrimitiveList(const void* vertices, u32 vertexCount, const void* indexList,
	u32 primitiveCount, E_VERTEX_TYPE vType, E_PRIMITIVE_TYPE pType, E_INDEX_TYPE iType)
{
	// An empty or missing vertex list draws nothing and is not counted.
	if (!primitiveCount || !vertexCount || !vertices)
		return;
	if (primitiveCount > getMaximalPrimitiveCount())
	{
		c8 text[128];
		std::snprintf(text, sizeof(text), "Could not draw triangles, too many primitives(%u), maxium is %u.",
			primitiveCount, getMaximalPrimitiveCount());
		os::Printer::log(text, ELL_ERROR);
		return;
	}
	const u32 pitch = getVertexPitchFromType(vType);
	// An unknown vertex type (pitch 0) draws nothing. A missing index list is allowed only for
	// points and point sprites, which draw without indices.
	if (!pitch || (!indexList && pType != EPT_POINTS && pType != EPT_POINT_SPRITES))
		return;

	// The base call counts the primitives before drawing.
	CNullDriver::drawVertexPrimitiveList(vertices, vertexCount, indexList, primitiveCount, vType, pType, iType);

	// Engine colours are ARGB words; OpenGL takes the bytes R, G, B, A.
	ColorBuffer.resize(static_cast<size_t>(vertexCount) * 4);
	// ColorBuffer is reused from call to call and resized to vertexCount × 4 bytes.
	convertColors(vertices, pitch, vertexCount, ColorBuffer.data());

	// Render states are applied after the colour conversion and just before the arrays are set up.
	setRenderStates3DMode();
	renderArray(vertices, ColorBuffer.data(), vertexCount, indexList, primitiveCount, vType, pType, iType);
}

void COpenGLDriver::renderArray(const void* vertices, const u8* colors, u32 vertexCount, const void* indexList,
	u32 primitiveCount, E_VERTEX_TYPE vType, E_PRIMITIVE_TYPE pType, E_INDEX_TYPE iType)
{
	(void)vertexCount;
	// When an array buffer is bound, vertices is null and the offsets below become byte offsets
	// into that buffer.
	const u8* base = static_cast<const u8*>(vertices);
	const GLsizei stride = static_cast<GLsizei>(getVertexPitchFromType(vType));

	glEnableClientState(GL_COLOR_ARRAY);
	glEnableClientState(GL_VERTEX_ARRAY);
	glEnableClientState(GL_NORMAL_ARRAY);
	// Converted colours come tightly packed (stride 0). Otherwise they are read from byte 24 of
	// each vertex, as in a buffer object whose colours were converted at upload.
	if (colors)
		glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors);
	else
		glColorPointer(4, GL_UNSIGNED_BYTE, stride, base + 24);
	glVertexPointer(3, GL_FLOAT, stride, base);
	glNormalPointer(GL_FLOAT, stride, base + 12);

	if (MultiTextureExtension)
		extGlClientActiveTexture(GL_TEXTURE0);
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	// Unit 0 always takes two floats at byte 28, whatever the vertex type.
	glTexCoordPointer(2, GL_FLOAT, stride, base + 28);

	if (MultiTextureExtension)
	{
		switch (vType)
		{
		case EVT_STANDARD:
			// Standard vertices reuse their single coordinate set on unit 1 when a texture is
			// bound there.
			if (CurrentTexture[1])
			{
				extGlClientActiveTexture(GL_TEXTURE1);
				glEnableClientState(GL_TEXTURE_COORD_ARRAY);
				glTexCoordPointer(2, GL_FLOAT, stride, base + 28);
			}
			break;
		case EVT_2TCOORDS:
			extGlClientActiveTexture(GL_TEXTURE1);
			glEnableClientState(GL_TEXTURE_COORD_ARRAY);
			// 2TCOORDS vertices carry a second pair at byte 36. Tangent vertices pass
			// three-component vectors at bytes 36 and 48 on units 1 and 2.
			glTexCoordPointer(2, GL_FLOAT, stride, base + 36);
			break;
		case EVT_TANGENTS:
			extGlClientActiveTexture(GL_TEXTURE1);
			glEnableClientState(GL_TEXTURE_COORD_ARRAY);
			glTexCoordPointer(3, GL_FLOAT, stride, base + 36);
			extGlClientActiveTexture(GL_TEXTURE2);
			glEnableClientState(GL_TEXTURE_COORD_ARRAY);
			glTexCoordPointer(3, GL_FLOAT, stride, base + 48);
			break;
		}
	}

	// 32-bit indices are read as GL_UNSIGNED_INT; every other index type is read as
	// GL_UNSIGNED_SHORT.
	const GLenum indexSize = iType == EIT_32BIT ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
	// Index counts follow from the primitive count. For example, n = 10 reads 30 indices for
	// triangles, 12 for a triangle strip or fan, 20 for lines, 11 for a line strip, 40 for quads
	// and 22 for a quad strip.
	const GLsizei n = static_cast<GLsizei>(primitiveCount);
	switch (pType)
	{
	case EPT_POINTS:
	case EPT_POINT_SPRITES:
	{
		// Sprites are used only when the extension is present; otherwise the points are drawn
		// plain.
		const bool sprites = pType == EPT_POINT_SPRITES && queryOpenGLFeature(ARB_point_sprite);
		if (sprites)
		{
			glEnable(GL_POINT_SPRITE_ARB);
			glTexEnvf(GL_POINT_SPRITE_ARB, GL_COORD_REPLACE_ARB, GL_TRUE);
		}
		const GLfloat attenuation[3] = {0.0f, 0.0f, 10.01f};
		extGlPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, attenuation);
		extGlPointParameterf(GL_POINT_FADE_THRESHOLD_SIZE, 60.0f);
		glPointSize(Material.Thickness > 0.0f ? Material.Thickness : 1.0f);
		// Points draw the first n vertices in order, and indexList is not used.
		glDrawArrays(GL_POINTS, 0, n);
		if (sprites)
		{
			glTexEnvf(GL_POINT_SPRITE_ARB, GL_COORD_REPLACE_ARB, GL_FALSE);
			glDisable(GL_POINT_SPRITE_ARB);
		}
		break;
	}
	case EPT_LINE_STRIP:
		glDrawElements(GL_LINE_STRIP, n + 1, indexSize, indexList);
		break;
	case EPT_LINE_LOOP:
		glDrawElements(GL_LINE_LOOP, n, indexSize, indexList);
		break;
	case EPT_LINES:
		glDrawElements(GL_LINES, n * 2, indexSize, indexList);
		break;
	case EPT_TRIANGLE_STRIP:
		glDrawElements(GL_TRIANGLE_STRIP, n + 2, indexSize, indexList);
		break;
	case EPT_TRIANGLE_FAN:
		glDrawElements(GL_TRIANGLE_FAN, n + 2, indexSize, indexList);
		break;
	case EPT_TRIANGLES:
		glDrawElements(GL_TRIANGLES, n * 3, indexSize, indexList);
		break;
	case EPT_QUAD_STRIP:
		glDrawElements(GL_QUAD_STRIP, n * 2 + 2, indexSize, indexList);
		break;
	case EPT_QUADS:
		glDrawElements(GL_QUADS, n * 4, indexSize, indexList);
		break;
	case EPT_POLYGON:
		glDrawElements(GL_POLYGON, n, indexSize, indexList);
		break;
	}

	if (MultiTextureExtension)
	{
		// Units 2 and 1 have their coordinate arrays switched off, then unit 0, so no client array
		// stays enabled for later immediate-mode drawing.
		for (GLenum unit = GL_TEXTURE2; unit > GL_TEXTURE0; --unit)
		{
			extGlClientActiveTexture(unit);
			glDisableClientState(GL_TEXTURE_COORD_ARRAY);
		}
		extGlClientActiveTexture(GL_TEXTURE0);
	}
	glDisableClientState(GL_TEXTURE_COORD_ARRAY);
	glDisableClientState(GL_COLOR_ARRAY);
	glDisableClientState(GL_VERTEX_ARRAY);
	glDisableClientState(GL_NORMAL_ARRAY);
}

void COpenGLDriver::draw3DLine(const core::vector3df& start, const core::vector3df& end, SColor color)
{
	// Uses the current material's 3D states. The line bypasses the base driver's primitive
	// counter.
	setRenderStates3DMode();
	glBegin(GL_LINES);
	glColor(color);
	glVertex3f(start.X, start.Y, start.Z);
	glVertex3f(end.X, end.Y, end.Z);
	glEnd();
}

// Hardware buffers.

CNullDriver::SHWBufferLink* COpenGLDriver::createHardwareBuffer(const scene::IMeshBuffer* mb)
{
	// Returns null without VBO support, or when both hints are EHM_NEVER, so the mesh is drawn
	// from memory.
	if (!mb || !queryFeature(EVDF_VERTEX_BUFFER_OBJECT))
		return nullptr;
	if (mb->getHardwareMappingHint_Vertex() == scene::EHM_NEVER &&
		mb->getHardwareMappingHint_Index() == scene::EHM_NEVER)
		return nullptr;
	auto* link = new SHWBufferLink_opengl(mb);
	// The hints are copied into the link; updateHardwareBuffer checks them against EHM_NEVER.
	link->Mapped_Vertex = mb->getHardwareMappingHint_Vertex();
	link->Mapped_Index = mb->getHardwareMappingHint_Index();
	// The first upload happens here. If it fails, the GL buffers already made are freed and the
	// link is destroyed.
	if (!updateHardwareBuffer(link))
	{
		deleteHardwareBuffer(link);
		return nullptr;
	}
	return link;
}

namespace
{
GLenum bufferUsage(s32 hint)
{
	// For example, EHM_STATIC gives GL_STATIC_DRAW. Any hint other than static or dynamic gives
	// GL_STREAM_DRAW.
	switch (hint)
	{
	case scene::EHM_STATIC:
		return GL_STATIC_DRAW;
	case scene::EHM_DYNAMIC:
		return GL_DYNAMIC_DRAW;
	default:
		return GL_STREAM_DRAW;
	}
}
} // namespace

bool COpenGLDriver::updateVertexHardwareBuffer(SHWBufferLink_opengl* hwBuffer)
{
	const scene::IMeshBuffer* mb = hwBuffer->MeshBuffer;
	const u32 pitch = getVertexPitchFromType(mb->getVertexType());
	const u32 count = mb->getVertexCount();
	const u8* vertices = static_cast<const u8*>(mb->getVertices());
	// An unknown vertex type or a missing vertex array fails the upload.
	if (!pitch || !vertices)
		return false;

	// A copy with the colours as the bytes R, G, B, A.
	const size_t size = static_cast<size_t>(count) * pitch;
	// The mesh data is const, so a copy is made and its colour bytes are reordered for GL.
	std::vector<u8> data(vertices, vertices + size);
	std::vector<u8> colors(static_cast<size_t>(count) * 4);
	convertColors(vertices, pitch, count, colors.data());
	// Writes each converted colour back over bytes 24 to 27 of its vertex in the copy.
	for (u32 i = 0; i < count; ++i)
		std::memcpy(&data[static_cast<size_t>(i) * pitch + 24], &colors[static_cast<size_t>(i) * 4], 4);

	// Pending errors are drained, so the check at the end reports only this upload.
	while (glGetError() != GL_NO_ERROR)
	{
	}
	// An id of 0 means no GL buffer exists yet.
	const bool newBuffer = hwBuffer->vbo_verticesID == 0;
	if (newBuffer)
		extGlGenBuffers(1, &hwBuffer->vbo_verticesID);
	if (!hwBuffer->vbo_verticesID)
		return false;
	extGlBindBuffer(GL_ARRAY_BUFFER, hwBuffer->vbo_verticesID);
	// The buffer is reallocated only when it is new or must grow; otherwise it is overwritten in
	// place. For example, a 1200-byte buffer refilled with 900 bytes keeps its store, and
	// vbo_verticesSize stays 1200.
	if (newBuffer || size > hwBuffer->vbo_verticesSize)
	{
		extGlBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), data.data(),
			bufferUsage(hwBuffer->Mapped_Vertex));
		hwBuffer->vbo_verticesSize = static_cast<u32>(size);
	}
	else
		extGlBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(size), data.data());
	// Unbinds the buffer so later draws from memory pointers are not taken as buffer offsets.
	extGlBindBuffer(GL_ARRAY_BUFFER, 0);
	return glGetError() == GL_NO_ERROR;
}

bool COpenGLDriver::updateIndexHardwareBuffer(SHWBufferLink_opengl* hwBuffer)
{
	const scene::IMeshBuffer* mb = hwBuffer->MeshBuffer;
	const void* indices = mb->getIndices();
	if (!indices)
		return false;
	// For example, 300 16-bit indices make 600 bytes. Indices are uploaded as they are, with no
	// conversion.
	const size_t size = static_cast<size_t>(mb->getIndexCount()) * (mb->getIndexType() == EIT_32BIT ? 4 : 2);

	while (glGetError() != GL_NO_ERROR)
	{
	}
	const bool newBuffer = hwBuffer->vbo_indicesID == 0;
	if (newBuffer)
		extGlGenBuffers(1, &hwBuffer->vbo_indicesID);
	if (!hwBuffer->vbo_indicesID)
		return false;
	extGlBindBuffer(GL_ELEMENT_ARRAY_BUFFER, hwBuffer->vbo_indicesID);
	if (newBuffer || size > hwBuffer->vbo_indicesSize)
	{
		extGlBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), indices,
			bufferUsage(hwBuffer->Mapped_Index));
		hwBuffer->vbo_indicesSize = static_cast<u32>(size);
	}
	else
		extGlBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(size), indices);
	extGlBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
	return glGetError() == GL_NO_ERROR;
}

bool COpenGLDriver::updateHardwareBuffer(SHWBufferLink* link)
{
	if (!link)
		return false;
	auto* hwBuffer = static_cast<SHWBufferLink_opengl*>(link);
	const scene::IMeshBuffer* mb = hwBuffer->MeshBuffer;

	// A side is uploaded when it is mapped and either has no buffer yet or its change counter
	// moved on.
	if (hwBuffer->Mapped_Vertex != scene::EHM_NEVER &&
		(hwBuffer->vbo_verticesID == 0 || hwBuffer->ChangedID_Vertex != mb->getChangedID_Vertex()))
	{
		if (!updateVertexHardwareBuffer(hwBuffer))
			return false;
		// The counter is recorded only after a successful upload, so a failed one is retried on
		// the next call.
		hwBuffer->ChangedID_Vertex = mb->getChangedID_Vertex();
	}
	if (hwBuffer->Mapped_Index != scene::EHM_NEVER &&
		(hwBuffer->vbo_indicesID == 0 || hwBuffer->ChangedID_Index != mb->getChangedID_Index()))
	{
		if (!updateIndexHardwareBuffer(hwBuffer))
			return false;
		hwBuffer->ChangedID_Index = mb->getChangedID_Index();
	}
	return true;
}

void COpenGLDriver::drawHardwareBuffer(SHWBufferLink* link)
{
	if (!link)
		return;
	auto* hwBuffer = static_cast<SHWBufferLink_opengl*>(link);
	// The update result is ignored; after a failed update the draw uses the old buffer contents or
	// memory.
	updateHardwareBuffer(hwBuffer);
	// Resetting LastUsed keeps updateAllHardwareBuffers from deleting a buffer that is in use.
	hwBuffer->LastUsed = 0;

	const scene::IMeshBuffer* mb = hwBuffer->MeshBuffer;
	// Always drawn as triangles: for example, 300 indices make 100 triangles, and a remainder of
	// one or two indices is ignored.
	const u32 primitiveCount = mb->getIndexCount() / 3;
	const u32 vertexCount = mb->getVertexCount();
	if (!primitiveCount || !vertexCount)
		return;

	const void* vertices = mb->getVertices();
	const void* indices = mb->getIndices();
	const u8* colors = nullptr;
	// With a vertex buffer, the pointers become null and renderArray's offsets index into the
	// bound buffer.
	if (hwBuffer->vbo_verticesID)
	{
		extGlBindBuffer(GL_ARRAY_BUFFER, hwBuffer->vbo_verticesID);
		vertices = nullptr;
	}
	else
	{
		// Vertices from memory: colours converted as for direct drawing.
		const u32 pitch = getVertexPitchFromType(mb->getVertexType());
		ColorBuffer.resize(static_cast<size_t>(vertexCount) * 4);
		convertColors(vertices, pitch, vertexCount, ColorBuffer.data());
		colors = ColorBuffer.data();
	}
	if (hwBuffer->vbo_indicesID)
	{
		extGlBindBuffer(GL_ELEMENT_ARRAY_BUFFER, hwBuffer->vbo_indicesID);
		indices = nullptr;
	}

	// The primitives are counted through the base with null data pointers.
	CNullDriver::drawVertexPrimitiveList(nullptr, vertexCount, nullptr, primitiveCount, mb->getVertexType(),
		EPT_TRIANGLES, mb->getIndexType());
	setRenderStates3DMode();
	renderArray(vertices, colors, vertexCount, indices, primitiveCount, mb->getVertexType(), EPT_TRIANGLES,
		mb->getIndexType());

	// Unbinding after the draw keeps later memory-pointer draws from being read as buffer offsets.
	if (hwBuffer->vbo_verticesID)
		extGlBindBuffer(GL_ARRAY_BUFFER, 0);
	if (hwBuffer->vbo_indicesID)
		extGlBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void COpenGLDriver::deleteHardwareBuffer(SHWBufferLink* link)
{
	if (!link)
		return;
	auto* hwBuffer = static_cast<SHWBufferLink_opengl*>(link);
	// The GL names are freed and zeroed before the base removes the link from the map and destroys
	// it.
	if (hwBuffer->vbo_verticesID)
		extGlDeleteBuffers(1, &hwBuffer->vbo_verticesID);
	if (hwBuffer->vbo_indicesID)
		extGlDeleteBuffers(1, &hwBuffer->vbo_indicesID);
	hwBuffer->vbo_verticesID = 0;
	hwBuffer->vbo_indicesID = 0;
	CNullDriver::deleteHardwareBuffer(link);
}

// 2D drawing.

namespace
{
//! Texture coordinates of a source rectangle; render targets are stored
//! bottom row first, so their v runs the other way.
core::rectf textureCoords(const ITexture* texture, const core::recti& source)
{
	// Pixels are divided by the original size. For example, source x 32..64 on a 128-wide texture
	// gives u 0.25..0.5. A zero size gives coordinate 0 instead of a division by zero.
	const core::dimension2du& ss = texture->getOriginalSize();
	const f32 invW = ss.Width ? 1.0f / static_cast<f32>(ss.Width) : 0.0f;
	const f32 invH = ss.Height ? 1.0f / static_cast<f32>(ss.Height) : 0.0f;
	core::rectf tc(source.UpperLeftCorner.X * invW, source.UpperLeftCorner.Y * invH,
		source.LowerRightCorner.X * invW, source.LowerRightCorner.Y * invH);
	if (texture->isRenderTarget())
	{
		// For a render target, v is flipped: for example, 0.25 becomes 0.75.
		tc.UpperLeftCorner.Y = 1.0f - tc.UpperLeftCorner.Y;
		tc.LowerRightCorner.Y = 1.0f - tc.LowerRightCorner.Y;
	}
	return tc;
}
} // namespace

namespace
{
//! The part of sourceRect drawn at destPos, clipped against the clip
//! rectangle (if any) and the render target: its texture coordinates and
//! screen rectangle. False when nothing of it is visible.
bool visibleImagePart(const ITexture* texture, const core::position2di& destPos, const core::recti& sourceRect,
	const core::recti* clipRect, const core::dimension2du& target, core::rectf& tc, core::recti& screen)
{
	// An inverted source rectangle draws nothing.
	if (!sourceRect.isValid())
		return false;
	core::position2di targetPos(destPos);
	core::position2di sourcePos(sourceRect.UpperLeftCorner);
	core::dimension2di sourceSize(sourceRect.getWidth(), sourceRect.getHeight());
	// The part is clipped against the clip rectangle first, then against the render target.
	if (clipRect && !clipPart(targetPos, sourcePos, sourceSize, *clipRect))
		return false;
	if (!clipPart(targetPos, sourcePos, sourceSize,
			core::recti(0, 0, static_cast<s32>(target.Width), static_cast<s32>(target.Height))))
		return false;
	// Texture coordinates come from the clipped source, so clipped parts are cut off rather than
	// stretched.
	tc = textureCoords(texture, core::recti(sourcePos, sourceSize));
	screen = core::recti(targetPos, sourceSize);
	return true;
}

//! One textured quad, inside glBegin(GL_QUADS).
void emitImageQuad(const core::rectf& tc, const core::recti& poss)
{
	// Corners go in the order upper left, upper right, lower right, lower left.
	glTexCoord2f(tc.UpperLeftCorner.X, tc.UpperLeftCorner.Y);
	glVertex2f(static_cast<GLfloat>(poss.UpperLeftCorner.X), static_cast<GLfloat>(poss.UpperLeftCorner.Y));
	glTexCoord2f(tc.LowerRightCorner.X, tc.UpperLeftCorner.Y);
	glVertex2f(static_cast<GLfloat>(poss.LowerRightCorner.X), static_cast<GLfloat>(poss.UpperLeftCorner.Y));
	glTexCoord2f(tc.LowerRightCorner.X, tc.LowerRightCorner.Y);
	glVertex2f(static_cast<GLfloat>(poss.LowerRightCorner.X), static_cast<GLfloat>(poss.LowerRightCorner.Y));
	glTexCoord2f(tc.UpperLeftCorner.X, tc.LowerRightCorner.Y);
	glVertex2f(static_cast<GLfloat>(poss.UpperLeftCorner.X), static_cast<GLfloat>(poss.LowerRightCorner.Y));
}
} // namespace

bool COpenGLDriver::begin2DImages(const ITexture* texture, SColor color, bool useAlphaChannelOfTexture)
{
	// Units 1 and above are switched off, so only unit 0 textures the quads.
	disableTextures(1);
	// Fails for a texture that does not belong to this driver, and nothing is drawn.
	if (!setActiveTexture(0, texture))
		return false;
	// Blending is enabled when the colour's alpha is below 255.
	setRenderStates2DMode(color.getAlpha() < 255, true, useAlphaChannelOfTexture);
	// The colour is set once and applies to every quad until glEnd.
	glColor(color);
	return true;
}

void COpenGLDriver::draw2DImage(const ITexture* texture, const core::position2di& destPos,
	const core::recti& sourceRect, const core::recti* clipRect, SColor color, bool useAlphaChannelOfTexture)
{
	if (!texture)
		return;
	core::rectf tc;
	core::recti poss;
	// Clipping happens before any state change, so a fully hidden image costs no GL calls.
	if (!visibleImagePart(texture, destPos, sourceRect, clipRect, getCurrentRenderTargetSize(), tc, poss))
		return;
	if (!begin2DImages(texture, color, useAlphaChannelOfTexture))
		return;
	glBegin(GL_QUADS);
	emitImageQuad(tc, poss);
	glEnd();
}

void COpenGLDriver::draw2DImageBatch(const ITexture* texture, const core::position2di& pos,
	const core::array<core::recti>& sourceRects, const core::array<s32>& indices, s32 kerningWidth,
	const core::recti* clipRect, SColor color, bool useAlphaChannelOfTexture)
{
	// The parts are drawn as single images would be, but in one run of
	// quads with the state set once: texts draw many small parts.
	if (!texture || indices.empty() || !begin2DImages(texture, color, useAlphaChannelOfTexture))
		return;
	// Parts are laid out along one row at pos.Y.
	const core::dimension2du& target = getCurrentRenderTargetSize();
	core::position2di at(pos);
	glBegin(GL_QUADS);
	for (u32 i = 0; i < indices.size(); ++i)
	{
		// An index outside the rectangle list ends the batch.
		const s32 index = indices[i];
		// An index outside the rectangle list ends the batch instead of
		// reading past it.
		if (index < 0 || static_cast<u32>(index) >= sourceRects.size())
			break;
		const core::recti& source = sourceRects[static_cast<u32>(index)];
		core::rectf tc;
		core::recti poss;
		// A hidden or invalid part still advances the pen, so later parts keep their places.
		if (visibleImagePart(texture, at, source, clipRect, target, tc, poss))
			emitImageQuad(tc, poss);
		// The pen moves by the source width plus the kerning. For example, widths 8 and 10 with
		// kerning 1 put the third part at pos.X + 20.
		at.X += source.getWidth() + kerningWidth;
	}
	glEnd();
}

void COpenGLDriver::draw2DImage(const ITexture* texture, const core::position2di& destPos)
{
	// Delegates to the base driver.
	CNullDriver::draw2DImage(texture, destPos);
}

void COpenGLDriver::draw2DImage(const ITexture* texture, const core::recti& destRect, const core::recti& sourceRect,
	const core::recti* clipRect, const SColor* const colors, bool useAlphaChannelOfTexture)
{
	if (!texture)
		return;
	// An invalid clip rectangle draws nothing.
	if (clipRect && !clipRect->isValid())
		return;

	// The whole source is stretched over destRect, and clipping is left to the scissor test.
	const core::rectf tc = textureCoords(texture, sourceRect);
	// White is used when no corner colours are given.
	const SColor white[4] = {SColor(0xFFFFFFFF), SColor(0xFFFFFFFF), SColor(0xFFFFFFFF), SColor(0xFFFFFFFF)};
	// Corner colours in the order upper left, lower left, lower right, upper right.
	const SColor* const useColor = colors ? colors : white;

	disableTextures(1);
	if (!setActiveTexture(0, texture))
		return;
	// Blending turns on if any corner's alpha is below 255.
	const bool alpha = useColor[0].getAlpha() < 255 || useColor[1].getAlpha() < 255 ||
		useColor[2].getAlpha() < 255 || useColor[3].getAlpha() < 255;
	setRenderStates2DMode(alpha, true, useAlphaChannelOfTexture);

	if (clipRect)
	{
		const core::dimension2du& rt = getCurrentRenderTargetSize();
		glEnable(GL_SCISSOR_TEST);
		// Scissor y counts from the bottom. For example, on a 600-high target a clip whose lower
		// edge is 500 and height 100 gets y = 100.
		glScissor(clipRect->UpperLeftCorner.X, static_cast<GLint>(rt.Height) - clipRect->LowerRightCorner.Y,
			clipRect->getWidth(), clipRect->getHeight());
	}

	glBegin(GL_QUADS);
	// colors[0] goes to the upper left, [3] to the upper right, [2] to the lower right and [1] to
	// the lower left.
	glColor(useColor[0]);
	glTexCoord2f(tc.UpperLeftCorner.X, tc.UpperLeftCorner.Y);
	glVertex2f(static_cast<GLfloat>(destRect.UpperLeftCorner.X), static_cast<GLfloat>(destRect.UpperLeftCorner.Y));
	glColor(useColor[3]);
	glTexCoord2f(tc.LowerRightCorner.X, tc.UpperLeftCorner.Y);
	glVertex2f(static_cast<GLfloat>(destRect.LowerRightCorner.X), static_cast<GLfloat>(destRect.UpperLeftCorner.Y));
	glColor(useColor[2]);
	glTexCoord2f(tc.LowerRightCorner.X, tc.LowerRightCorner.Y);
	glVertex2f(static_cast<GLfloat>(destRect.LowerRightCorner.X),
		static_cast<GLfloat>(destRect.LowerRightCorner.Y));
	glColor(useColor[1]);
	glTexCoord2f(tc.UpperLeftCorner.X, tc.LowerRightCorner.Y);
	glVertex2f(static_cast<GLfloat>(destRect.UpperLeftCorner.X), static_cast<GLfloat>(destRect.LowerRightCorner.Y));
	glEnd();

	// The scissor test is switched off again so it does not clip later draws.
	if (clipRect)
		glDisable(GL_SCISSOR_TEST);
}

void COpenGLDriver::draw2DImage(const ITexture* texture, const core::position2di& pos,
	const core::array<core::recti>& sourceRects, const core::array<s32>& indices, const core::recti* clipRect,
	SColor color, bool useAlphaChannelOfTexture)
{
	// Draws each part through the single-image form with its own state setup and no kerning. It
	// stops at the first bad index or invalid rectangle.
	if (!texture)
		return;
	core::position2di target(pos);
	for (u32 i = 0; i < indices.size(); ++i)
	{
		const s32 index = indices[i];
		if (index < 0 || static_cast<u32>(index) >= sourceRects.size() ||
			!sourceRects[static_cast<u32>(index)].isValid())
			break;
		const core::recti& source = sourceRects[static_cast<u32>(index)];
		draw2DImage(texture, target, source, clipRect, color, useAlphaChannelOfTexture);
		target.X += source.getWidth();
	}
}

void COpenGLDriver::draw2DRectangle(SColor color, const core::recti& position, const core::recti* clip)
{
	// A plain rectangle is the four-colour form with the same colour on every corner.
	draw2DRectangle(position, color, color, color, color, clip);
}

void COpenGLDriver::draw2DRectangle(const core::recti& position, SColor colorLeftUp, SColor colorRightUp,
	SColor colorLeftDown, SColor colorRightDown, const core::recti* clip)
{
	// The caller's rectangle is clipped as a copy.
	core::recti pos = position;
	if (clip)
		pos.clipAgainst(*clip);
	// Inverted or zero-area rectangles draw nothing.
	if (!pos.isValid() || pos.getWidth() == 0 || pos.getHeight() == 0)
		return;

	disableTextures();
	// Blending turns on if any corner's alpha is below 255.
	setRenderStates2DMode(colorLeftUp.getAlpha() < 255 || colorRightUp.getAlpha() < 255 ||
			colorLeftDown.getAlpha() < 255 || colorRightDown.getAlpha() < 255,
		false, false);

	glBegin(GL_QUADS);
	glColor(colorLeftUp);
	glVertex2f(static_cast<GLfloat>(pos.UpperLeftCorner.X), static_cast<GLfloat>(pos.UpperLeftCorner.Y));
	glColor(colorRightUp);
	glVertex2f(static_cast<GLfloat>(pos.LowerRightCorner.X), static_cast<GLfloat>(pos.UpperLeftCorner.Y));
	glColor(colorRightDown);
	glVertex2f(static_cast<GLfloat>(pos.LowerRightCorner.X), static_cast<GLfloat>(pos.LowerRightCorner.Y));
	glColor(colorLeftDown);
	glVertex2f(static_cast<GLfloat>(pos.UpperLeftCorner.X), static_cast<GLfloat>(pos.LowerRightCorner.Y));
	glEnd();
}

void COpenGLDriver::draw2DLine(const core::position2di& start, const core::position2di& end, SColor color)
{
	// Lines are drawn untextured in 2D states.
	disableTextures();
	setRenderStates2DMode(color.getAlpha() < 255, false, false);
	glBegin(GL_LINES);
	glColor(color);
	glVertex2f(static_cast<GLfloat>(start.X), static_cast<GLfloat>(start.Y));
	glVertex2f(static_cast<GLfloat>(end.X), static_cast<GLfloat>(end.Y));
	glEnd();
}

void COpenGLDriver::drawPixel(u32 x, u32 y, const SColor& color)
{
	const core::dimension2du& rt = getCurrentRenderTargetSize();
	// Pixels outside the current target are ignored.
	if (x >= rt.Width || y >= rt.Height)
		return;
	disableTextures();
	setRenderStates2DMode(color.getAlpha() < 255, false, false);
	glBegin(GL_POINTS);
	glColor(color);
	// Integer coordinates land on the pixel through the 2D offset set in setRenderStates2DMode.
	glVertex2i(static_cast<GLint>(x), static_cast<GLint>(y));
	glEnd();
}

void COpenGLDriver::drawStencilShadow(bool clearStencilBuffer, SColor leftUpEdge, SColor rightUpEdge,
	SColor leftDownEdge, SColor rightDownEdge)
{
	// Without a stencil buffer nothing is drawn.
	if (!StencilBuffer)
		return;

	disableTextures();
	// All attributes are pushed, so the glPopAttrib at the end restores the GL state and the
	// driver's state caches stay valid.
	glPushAttrib(GL_ALL_ATTRIB_BITS);
	glDisable(GL_LIGHTING);
	glDisable(GL_FOG);
	glDisable(GL_CULL_FACE);
	glDepthMask(GL_FALSE);
	glShadeModel(GL_SMOOTH);
	glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glEnable(GL_STENCIL_TEST);
	// Colours only pixels whose stencil value is not 0, which are the ones marked by the shadow
	// volumes.
	glStencilFunc(GL_NOTEQUAL, 0, ~0u);
	glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);

	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	// Identity matrices put the quad in clip coordinates, so -1..1 covers the whole viewport.
	glLoadIdentity();
	glMatrixMode(GL_PROJECTION);
	glPushMatrix();
	glLoadIdentity();

	glBegin(GL_QUADS);
	glColor(leftDownEdge);
	glVertex3f(-1.0f, -1.0f, 0.9f);
	glColor(leftUpEdge);
	glVertex3f(-1.0f, 1.0f, 0.9f);
	glColor(rightUpEdge);
	glVertex3f(1.0f, 1.0f, 0.9f);
	glColor(rightDownEdge);
	glVertex3f(1.0f, -1.0f, 0.9f);
	glEnd();

	// Clearing after the draw leaves the stencil at 0 for the next shadow volumes.
	if (clearStencilBuffer)
		glClear(GL_STENCIL_BUFFER_BIT);

	// The projection is popped first, then the modelview, in reverse order of the pushes.
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	glPopMatrix();
	glPopAttrib();
}

// State.

void COpenGLDriver::setFog(SColor color, bool linearFog, f32 start, f32 end, f32 density, bool pixelFog,
	bool rangeFog)
{
	// The base stores the values for getFog and for genericDriverInit.
	CNullDriver::setFog(color, linearFog, start, end, density, pixelFog, rangeFog);

	// Exponential fog applies when not linear, and only the density is sent then. Fog shows only
	// on materials with FogEnable.
	glFogi(GL_FOG_MODE, linearFog ? GL_LINEAR : GL_EXP);
	if (queryOpenGLFeature(EXT_fog_coord))
		glFogi(GL_FOG_COORDINATE_SOURCE, GL_FRAGMENT_DEPTH);
	if (linearFog)
	{
		glFogf(GL_FOG_START, start);
		glFogf(GL_FOG_END, end);
	}
	else
		glFogf(GL_FOG_DENSITY, density);
	glHint(GL_FOG_HINT, pixelFog ? GL_NICEST : GL_FASTEST);
	GLfloat data[4];
	colorToFloats(color, data);
	glFogfv(GL_FOG_COLOR, data);
}

void COpenGLDriver::deleteAllDynamicLights()
{
	// Lights GL_LIGHT0 up to LastSetLight are switched off; -1 means none are in use.
	for (s32 i = 0; i <= LastSetLight; ++i)
		glDisable(GL_LIGHT0 + static_cast<GLenum>(i));
	LastSetLight = -1;
	CNullDriver::deleteAllDynamicLights();
}

void COpenGLDriver::addDynamicLight(const SLight& light)
{
	// Once MaxLights lights are in use, further lights are dropped without being stored. For
	// example, with 8 lights the ninth call returns here. Each accepted light resets the world
	// transform to identity, so the caller must set it again before drawing.
	if (LastSetLight >= static_cast<s32>(MaxLights) - 1)
		return;

	// Positions are given in world space, under the current view.
	setTransform(ETS_WORLD, core::matrix4());

	// The index is reserved before the base stores the light.
	++LastSetLight;
	CNullDriver::addDynamicLight(light);
	const GLenum lidx = GL_LIGHT0 + static_cast<GLenum>(LastSetLight);
	GLfloat data[4];

	// GL transforms light positions by the current modelview, which is now the view alone.
	switch (light.Type)
	{
	case ELT_SPOT:
		data[0] = light.Direction.X;
		data[1] = light.Direction.Y;
		data[2] = light.Direction.Z;
		data[3] = 0.0f;
		glLightfv(lidx, GL_SPOT_DIRECTION, data);
		data[0] = light.Position.X;
		data[1] = light.Position.Y;
		data[2] = light.Position.Z;
		data[3] = 1.0f;
		glLightfv(lidx, GL_POSITION, data);
		glLightf(lidx, GL_SPOT_EXPONENT, light.Falloff);
		glLightf(lidx, GL_SPOT_CUTOFF, light.OuterCone);
		break;
	case ELT_DIRECTIONAL:
		// A GL directional light's position points toward the light, so the direction is negated;
		// w = 0 marks it as directional.
		data[0] = -light.Direction.X;
		data[1] = -light.Direction.Y;
		data[2] = -light.Direction.Z;
		data[3] = 0.0f;
		glLightfv(lidx, GL_POSITION, data);
		// A cutoff of 180 turns the spot cone off.
		glLightf(lidx, GL_SPOT_EXPONENT, 0.0f);
		glLightf(lidx, GL_SPOT_CUTOFF, 180.0f);
		break;
	default:
		data[0] = light.Position.X;
		data[1] = light.Position.Y;
		data[2] = light.Position.Z;
		data[3] = 1.0f;
		glLightfv(lidx, GL_POSITION, data);
		glLightf(lidx, GL_SPOT_EXPONENT, 0.0f);
		glLightf(lidx, GL_SPOT_CUTOFF, 180.0f);
		break;
	}

	colorfToFloats(light.DiffuseColor, data);
	glLightfv(lidx, GL_DIFFUSE, data);
	colorfToFloats(light.SpecularColor, data);
	glLightfv(lidx, GL_SPECULAR, data);
	colorfToFloats(light.AmbientColor, data);
	glLightfv(lidx, GL_AMBIENT, data);
	// Attenuation X is constant, Y linear and Z quadratic.
	glLightf(lidx, GL_CONSTANT_ATTENUATION, light.Attenuation.X);
	glLightf(lidx, GL_LINEAR_ATTENUATION, light.Attenuation.Y);
	glLightf(lidx, GL_QUADRATIC_ATTENUATION, light.Attenuation.Z);
	glEnable(lidx);
}

void COpenGLDriver::setAmbientLight(const SColorf& color)
{
	// The base stores the colour for getAmbientLight, and GL's global ambient follows it.
	CNullDriver::setAmbientLight(color);
	GLfloat data[4];
	colorfToFloats(color, data);
	glLightModelfv(GL_LIGHT_MODEL_AMBIENT, data);
}

// Viewport and render targets.

const core::dimension2du& COpenGLDriver::getCurrentRenderTargetSize() const
{
	// A width of 0 means no render target is bound, so the screen size applies.
	if (CurrentRendertargetSize.Width == 0)
		return ScreenSize;
	return CurrentRendertargetSize;
}

void COpenGLDriver::setViewPort(const core::recti& area)
{
	// The area is clipped to the current target before use.
	const core::dimension2du& rt = getCurrentRenderTargetSize();
	core::recti vp = area;
	vp.clipAgainst(core::recti(0, 0, static_cast<s32>(rt.Width), static_cast<s32>(rt.Height)));
	// GL's viewport origin is at the lower left. For example, on a 600-high target, y 100 with
	// height 200 becomes GL y 300. An empty area leaves the GL viewport unchanged.
	if (vp.getHeight() > 0 && vp.getWidth() > 0)
		glViewport(vp.UpperLeftCorner.X, static_cast<GLint>(rt.Height) - vp.UpperLeftCorner.Y - vp.getHeight(),
			vp.getWidth(), vp.getHeight());
	// The clipped area is stored even when it is empty.
	ViewPort = vp;
}

void COpenGLDriver::OnResize(const core::dimension2du& size)
{
	CNullDriver::OnResize(size);
	glViewport(0, 0, static_cast<GLsizei>(size.Width), static_cast<GLsizei>(size.Height));
	// The 2D projection is rebuilt for the new size on the next 2D draw.
	Transformation3DChanged = true;
}

ITexture* COpenGLDriver::createDeviceDependentTexture(IImage* surface, const c8* name)
{
	// Makes a GL texture from any image.
	return new COpenGLTexture(surface, name, this);
}

ITexture* COpenGLDriver::createTextureFromDecodedImage(IImage* image, const c8* name)
{
	// Used for images the driver has just decoded, as described in the base declaration.
	return new COpenGLTexture(image, name, this, true);
}

ITexture* COpenGLDriver::addRenderTargetTexture(const core::dimension2du& size, const c8* name)
{
	// A zero width or height gives no render target.
	if (size.Width == 0 || size.Height == 0)
		return nullptr;
	// Render targets never get mip maps.
	const bool mipMaps = getTextureCreationFlag(ETCF_CREATE_MIP_MAPS);
	// The flag is cleared only for this call and restored before returning.
	setTextureCreationFlag(ETCF_CREATE_MIP_MAPS, false);
	// The name defaults to "rt" when none is given.
	if (!name)
		name = "rt";

	ITexture* rtt = nullptr;
	// With framebuffer objects, the target has exactly the requested size.
	if (queryFeature(EVDF_FRAMEBUFFER_OBJECT))
	{
		auto* fbo = new COpenGLFBOTexture(size, name, this);
		rtt = fbo;
		// The cache takes its own reference; the drop below leaves it as the only one.
		addTexture(fbo);

		// One shared depth buffer per size.
		COpenGLFBODepthTexture* depth = nullptr;
		// Targets of the same size share one depth texture. For example, two 512 × 512 targets use
		// the same one.
		for (COpenGLFBODepthTexture* candidate : DepthTextures)
			if (candidate->getSize() == size)
			{
				depth = candidate;
				break;
			}
		if (!depth)
		{
			// A new depth texture keeps its creation reference in DepthTextures until the
			// destructor drops it.
			depth = new COpenGLFBODepthTexture(size, "depth1", this, false);
			DepthTextures.push_back(depth);
		}
		// A frame buffer that cannot be completed (a size beyond what the
		// context can hold, an unsupported format) is not a render target.
		if (!fbo->attach(depth))
		{
			// A failed target is taken out of the cache, and null is returned. Its depth texture
			// stays in the list for later targets of that size.
			removeTexture(fbo);
			rtt = nullptr;
		}
		fbo->drop();
	}
	else
	{
		// The frame buffer holds the picture: no larger than the screen, and
		// a power-of-two request stays a power of two.
		core::dimension2du destSize(size.Width < ScreenSize.Width ? size.Width : ScreenSize.Width,
			size.Height < ScreenSize.Height ? size.Height : ScreenSize.Height);
		// The size is first limited to the screen. For example, 1024 × 1024 on an 800 × 600 screen
		// becomes 800 × 600, and since the request was a power of two, this then rounds down to
		// 512 × 512.
		const bool powerOfTwo = COpenGLTexture::nextPowerOfTwo(size.Width) == size.Width &&
			COpenGLTexture::nextPowerOfTwo(size.Height) == size.Height;
		if (powerOfTwo)
		{
			// Rounds down to a power of two: 800 gives 1024, which is above it, so 512; 512 stays
			// 512.
			auto lower = [](u32 v) {
				u32 p = COpenGLTexture::nextPowerOfTwo(v);
				return p > v ? p / 2 : p;
			};
			destSize = core::dimension2du(lower(destSize.Width), lower(destSize.Height));
		}
		// Marked as a render target so that draws and texture matrices flip its v coordinate.
		rtt = addTexture(destSize, name, ECF_A8R8G8B8);
		if (rtt)
			static_cast<COpenGLTexture*>(rtt)->setIsRenderTarget(true);
	}

	// Restores the mip-map flag as it was before the call.
	setTextureCreationFlag(ETCF_CREATE_MIP_MAPS, mipMaps);
	return rtt;
}

bool COpenGLDriver::setRenderTarget(ITexture* texture, bool clearBackBuffer, bool clearZBuffer, SColor color)
{
	// Null returns to the frame buffer. Any other texture must belong to this driver and be a
	// render target.
	if (texture && (!isOwnTexture(texture) || !texture->isRenderTarget()))
	{
		os::Printer::log("Fatal Error: Tried to set a texture not owned by this driver.", ELL_ERROR);
		return false;
	}

	// Unit 0 is cleared and the material states are forced out again on the next draw.
	setActiveTexture(0, nullptr);
	ResetRenderStates = true;
	if (RenderTargetTexture)
	{
		// The previous target is unbound and its reference released before the new one is bound.
		RenderTargetTexture->unbindRTT();
		RenderTargetTexture->drop();
		RenderTargetTexture = nullptr;
	}

	if (texture)
	{
		RenderTargetTexture = static_cast<COpenGLTexture*>(texture);
		// The driver's reference keeps the target alive while it is bound.
		RenderTargetTexture->grab();
		RenderTargetTexture->bindRTT();
		// Later viewports and the 2D projection use this size until the target changes.
		CurrentRendertargetSize = texture->getSize();
	}
	else
		CurrentRendertargetSize = core::dimension2du(0, 0);
	const core::dimension2du& size = getCurrentRenderTargetSize();
	glViewport(0, 0, static_cast<GLsizei>(size.Width), static_cast<GLsizei>(size.Height));
	// The 2D projection follows the target's size.
	Transformation3DChanged = true;

	// Clears the newly bound target as requested.
	clearBuffers(clearBackBuffer, clearZBuffer, color);
	return true;
}

// Screenshot and clip planes.

IImage* COpenGLDriver::createScreenShot()
{
	// The image always has the screen size, whatever render target is bound.
	IImage* image = new CImage(ECF_R8G8B8, ScreenSize);
	u8* pixels = static_cast<u8*>(image->lock());
	// A lock failure or an empty screen gives null.
	if (!pixels || ScreenSize.Width == 0 || ScreenSize.Height == 0)
	{
		image->drop();
		return nullptr;
	}

	// Pending errors are drained, so the check after the read reports only this read.
	while (glGetError() != GL_NO_ERROR)
	{
	}
	// The front buffer of a window on X11 (GLX) cannot be read back reliably;
	// after a swap the back buffer still holds the frame just presented.
	glReadBuffer(GL_BACK);
	// Rows are read tightly packed in RGB, matching the ECF_R8G8B8 image.
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	// The invert extension delivers rows top first, so no swap is needed afterwards.
	const bool invert = queryOpenGLFeature(MESA_pack_invert);
	if (invert)
		glPixelStorei(GL_PACK_INVERT_MESA, GL_TRUE);
	glReadPixels(0, 0, static_cast<GLsizei>(ScreenSize.Width), static_cast<GLsizei>(ScreenSize.Height), GL_RGB,
		GL_UNSIGNED_BYTE, pixels);
	if (invert)
		glPixelStorei(GL_PACK_INVERT_MESA, GL_FALSE);

	// Any GL error during the read gives null instead of an incomplete image.
	if (glGetError() != GL_NO_ERROR)
	{
		image->drop();
		return nullptr;
	}

	if (!invert)
	{
		// OpenGL delivers the bottom row first.
		const u32 pitch = image->getPitch();
		std::vector<u8> row(pitch);
		for (u32 i = 0; i < ScreenSize.Height / 2; ++i)
		{
			u8* a = pixels + static_cast<size_t>(i) * pitch;
			u8* b = pixels + static_cast<size_t>(ScreenSize.Height - 1 - i) * pitch;
			std::memcpy(row.data(), a, pitch);
			std::memcpy(a, b, pitch);
			std::memcpy(b, row.data(), pitch);
		}
	}
	return image;
}

void COpenGLDriver::uploadClipPlane(u32 index)
{
	const core::plane3df& plane = UserClipPlanes[index].Plane;
	// The plane is sent as a, b, c, d from its normal and D.
	const GLdouble equation[4] = {plane.Normal.X, plane.Normal.Y, plane.Normal.Z, plane.D};
	// Planes are given in world space: specify them under view × world.
	const core::matrix4 modelView = Matrices[ETS_VIEW] * Matrices[ETS_WORLD];
	// The push and pop leave the current modelview untouched.
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	glLoadMatrixf(modelView.pointer());
	glClipPlane(GL_CLIP_PLANE0 + index, equation);
	glPopMatrix();
}

bool COpenGLDriver::setClipPlane(u32 index, const core::plane3df& plane, bool enable)
{
	// An index beyond the supported planes is rejected.
	if (index >= UserClipPlanes.size())
		return false;
	UserClipPlanes[index].Plane = plane;
	enableClipPlane(index, enable);
	return true;
}

void COpenGLDriver::enableClipPlane(u32 index, bool enable)
{
	if (index >= UserClipPlanes.size())
		return;
	// Enabling sends the plane under the current view × world. setTransform sends it again
	// whenever view or world changes.
	if (enable)
	{
		uploadClipPlane(index);
		glEnable(GL_CLIP_PLANE0 + index);
	}
	else
		glDisable(GL_CLIP_PLANE0 + index);
	// The flag tells setTransform which planes to send again.
	UserClipPlanes[index].Enabled = enable;
}

// Shader materials and constants.

s32 COpenGLDriver::addShaderMaterial(const c8* vertexShaderProgram, const c8* pixelShaderProgram,
	IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial, s32 userData)
{
	// The renderer's constructor sets type to the registered type, starting from -1, and that
	// value is returned.
	s32 type = -1;
	auto* renderer = new COpenGLShaderMaterialRenderer(this, type, vertexShaderProgram, pixelShaderProgram, callback,
		getMaterialRenderer(baseMaterial), userData);
	// Drops the creation reference; the registry holds the renderer from here on.
	renderer->drop();
	return type;
}

s32 COpenGLDriver::addHighLevelShaderMaterial(const c8* vertexShaderProgram, const c8* vertexShaderEntryPointName,
	E_VERTEX_SHADER_TYPE vsCompileTarget, const c8* pixelShaderProgram, const c8* pixelShaderEntryPointName,
	E_PIXEL_SHADER_TYPE psCompileTarget, IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial,
	s32 userData)
{
	(void)vertexShaderEntryPointName;
	(void)vsCompileTarget;
	(void)pixelShaderEntryPointName;
	(void)psCompileTarget;
	// The entry point names and compile targets are not used on this GLSL path.
	s32 type = -1;
	auto* renderer = new COpenGLSLMaterialRenderer(this, type, vertexShaderProgram, pixelShaderProgram, callback,
		getMaterialRenderer(baseMaterial), userData);
	renderer->drop();
	return type;
}

void COpenGLDriver::setVertexShaderConstant(const f32* data, s32 startRegister, s32 constantAmount)
{
	if (!data || startRegister < 0)
		return;
	// Each constant is four floats. For example, start register 2 with 3 constants fills local
	// parameters 2, 3 and 4 from data[0..11].
	for (s32 i = 0; i < constantAmount; ++i)
		extGlProgramLocalParameter4fv(GL_VERTEX_PROGRAM_ARB, static_cast<GLuint>(startRegister + i), &data[i * 4]);
}

void COpenGLDriver::setPixelShaderConstant(const f32* data, s32 startRegister, s32 constantAmount)
{
	if (!data || startRegister < 0)
		return;
	// Same layout as the vertex form, written to the fragment program parameters.
	for (s32 i = 0; i < constantAmount; ++i)
		extGlProgramLocalParameter4fv(GL_FRAGMENT_PROGRAM_ARB, static_cast<GLuint>(startRegister + i),
			&data[i * 4]);
}

bool COpenGLDriver::setVertexShaderConstant(const c8* name, const f32* floats, int count)
{
	(void)name;
	(void)floats;
	(void)count;
	// Name-based constants are not set through this driver; the call always returns false.
	os::Printer::log("Error: Please call services->setPixelShaderConstant(), not VideoDriver->setPixelShaderConstant().");
	return false;
}

bool COpenGLDriver::setPixelShaderConstant(const c8* name, const f32* floats, int count)
{
	(void)name;
	(void)floats;
	(void)count;
	// Likewise always false; the constant is not set.
	os::Printer::log("Error: Please call services->setPixelShaderConstant(), not VideoDriver->setPixelShaderConstant().");
	return false;
}
} // namespace orv::video
