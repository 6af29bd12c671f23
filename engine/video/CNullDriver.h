// The base driver: everything that does not need a graphics library. Used on
// its own it is the null driver, which accepts every call, counts primitives
// and draws nothing; renderers derive from it and override the drawing.
#pragma once

#include <map>

#include "engine/io/IFileSystem.h"
#include "engine/video/CFPSCounter.h"
#include "engine/video/IGPUProgrammingServices.h"
#include "engine/video/IMaterialRenderer.h"
#include "engine/video/IVideoDriver.h"

namespace orv::video
{
class CNullDriver : public IVideoDriver, public IGPUProgrammingServices
{
public:
	//! Takes a reference on the file system (which may be null: files are
	//! then opened directly by name).
	CNullDriver(io::IFileSystem* io, const core::dimension2du& screenSize);
	~CNullDriver() override;

	bool beginScene(bool backBuffer = true, bool zBuffer = true, SColor color = SColor(255, 0, 0, 0),
		const SExposedVideoData& videoData = SExposedVideoData(), core::recti* sourceRect = nullptr) override;
	bool endScene() override;

	bool queryFeature(E_VIDEO_DRIVER_FEATURE feature) const override;
	void disableFeature(E_VIDEO_DRIVER_FEATURE feature, bool flag = true) override;
	bool checkDriverReset() override { return false; }

	void setTransform(E_TRANSFORMATION_STATE state, const core::matrix4& mat) override;
	const core::matrix4& getTransform(E_TRANSFORMATION_STATE state) const override;
	void setMaterial(const SMaterial& material) override;

	ITexture* getTexture(io::IReadFile* file) override;
	ITexture* getTexture(const core::stringc& filename) override;
	ITexture* getTexture(const c8* filename) override;
	ITexture* getTextureFromDecodedImage(const c8* fileName, IImage* image) override;
	ITexture* getTextureByIndex(u32 index) override;
	u32 getTextureCount() const override;
	void renameTexture(ITexture* texture, const c8* newName) override;
	ITexture* addTexture(const c8* name, IImage* image) override;
	ITexture* addTexture(const core::dimension2du& size, const c8* name,
		ECOLOR_FORMAT format = ECF_A8R8G8B8) override;
	ITexture* addRenderTargetTexture(const core::dimension2du& size, const c8* name = "rt") override;
	ITexture* createRenderTargetTexture(const core::dimension2du& size, const c8* name = nullptr) override;
	void removeTexture(ITexture* texture) override;
	void removeAllTextures() override;
	void removeHardwareBuffer(const scene::IMeshBuffer* mb) override;
	void removeAllHardwareBuffers() override;
	void makeColorKeyTexture(ITexture* texture, core::position2di colorKeyPixelPos) const override;
	void makeColorKeyTexture(ITexture* texture, SColor color) const override;
	void makeNormalMapTexture(ITexture* texture, f32 amplitude = 1.0f) const override;
	bool setRenderTarget(ITexture* texture, bool clearBackBuffer = true, bool clearZBuffer = true,
		SColor color = SColor(0, 0, 0, 0)) override;
	void setViewPort(const core::recti& area) override;
	const core::recti& getViewPort() const override;

	void drawVertexPrimitiveList(const void* vertices, u32 vertexCount, const void* indexList, u32 primCount,
		E_VERTEX_TYPE vType = EVT_STANDARD, E_PRIMITIVE_TYPE pType = EPT_TRIANGLES,
		E_INDEX_TYPE iType = EIT_16BIT) override;
	void drawIndexedTriangleList(const S3DVertex* vertices, u32 vertexCount, const u16* indexList,
		u32 triangleCount) override;
	void drawIndexedTriangleList(const S3DVertex2TCoords* vertices, u32 vertexCount, const u16* indexList,
		u32 triangleCount) override;
	void drawIndexedTriangleList(const S3DVertexTangents* vertices, u32 vertexCount, const u16* indexList,
		u32 triangleCount) override;
	void drawIndexedTriangleFan(const S3DVertex* vertices, u32 vertexCount, const u16* indexList,
		u32 triangleCount) override;
	void drawIndexedTriangleFan(const S3DVertex2TCoords* vertices, u32 vertexCount, const u16* indexList,
		u32 triangleCount) override;
	void draw3DLine(const core::vector3df& start, const core::vector3df& end,
		SColor color = SColor(255, 255, 255, 255)) override;
	void draw3DTriangle(const core::triangle3df& triangle, SColor color = SColor(255, 255, 255, 255)) override;
	void draw3DBox(const core::aabbox3df& box, SColor color = SColor(255, 255, 255, 255)) override;

