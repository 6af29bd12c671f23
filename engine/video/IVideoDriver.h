// The one interface everything that draws goes through. CNullDriver is its
// base implementation (and the null driver itself); renderers derive from it.
//
// Textures returned by the getTexture and addTexture operations belong to the
// driver's texture cache: the caller gets no reference and grabs one if it
// keeps the texture beyond removeTexture. Images, attribute sets and other
// objects the create... operations return are new references for the caller.
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/core/SColor.h"
#include "engine/core/aabbox3d.h"
#include "engine/core/dimension2d.h"
#include "engine/core/matrix4.h"
#include "engine/core/orvArray.h"
#include "engine/core/orvString.h"
#include "engine/core/plane3d.h"
#include "engine/core/position2d.h"
#include "engine/core/rect.h"
#include "engine/core/triangle3d.h"
#include "engine/device/EDriverTypes.h"
#include "engine/io/IAttributes.h"
#include "engine/io/IReadFile.h"
#include "engine/io/IWriteFile.h"
#include "engine/video/EColorFormat.h"
#include "engine/video/EDriverFeatures.h"
#include "engine/video/EPrimitiveTypes.h"
#include "engine/video/IImage.h"
#include "engine/video/IImageLoader.h"
#include "engine/video/IImageWriter.h"
#include "engine/video/ITexture.h"
#include "engine/video/S3DVertex.h"
#include "engine/video/SLight.h"
#include "engine/video/SMaterial.h"

namespace orv
{
namespace scene
{
class IMeshBuffer;
class IMeshManipulator;
} // namespace scene

namespace video
{
class IGPUProgrammingServices;
class IMaterialRenderer;

//! Native handles of the window system a renderer draws with (for OpenGL:
//! display or device context, rendering context and window), for
//! applications that talk to the graphics library themselves.
struct SExposedVideoData
{
	void* DeviceContext = nullptr;
	void* RenderingContext = nullptr;
	void* Window = nullptr;
};

class IVideoDriver : public virtual IReferenceCounted
{
public:
	// Frames.

	//! Starts a frame, optionally clearing the back buffer and depth buffer.
	virtual bool beginScene(bool backBuffer = true, bool zBuffer = true, SColor color = SColor(255, 0, 0, 0),
		const SExposedVideoData& videoData = SExposedVideoData(), core::recti* sourceRect = nullptr) = 0;
	//! Ends and presents the frame.
	virtual bool endScene() = 0;

	// Capabilities.

	virtual bool queryFeature(E_VIDEO_DRIVER_FEATURE feature) const = 0;
	//! Switches a feature off (flag true) or back on (flag false).
	virtual void disableFeature(E_VIDEO_DRIVER_FEATURE feature, bool flag = true) = 0;
	//! Reserved for a later capability; answers false.
	virtual bool checkDriverReset() = 0;

	// Transformations and material.

	virtual void setTransform(E_TRANSFORMATION_STATE state, const core::matrix4& mat) = 0;
	virtual const core::matrix4& getTransform(E_TRANSFORMATION_STATE state) const = 0;
	virtual void setMaterial(const SMaterial& material) = 0;

	// Textures.

