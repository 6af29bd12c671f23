// The OpenGL renderer: the fixed-function pipeline of OpenGL 1.x plus
// extensions, on the context the device created for its window. Render state
// is sent incrementally: only what differs from the last material applied.
#pragma once

#include <vector>

#include "engine/device/orvEngineParts.h"
#include "engine/video/CNullDriver.h"
#include "engine/video/COpenGLExtensionHandler.h"
#include "engine/video/IMaterialRendererServices.h"

namespace orv::video
{
class COpenGLTexture;
class COpenGLFBODepthTexture;
class IGLContext;

class COpenGLDriver : public CNullDriver, public IMaterialRendererServices, public COpenGLExtensionHandler
{
public:
	//! The context must be current; it is not owned and must outlive the driver.
	COpenGLDriver(const SDeviceCreationParameters& params, io::IFileSystem* io, IGLContext* context,
		const core::dimension2du& screenSize);
	~COpenGLDriver() override;

	//! Sets up the context for drawing; false when it cannot be used.
	bool initDriver();

	bool beginScene(bool backBuffer = true, bool zBuffer = true, SColor color = SColor(255, 0, 0, 0),
		const SExposedVideoData& videoData = SExposedVideoData(), core::recti* sourceRect = nullptr) override;
	bool endScene() override;

	bool queryFeature(E_VIDEO_DRIVER_FEATURE feature) const override;

	void setTransform(E_TRANSFORMATION_STATE state, const core::matrix4& mat) override;
	const core::matrix4& getTransform(E_TRANSFORMATION_STATE state) const override;
	void setMaterial(const SMaterial& material) override;

	ITexture* addRenderTargetTexture(const core::dimension2du& size, const c8* name = "rt") override;
	bool setRenderTarget(ITexture* texture, bool clearBackBuffer = true, bool clearZBuffer = true,
		SColor color = SColor(0, 0, 0, 0)) override;
	void setViewPort(const core::recti& area) override;

	void drawVertexPrimitiveList(const void* vertices, u32 vertexCount, const void* indexList, u32 primCount,
		E_VERTEX_TYPE vType = EVT_STANDARD, E_PRIMITIVE_TYPE pType = EPT_TRIANGLES,
		E_INDEX_TYPE iType = EIT_16BIT) override;
	void draw3DLine(const core::vector3df& start, const core::vector3df& end,
		SColor color = SColor(255, 255, 255, 255)) override;

	void draw2DImage(const ITexture* texture, const core::recti& destRect, const core::recti& sourceRect,
		const core::recti* clipRect = nullptr, const SColor* const colors = nullptr,
		bool useAlphaChannelOfTexture = false) override;
	void draw2DImage(const ITexture* texture, const core::position2di& destPos, const core::recti& sourceRect,
		const core::recti* clipRect = nullptr, SColor color = SColor(255, 255, 255, 255),
		bool useAlphaChannelOfTexture = false) override;
	void draw2DImage(const ITexture* texture, const core::position2di& destPos) override;
	void draw2DImageBatch(const ITexture* texture, const core::position2di& pos,
		const core::array<core::recti>& sourceRects, const core::array<s32>& indices, s32 kerningWidth = 0,
		const core::recti* clipRect = nullptr, SColor color = SColor(255, 255, 255, 255),
		bool useAlphaChannelOfTexture = false) override;
	//! Each indexed rectangle at the current position, which then moves right
	//! by the rectangle's width; stops at the first invalid rectangle.
	void draw2DImage(const ITexture* texture, const core::position2di& pos,
		const core::array<core::recti>& sourceRects, const core::array<s32>& indices,
		const core::recti* clipRect = nullptr, SColor color = SColor(255, 255, 255, 255),
		bool useAlphaChannelOfTexture = false);
	void draw2DRectangle(const core::recti& pos, SColor colorLeftUp, SColor colorRightUp, SColor colorLeftDown,
		SColor colorRightDown, const core::recti* clip = nullptr) override;
	void draw2DRectangle(SColor color, const core::recti& pos, const core::recti* clip = nullptr) override;
	void draw2DLine(const core::position2di& start, const core::position2di& end,
		SColor color = SColor(255, 255, 255, 255)) override;
	void drawPixel(u32 x, u32 y, const SColor& color) override;
	void drawStencilShadow(bool clearStencilBuffer = false, SColor leftUpEdge = SColor(255, 0, 0, 0),
		SColor rightUpEdge = SColor(255, 0, 0, 0), SColor leftDownEdge = SColor(255, 0, 0, 0),
		SColor rightDownEdge = SColor(255, 0, 0, 0)) override;