	void draw2DImage(const ITexture* texture, const core::recti& destRect, const core::recti& sourceRect,
		const core::recti* clipRect = nullptr, const SColor* const colors = nullptr,
		bool useAlphaChannelOfTexture = false) override;
	void draw2DImageBatch(const ITexture* texture, const core::position2di& pos,
		const core::array<core::recti>& sourceRects, const core::array<s32>& indices, s32 kerningWidth = 0,
		const core::recti* clipRect = nullptr, SColor color = SColor(255, 255, 255, 255),
		bool useAlphaChannelOfTexture = false) override;
	void draw2DImage(const ITexture* texture, const core::position2di& destPos, const core::recti& sourceRect,
		const core::recti* clipRect = nullptr, SColor color = SColor(255, 255, 255, 255),
		bool useAlphaChannelOfTexture = false) override;
	void draw2DImage(const ITexture* texture, const core::position2di& destPos) override;
	void draw2DRectangle(const core::recti& pos, SColor colorLeftUp, SColor colorRightUp, SColor colorLeftDown,
		SColor colorRightDown, const core::recti* clip = nullptr) override;
	void draw2DRectangle(SColor color, const core::recti& pos, const core::recti* clip = nullptr) override;
	void draw2DLine(const core::position2di& start, const core::position2di& end,
		SColor color = SColor(255, 255, 255, 255)) override;
	void draw2DLines(const core::position2di* lines, u32 count, SColor color = SColor(255, 255, 255, 255)) override;
	void set2DTransform(bool enable, const core::matrix4& mat) override;
	void drawPixel(u32 x, u32 y, const SColor& color) override;
	void draw2DPolygon(core::position2di center, f32 radius, SColor color = SColor(100, 255, 255, 255),
		s32 vertexCount = 10) override;
	void drawStencilShadowVolume(const core::vector3df* triangles, s32 count, bool zfail = true) override;
	void drawStencilShadow(bool clearStencilBuffer = false, SColor leftUpEdge = SColor(255, 0, 0, 0),
		SColor rightUpEdge = SColor(255, 0, 0, 0), SColor leftDownEdge = SColor(255, 0, 0, 0),
		SColor rightDownEdge = SColor(255, 0, 0, 0)) override;
	void drawMeshBuffer(const scene::IMeshBuffer* mb) override;

	void setFog(SColor color = SColor(0, 255, 255, 255), bool linearFog = true, f32 start = 50.0f, f32 end = 100.0f,
		f32 density = 0.01f, bool pixelFog = false, bool rangeFog = false) override;
	ECOLOR_FORMAT getColorFormat() const override { return ECF_R5G6B5; }
	const core::dimension2du& getScreenSize() const override { return ScreenSize; }
	const core::dimension2du& getCurrentRenderTargetSize() const override { return ScreenSize; }
	s32 getFPS() const override { return FPSCounter.getFPS(); }
	u32 getPrimitiveCountDrawn(u32 mode = 0) const override;
	void deleteAllDynamicLights() override;
	void addDynamicLight(const SLight& light) override;
	u32 getMaximalDynamicLightAmount() const override { return 0; }
	u32 getDynamicLightCount() const override { return Lights.size(); }
	const SLight* getDynamicLight(u32 index) const override;
	const c16* getName() const override { return u"Orvane NullDevice"; }