	//! The cached texture for the file, or a texture loaded from it.
	virtual ITexture* getTexture(io::IReadFile* file) = 0;
	virtual ITexture* getTexture(const core::stringc& filename) = 0;
	virtual ITexture* getTexture(const c8* filename) = 0;
	//! As getTexture(file) for a file whose image was decoded elsewhere (null
	//! when no loader could read it): the same lookup, naming, caching and log
	//! lines. The texture may keep the image itself, so the caller must not
	//! change it afterwards.
	virtual ITexture* getTextureFromDecodedImage(const c8* fileName, IImage* image) = 0;
	//! Null when the index is out of range.
	virtual ITexture* getTextureByIndex(u32 index) = 0;
	virtual u32 getTextureCount() const = 0;
	//! Sets the name exactly as passed (no lower-casing) and re-sorts the cache.
	virtual void renameTexture(ITexture* texture, const c8* newName) = 0;
	//! A texture made from the image, added to the cache; null on failure.
	virtual ITexture* addTexture(const c8* name, IImage* image) = 0;
	//! An empty texture of the size and format, added to the cache.
	virtual ITexture* addTexture(const core::dimension2du& size, const c8* name,
		ECOLOR_FORMAT format = ECF_A8R8G8B8) = 0;
	virtual ITexture* addRenderTargetTexture(const core::dimension2du& size, const c8* name = "rt") = 0;
	//! Old form of addRenderTargetTexture; the caller gets a reference of its own.
	virtual ITexture* createRenderTargetTexture(const core::dimension2du& size, const c8* name = nullptr) = 0;
	virtual void removeTexture(ITexture* texture) = 0;
	virtual void removeAllTextures() = 0;
	virtual void removeHardwareBuffer(const scene::IMeshBuffer* mb) = 0;
	virtual void removeAllHardwareBuffers() = 0;
	//! Makes the colour of the pixel at the position transparent.
	virtual void makeColorKeyTexture(ITexture* texture, core::position2di colorKeyPixelPos) const = 0;
	//! Makes every pixel of the colour transparent.
	virtual void makeColorKeyTexture(ITexture* texture, SColor color) const = 0;
	//! Turns a height map (red channel) into a normal map in place.
	virtual void makeNormalMapTexture(ITexture* texture, f32 amplitude = 1.0f) const = 0;
	virtual bool setRenderTarget(ITexture* texture, bool clearBackBuffer = true, bool clearZBuffer = true,
		SColor color = SColor(0, 0, 0, 0)) = 0;
	virtual void setViewPort(const core::recti& area) = 0;
	virtual const core::recti& getViewPort() const = 0;

	// 3D drawing.

	virtual void drawVertexPrimitiveList(const void* vertices, u32 vertexCount, const void* indexList,
		u32 primCount, E_VERTEX_TYPE vType = EVT_STANDARD, E_PRIMITIVE_TYPE pType = EPT_TRIANGLES,
		E_INDEX_TYPE iType = EIT_16BIT) = 0;
	virtual void drawIndexedTriangleList(const S3DVertex* vertices, u32 vertexCount, const u16* indexList,
		u32 triangleCount) = 0;
	virtual void drawIndexedTriangleList(const S3DVertex2TCoords* vertices, u32 vertexCount, const u16* indexList,
		u32 triangleCount) = 0;
	virtual void drawIndexedTriangleList(const S3DVertexTangents* vertices, u32 vertexCount, const u16* indexList,
		u32 triangleCount) = 0;
	virtual void drawIndexedTriangleFan(const S3DVertex* vertices, u32 vertexCount, const u16* indexList,
		u32 triangleCount) = 0;
	virtual void drawIndexedTriangleFan(const S3DVertex2TCoords* vertices, u32 vertexCount, const u16* indexList,
		u32 triangleCount) = 0;
	virtual void draw3DLine(const core::vector3df& start, const core::vector3df& end,
		SColor color = SColor(255, 255, 255, 255)) = 0;
	virtual void draw3DTriangle(const core::triangle3df& triangle, SColor color = SColor(255, 255, 255, 255)) = 0;
	virtual void draw3DBox(const core::aabbox3df& box, SColor color = SColor(255, 255, 255, 255)) = 0;

	// 2D drawing.