	void setFog(SColor color = SColor(0, 255, 255, 255), bool linearFog = true, f32 start = 50.0f, f32 end = 100.0f,
		f32 density = 0.01f, bool pixelFog = false, bool rangeFog = false) override;
	ECOLOR_FORMAT getColorFormat() const override { return ColorFormat; }
	const core::dimension2du& getCurrentRenderTargetSize() const override;
	void deleteAllDynamicLights() override;
	void addDynamicLight(const SLight& light) override;
	u32 getMaximalDynamicLightAmount() const override { return MaxLights; }
	const c16* getName() const override { return Name.c_str(); }
	u32 getMaximalPrimitiveCount() const override { return 0x7FFFFFFF; }
	void OnResize(const core::dimension2du& size) override;
	EDRIVER_TYPE getDriverType() const override { return EDT_OPENGL; }
	IGPUProgrammingServices* getGPUProgrammingServices() override { return this; }
	void clearZBuffer() override;
	IImage* createScreenShot() override;
	bool setClipPlane(u32 index, const core::plane3df& plane, bool enable = false) override;
	void enableClipPlane(u32 index, bool enable) override;
	core::stringc getVendorInfo() override { return VendorName; }
	void setAmbientLight(const SColorf& color) override;
	ITexture* createDeviceDependentTexture(IImage* surface, const c8* name) override;
	ITexture* createTextureFromDecodedImage(IImage* image, const c8* name) override;

	s32 addHighLevelShaderMaterial(const c8* vertexShaderProgram, const c8* vertexShaderEntryPointName = "main",
		E_VERTEX_SHADER_TYPE vsCompileTarget = EVST_VS_1_1, const c8* pixelShaderProgram = nullptr,
		const c8* pixelShaderEntryPointName = "main", E_PIXEL_SHADER_TYPE psCompileTarget = EPST_PS_1_1,
		IShaderConstantSetCallBack* callback = nullptr, E_MATERIAL_TYPE baseMaterial = EMT_SOLID,
		s32 userData = 0) override;
	s32 addShaderMaterial(const c8* vertexShaderProgram = nullptr, const c8* pixelShaderProgram = nullptr,
		IShaderConstantSetCallBack* callback = nullptr, E_MATERIAL_TYPE baseMaterial = EMT_SOLID,
		s32 userData = 0) override;
	using CNullDriver::addHighLevelShaderMaterialFromFiles;
	using CNullDriver::addShaderMaterialFromFiles;

	// Hardware buffers.
	bool updateHardwareBuffer(SHWBufferLink* hwBuffer) override;
	void drawHardwareBuffer(SHWBufferLink* hwBuffer) override;
	void deleteHardwareBuffer(SHWBufferLink* hwBuffer) override;

	// IMaterialRendererServices.
	void setBasicRenderStates(const SMaterial& material, const SMaterial& lastMaterial,
		bool resetAllRenderstates) override;
	void setVertexShaderConstant(const f32* data, s32 startRegister, s32 constantAmount = 1) override;
	void setPixelShaderConstant(const f32* data, s32 startRegister, s32 constantAmount = 1) override;
	bool setVertexShaderConstant(const c8* name, const f32* floats, int count) override;
	bool setPixelShaderConstant(const c8* name, const f32* floats, int count) override;
	IVideoDriver* getVideoDriver() override { return this; }

	// For the material renderers and textures.