	void addExternalImageLoader(IImageLoader* loader) override;
	u32 getImageLoaderCount() const override { return SurfaceLoader.size(); }
	IImageLoader* getImageLoader(u32 index) override;
	void addExternalImageWriter(IImageWriter* writer) override;
	u32 getMaximalPrimitiveCount() const override { return 0xFFFFFFFF; }
	void setTextureCreationFlag(E_TEXTURE_CREATION_FLAG flag, bool enabled = true) override;
	bool getTextureCreationFlag(E_TEXTURE_CREATION_FLAG flag) const override;

	IImage* createImageFromFile(io::IReadFile* file) override;
	IImage* createImageFromFile(const c8* filename) override;
	bool writeImageToFile(IImage* image, io::IWriteFile* file, u32 param = 0) override;
	bool writeImageToFile(IImage* image, const c8* filename, u32 param = 0) override;
	IImage* createImageFromData(ECOLOR_FORMAT format, const core::dimension2du& size, void* data,
		bool ownForeignMemory = false, bool deleteMemory = true) override;
	IImage* createImage(IImage* imageToCopy, const core::position2di& pos, const core::dimension2du& size) override;
	IImage* createImage(ECOLOR_FORMAT format, IImage* imageToCopy) override;
	IImage* createImage(ECOLOR_FORMAT format, const core::dimension2du& size) override;

	void OnResize(const core::dimension2du& size) override;

	s32 addMaterialRenderer(IMaterialRenderer* renderer, const c8* name = nullptr) override;
	IMaterialRenderer* getMaterialRenderer(u32 index) override;
	u32 getMaterialRendererCount() const override { return MaterialRenderers.size(); }
	const c8* getMaterialRendererName(u32 index) const override;
	void setMaterialRendererName(s32 index, const c8* name) override;

	io::IAttributes* createAttributesFromMaterial(const SMaterial& material) override;
	void fillMaterialStructureFromAttributes(SMaterial& outMaterial, io::IAttributes* attributes) override;

	const SExposedVideoData& getExposedVideoData() override { return ExposedData; }
	EDRIVER_TYPE getDriverType() const override { return EDT_NULL; }
	IGPUProgrammingServices* getGPUProgrammingServices() override { return nullptr; }
	scene::IMeshManipulator* getMeshManipulator() override { return MeshManipulator; }
	void clearZBuffer() override {}
	IImage* createScreenShot() override { return nullptr; }
	ITexture* findTexture(const c8* filename) override;
	bool setClipPlane(u32 index, const core::plane3df& plane, bool enable = false) override;
	void enableClipPlane(u32 index, bool enable) override;
	core::stringc getVendorInfo() override { return "Not available on this driver."; }
	void setAmbientLight(const SColorf& color) override { AmbientLight = color; }
	const SColorf& getAmbientLight() const override { return AmbientLight; }
	void setAllowZWriteOnTransparent(bool flag) override { AllowZWriteOnTransparent = flag; }
	bool getAllowZWriteOnTransparent() const override { return AllowZWriteOnTransparent; }
	void setReservedFlag(bool flag) override { ReservedFlag = flag; }
	void setTextureBaseFolder(const core::stringc& folder) override { TextureBaseFolder = folder; }
	const core::stringc& getTextureBaseFolder() const override { return TextureBaseFolder; }
	void setForcedWireframe(bool flag) override { ForcedWireframe = flag; }
	bool getForcedWireframe() const override { return ForcedWireframe; }

	ITexture* createDeviceDependentTexture(IImage* surface, const c8* name) override;