	//! Part of a texture stretched into a rectangle, with optional corner colours.
	virtual void draw2DImage(const ITexture* texture, const core::recti& destRect, const core::recti& sourceRect,
		const core::recti* clipRect = nullptr, const SColor* const colors = nullptr,
		bool useAlphaChannelOfTexture = false) = 0;
	//! One texture part per index, left to right, each followed by kerningWidth.
	virtual void draw2DImageBatch(const ITexture* texture, const core::position2di& pos,
		const core::array<core::recti>& sourceRects, const core::array<s32>& indices, s32 kerningWidth = 0,
		const core::recti* clipRect = nullptr, SColor color = SColor(255, 255, 255, 255),
		bool useAlphaChannelOfTexture = false) = 0;
	virtual void draw2DImage(const ITexture* texture, const core::position2di& destPos,
		const core::recti& sourceRect, const core::recti* clipRect = nullptr,
		SColor color = SColor(255, 255, 255, 255), bool useAlphaChannelOfTexture = false) = 0;
	//! The whole texture at the position, unclipped, white, without alpha.
	virtual void draw2DImage(const ITexture* texture, const core::position2di& destPos) = 0;
	virtual void draw2DRectangle(const core::recti& pos, SColor colorLeftUp, SColor colorRightUp,
		SColor colorLeftDown, SColor colorRightDown, const core::recti* clip = nullptr) = 0;
	virtual void draw2DRectangle(SColor color, const core::recti& pos, const core::recti* clip = nullptr) = 0;
	virtual void draw2DLine(const core::position2di& start, const core::position2di& end,
		SColor color = SColor(255, 255, 255, 255)) = 0;
	//! count start/end pairs.
	virtual void draw2DLines(const core::position2di* lines, u32 count, SColor color = SColor(255, 255, 255, 255)) = 0;
	virtual void set2DTransform(bool enable, const core::matrix4& mat) = 0;
	virtual void drawPixel(u32 x, u32 y, const SColor& color) = 0;
	//! A regular polygon of vertexCount corners around the centre.
	virtual void draw2DPolygon(core::position2di center, f32 radius, SColor color = SColor(100, 255, 255, 255),
		s32 vertexCount = 10) = 0;
	virtual void drawStencilShadowVolume(const core::vector3df* triangles, s32 count, bool zfail = true) = 0;
	virtual void drawStencilShadow(bool clearStencilBuffer = false,
		SColor leftUpEdge = SColor(255, 0, 0, 0), SColor rightUpEdge = SColor(255, 0, 0, 0),
		SColor leftDownEdge = SColor(255, 0, 0, 0), SColor rightDownEdge = SColor(255, 0, 0, 0)) = 0;
	virtual void drawMeshBuffer(const scene::IMeshBuffer* mb) = 0;

	// State and statistics.

	virtual void setFog(SColor color = SColor(0, 255, 255, 255), bool linearFog = true, f32 start = 50.0f,
		f32 end = 100.0f, f32 density = 0.01f, bool pixelFog = false, bool rangeFog = false) = 0;
	//! Colour format of the frame buffer.
	virtual ECOLOR_FORMAT getColorFormat() const = 0;
	virtual const core::dimension2du& getScreenSize() const = 0;
	virtual const core::dimension2du& getCurrentRenderTargetSize() const = 0;
	virtual s32 getFPS() const = 0;
	//! mode 0: last frame, 1: per second, other: total.
	virtual u32 getPrimitiveCountDrawn(u32 mode = 0) const = 0;
	virtual void deleteAllDynamicLights() = 0;
	virtual void addDynamicLight(const SLight& light) = 0;
	virtual u32 getMaximalDynamicLightAmount() const = 0;
	virtual u32 getDynamicLightCount() const = 0;
	//! Null when the index is out of range.
	virtual const SLight* getDynamicLight(u32 index) const = 0;
	virtual const c16* getName() const = 0;

	// Image loaders and writers.

	//! Appends a loader (a reference is taken); it is tried after the built-in ones.
	virtual void addExternalImageLoader(IImageLoader* loader) = 0;
	virtual u32 getImageLoaderCount() const = 0;
	virtual IImageLoader* getImageLoader(u32 index) = 0;
	virtual void addExternalImageWriter(IImageWriter* writer) = 0;
	virtual u32 getMaximalPrimitiveCount() const = 0;
	virtual void setTextureCreationFlag(E_TEXTURE_CREATION_FLAG flag, bool enabled = true) = 0;
	virtual bool getTextureCreationFlag(E_TEXTURE_CREATION_FLAG flag) const = 0;