	//! Binds the texture on the unit (enabling it) or disables the unit for
	//! null; false when the texture belongs to another driver.
	bool setActiveTexture(u32 stage, const ITexture* texture);
	//! Disables every unit from fromStage up.
	bool disableTextures(u32 fromStage = 0);
	//! Makes the unit current for texture environment changes.
	void selectTextureUnit(u32 stage);
	//! The texture bound on a unit (or null).
	const ITexture* getCurrentTexture(u32 stage) const;
	//! Whether the texture belongs to this driver.
	bool isOwnTexture(const ITexture* texture) const;
	//! The colours (at byte 24 of each vertex) as the bytes R, G, B, A.
	static void convertColors(const void* vertices, u32 pitch, u32 count, u8* out);
	//! The matrix as OpenGL loads it.
	static void createGLMatrix(GLfloat gl[16], const core::matrix4& m);
	//! Whether the context is set up for drawing.
	IGLContext* getContext() const { return Context; }
	//! The current material, as set by setMaterial.
	const SMaterial& getCurrentMaterial() const { return Material; }
	//! Marks every render state for re-sending at the next draw.
	void resetRenderStates() { ResetRenderStates = true; }

private:
	struct SHWBufferLink_opengl : public SHWBufferLink
	{
		explicit SHWBufferLink_opengl(const scene::IMeshBuffer* meshBuffer) : SHWBufferLink(meshBuffer) {}
		GLuint vbo_verticesID = 0;
		GLuint vbo_indicesID = 0;
		u32 vbo_verticesSize = 0;
		u32 vbo_indicesSize = 0;
	};

	enum E_RENDER_MODE
	{
		ERM_NONE = 0,
		ERM_2D,
		ERM_3D
	};

	SHWBufferLink* createHardwareBuffer(const scene::IMeshBuffer* mb) override;
	bool updateVertexHardwareBuffer(SHWBufferLink_opengl* hwBuffer);
	bool updateIndexHardwareBuffer(SHWBufferLink_opengl* hwBuffer);

	void genericDriverInit();
	void createMaterialRenderers();
	void setRenderStates3DMode();
	void setRenderStates2DMode(bool alpha, bool texture, bool alphaChannel);
	//! Binds the texture alone and sets the 2D states and the colour for
	//! images drawn with it; false when the texture cannot be bound.
	bool begin2DImages(const ITexture* texture, SColor color, bool useAlphaChannelOfTexture);
	//! Projection as OpenGL takes it: element 12 negated.
	void loadProjection();
	//! Sets one texture matrix for unit (state − 3).
	void setTextureMatrix(u32 unit, const core::matrix4& mat);
	//! Re-specifies a clip plane under the current model-view matrix.
	void uploadClipPlane(u32 index);
	//! Points the client arrays at the vertices (or at offsets into the bound
	//! vertex buffer when vertices is null) and draws.
	void renderArray(const void* vertices, const u8* colors, u32 vertexCount, const void* indexList,
		u32 primitiveCount, E_VERTEX_TYPE vType, E_PRIMITIVE_TYPE pType, E_INDEX_TYPE iType);
	//! Clears as beginScene does.
	void clearBuffers(bool backBuffer, bool zBuffer, SColor color);
	void updateRenderTargetSize();

	core::stringw Name;
	core::stringc VendorName;
	IGLContext* Context;
	ECOLOR_FORMAT ColorFormat = ECF_R8G8B8;
	bool AntiAlias;
	bool Vsync;

	core::matrix4 Matrices[ETS_COUNT];
	const ITexture* CurrentTexture[MATERIAL_MAX_TEXTURES] = {};

	SMaterial Material;
	SMaterial LastMaterial;
	E_RENDER_MODE CurrentRenderMode = ERM_NONE;
	bool ResetRenderStates = true;
	bool Transformation3DChanged = true;

	COpenGLTexture* RenderTargetTexture = nullptr;
	core::dimension2du CurrentRendertargetSize;
	core::array<COpenGLFBODepthTexture*> DepthTextures;

	struct SUserClipPlane
	{
		core::plane3df Plane;
		bool Enabled = false;
	};
	core::array<SUserClipPlane> UserClipPlanes;

	s32 LastSetLight = -1;
	core::matrix4 TextureFlipMatrix;

	std::vector<u8> ColorBuffer;
};

//! Creates the OpenGL driver on the creation's context; null (and the
//! reason in the log) when it cannot be set up. One reference for the caller.
IVideoDriver* createOpenGLDriver(const SVideoDriverCreation& creation);
} // namespace orv::video