	// Shader materials: the null driver has none. The file forms read the
	// programs and hand them to the text forms, which renderers override.
	s32 addHighLevelShaderMaterial(const c8* vertexShaderProgram, const c8* vertexShaderEntryPointName = "main",
		E_VERTEX_SHADER_TYPE vsCompileTarget = EVST_VS_1_1, const c8* pixelShaderProgram = nullptr,
		const c8* pixelShaderEntryPointName = "main", E_PIXEL_SHADER_TYPE psCompileTarget = EPST_PS_1_1,
		IShaderConstantSetCallBack* callback = nullptr, E_MATERIAL_TYPE baseMaterial = EMT_SOLID,
		s32 userData = 0) override;
	s32 addHighLevelShaderMaterialFromFiles(const c8* vertexShaderProgramFileName,
		const c8* vertexShaderEntryPointName = "main", E_VERTEX_SHADER_TYPE vsCompileTarget = EVST_VS_1_1,
		const c8* pixelShaderProgramFileName = nullptr, const c8* pixelShaderEntryPointName = "main",
		E_PIXEL_SHADER_TYPE psCompileTarget = EPST_PS_1_1, IShaderConstantSetCallBack* callback = nullptr,
		E_MATERIAL_TYPE baseMaterial = EMT_SOLID, s32 userData = 0) override;
	s32 addHighLevelShaderMaterialFromFiles(io::IReadFile* vertexShaderProgram,
		const c8* vertexShaderEntryPointName = "main", E_VERTEX_SHADER_TYPE vsCompileTarget = EVST_VS_1_1,
		io::IReadFile* pixelShaderProgram = nullptr, const c8* pixelShaderEntryPointName = "main",
		E_PIXEL_SHADER_TYPE psCompileTarget = EPST_PS_1_1, IShaderConstantSetCallBack* callback = nullptr,
		E_MATERIAL_TYPE baseMaterial = EMT_SOLID, s32 userData = 0) override;
	s32 addShaderMaterial(const c8* vertexShaderProgram = nullptr, const c8* pixelShaderProgram = nullptr,
		IShaderConstantSetCallBack* callback = nullptr, E_MATERIAL_TYPE baseMaterial = EMT_SOLID,
		s32 userData = 0) override;
	s32 addShaderMaterialFromFiles(const c8* vertexShaderProgramFileName, const c8* pixelShaderProgramFileName,
		IShaderConstantSetCallBack* callback = nullptr, E_MATERIAL_TYPE baseMaterial = EMT_SOLID,
		s32 userData = 0) override;
	s32 addShaderMaterialFromFiles(io::IReadFile* vertexShaderProgram, io::IReadFile* pixelShaderProgram,
		IShaderConstantSetCallBack* callback = nullptr, E_MATERIAL_TYPE baseMaterial = EMT_SOLID,
		s32 userData = 0) override;

	// Hardware buffers: a renderer's copy of a mesh buffer on the graphics
	// card, linked to the mesh buffer (one reference held on it).
	struct SHWBufferLink
	{
		explicit SHWBufferLink(const scene::IMeshBuffer* meshBuffer);
		virtual ~SHWBufferLink();
		SHWBufferLink(const SHWBufferLink&) = delete;
		SHWBufferLink& operator=(const SHWBufferLink&) = delete;

		const scene::IMeshBuffer* MeshBuffer;
		//! The mesh buffer's change counters when last uploaded.
		u32 ChangedID_Vertex = 0;
		u32 ChangedID_Index = 0;
		//! Frames since the link was last drawn; the renderer resets it.
		u32 LastUsed = 0;
		s32 Mapped_Vertex = 0;
		s32 Mapped_Index = 0;
	};

	//! Frames a hardware buffer may stay unused before it is deleted.
	static constexpr u32 HW_BUFFER_MAX_IDLE_FRAMES = 20000;
	//! Mesh buffers with fewer vertices than this are drawn directly.
	static constexpr u32 HW_BUFFER_MIN_VERTICES = 500;