	// Images.

	virtual IImage* createImageFromFile(io::IReadFile* file) = 0;
	virtual IImage* createImageFromFile(const c8* filename) = 0;
	virtual bool writeImageToFile(IImage* image, io::IWriteFile* file, u32 param = 0) = 0;
	virtual bool writeImageToFile(IImage* image, const c8* filename, u32 param = 0) = 0;
	//! An image over the data (see CImage for the memory flags).
	virtual IImage* createImageFromData(ECOLOR_FORMAT format, const core::dimension2du& size, void* data,
		bool ownForeignMemory = false, bool deleteMemory = true) = 0;
	virtual IImage* createImage(IImage* imageToCopy, const core::position2di& pos,
		const core::dimension2du& size) = 0;
	virtual IImage* createImage(ECOLOR_FORMAT format, IImage* imageToCopy) = 0;
	virtual IImage* createImage(ECOLOR_FORMAT format, const core::dimension2du& size) = 0;

	virtual void OnResize(const core::dimension2du& size) = 0;

	// Material renderers.

	//! Registers a renderer; returns its material type value or -1.
	virtual s32 addMaterialRenderer(IMaterialRenderer* renderer, const c8* name = nullptr) = 0;
	virtual IMaterialRenderer* getMaterialRenderer(u32 index) = 0;
	virtual u32 getMaterialRendererCount() const = 0;
	virtual const c8* getMaterialRendererName(u32 index) const = 0;
	//! Only renderers added at run time (index 24 and up) can be renamed.
	virtual void setMaterialRendererName(s32 index, const c8* name) = 0;

	// Materials as attributes.

	virtual io::IAttributes* createAttributesFromMaterial(const SMaterial& material) = 0;
	virtual void fillMaterialStructureFromAttributes(SMaterial& outMaterial, io::IAttributes* attributes) = 0;

	virtual const SExposedVideoData& getExposedVideoData() = 0;
	virtual EDRIVER_TYPE getDriverType() const = 0;
	//! Null when the driver has no shader support.
	virtual IGPUProgrammingServices* getGPUProgrammingServices() = 0;
	virtual scene::IMeshManipulator* getMeshManipulator() = 0;
	virtual void clearZBuffer() = 0;
	//! The frame buffer's contents as a new image; null when unsupported.
	virtual IImage* createScreenShot() = 0;
	//! The cached texture of that name (compared lower-cased), or null.
	virtual ITexture* findTexture(const c8* filename) = 0;
	virtual bool setClipPlane(u32 index, const core::plane3df& plane, bool enable = false) = 0;
	virtual void enableClipPlane(u32 index, bool enable) = 0;
	virtual core::stringc getVendorInfo() = 0;
	virtual void setAmbientLight(const SColorf& color) = 0;
	virtual const SColorf& getAmbientLight() const = 0;
	virtual void setAllowZWriteOnTransparent(bool flag) = 0;
	virtual bool getAllowZWriteOnTransparent() const = 0;
	//! Reserved flag; stored only.
	virtual void setReservedFlag(bool flag) = 0;
	//! Texture attributes store texture names relative to this folder.
	virtual void setTextureBaseFolder(const core::stringc& folder) = 0;
	virtual const core::stringc& getTextureBaseFolder() const = 0;
	virtual void setForcedWireframe(bool flag) = 0;
	virtual bool getForcedWireframe() const = 0;

	//! A texture of this driver's kind made from a copy of the image; the
	//! caller gets the only reference. Not added to the cache.
	virtual ITexture* createDeviceDependentTexture(IImage* surface, const c8* name) = 0;
};
} // namespace video
} // namespace orv