	//! The mesh buffer's link: the existing one, a new one when a hardware
	//! buffer is recommended and the renderer makes one, else null.
	SHWBufferLink* getBufferLink(const scene::IMeshBuffer* mb);
	//! Uploads changed data; false when nothing could be updated.
	virtual bool updateHardwareBuffer(SHWBufferLink* hwBuffer);
	virtual void drawHardwareBuffer(SHWBufferLink* hwBuffer);
	//! Removes the link from the map and destroys it.
	virtual void deleteHardwareBuffer(SHWBufferLink* hwBuffer);
	//! Ages every link by a frame and deletes the ones unused for too long.
	virtual void updateAllHardwareBuffers();
	virtual bool isHardwareBufferRecommended(const scene::IMeshBuffer* mb) const;
	u32 getHardwareBufferCount() const { return static_cast<u32>(HWBufferMap.size()); }

protected:
	//! A new link for the buffer (the driver puts it into the map), or null
	//! when this renderer has no hardware buffers.
	virtual SHWBufferLink* createHardwareBuffer(const scene::IMeshBuffer* mb);

	//! Real time in milliseconds for the frame statistics.
	virtual u32 getRealTime() const;

	//! Appends the texture to the cache, taking a reference.
	void addTexture(ITexture* texture);
	//! Loads an image from the file and makes a texture of it (one reference
	//! for the caller, not cached); null when no loader can read the file.
	ITexture* loadTextureFromFile(io::IReadFile* file, const c8* hashName = nullptr);
	//! A texture of the decoded image (not cached), logged as loaded; null
	//! without image or when the texture cannot be made.
	ITexture* createLoadedTexture(IImage* image, const c8* name);
	//! As createDeviceDependentTexture for an image the driver just decoded
	//! and nobody else holds: the texture may keep that image itself instead
	//! of a converted copy when it already has the texture's format and size.
	virtual ITexture* createTextureFromDecodedImage(IImage* image, const c8* name);
	//! True when an image or texture of that size may be created; otherwise
	//! logs why.
	static bool checkImageSize(const core::dimension2du& size, const c8* what);

	struct SSurface
	{
		ITexture* Surface;
		bool operator<(const SSurface& other) const { return Surface->getName() < other.Surface->getName(); }
	};

	struct SMaterialRenderer
	{
		core::stringc Name;
		IMaterialRenderer* Renderer;
	};

	core::array<SSurface> Textures;
	core::array<IImageLoader*> SurfaceLoader;
	core::array<IImageWriter*> SurfaceWriter;
	core::array<SLight> Lights;
	core::array<SMaterialRenderer> MaterialRenderers;
	std::map<const scene::IMeshBuffer*, SHWBufferLink*> HWBufferMap;

	io::IFileSystem* FileSystem;
	//! Whole-mesh operations; set by the scene library when it is present.
	scene::IMeshManipulator* MeshManipulator = nullptr;

	core::recti ViewPort;
	core::dimension2du ScreenSize;
	core::matrix4 TransformationMatrix;

	CFPSCounter FPSCounter;
	u32 PrimitivesDrawn = 0;
	u32 TextureCreationFlags = 0;

	f32 FogStart = 50.0f;
	f32 FogEnd = 100.0f;
	f32 FogDensity = 0.01f;
	SColor FogColor = SColor(0, 255, 255, 255);
	bool LinearFog = true;
	bool PixelFog = false;
	bool RangeFog = false;

	SExposedVideoData ExposedData;
	bool FeatureEnabled[EVDF_COUNT];
	SColorf AmbientLight = SColorf(0.0f, 0.0f, 0.0f, 0.0f);
	core::matrix4 Transform2D;
	bool Transform2DEnabled = false;
	bool ForcedWireframe = false;
	bool AllowZWriteOnTransparent = false;
	bool ReservedFlag = false;
	core::stringc TextureBaseFolder;

public:
	// Read access to stored state for derived renderers and tests.
	void getFog(SColor& color, bool& linearFog, f32& start, f32& end, f32& density, bool& pixelFog,
		bool& rangeFog) const;
	bool isFeatureEnabled(E_VIDEO_DRIVER_FEATURE feature) const;
	bool get2DTransform(core::matrix4& mat) const
	{
		mat = Transform2D;
		return Transform2DEnabled;
	}
	bool getReservedFlag() const { return ReservedFlag; }
};

//! A new null driver (one reference for the caller).
IVideoDriver* createNullDriver(io::IFileSystem* io, const core::dimension2du& screenSize);
} // namespace orv::video
