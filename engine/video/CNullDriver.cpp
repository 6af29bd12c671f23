/*
 * Provides a video driver that draws nothing but keeps the bookkeeping that callers rely on.
 * Textures live in a name-sorted, reference-counted cache: getTexture resolves the path, checks
 * the cache, decodes the file through the image loaders, wraps the image in a CSoftwareTexture and
 * adds it. Draw calls only add to PrimitivesDrawn, which endScene hands to the frame counter
 * before aging the hardware buffer links. Material types are indices into MaterialRenderers, and
 * their names link them to attribute bags. Shader, render target and clip plane calls report
 * failure.
 */
#include "engine/video/CNullDriver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/ILogger.h"
#include "engine/io/CAttributes.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/video/CImage.h"
#include "engine/video/CImageLoaderUtil.h"
#include "engine/video/CSoftwareTexture.h"
#include "engine/video/CTextureAttributeResolver.h"
#include "engine/video/ImageLoaderSelection.h"

namespace orv::video
{
namespace
{
//! The renderer every built-in material type gets on the null driver.
class CDummyMaterialRenderer : public IMaterialRenderer
{
};

//! Attribute names carrying the layer number 1 to 4.
core::stringc layerName(const c8* base, u32 layer)
{
	// The layer index counts from zero, so layer 0 gives "Texture1".
	return core::stringc(base) + std::to_string(layer + 1);
}

//! Reads a whole file into a text; false when it cannot be read.
bool readProgram(io::IReadFile* file, core::stringc& out)
{
	// A negative size means the file cannot report its length, and that counts as a failure.
	const s32 size = file->getSize();
	if (size < 0)
		return false;
	out.assign(static_cast<size_t>(size), '\0');
	// Reads from the start of the file whatever its current position is.
	file->seek(0);
	// An empty file succeeds with an empty text, which avoids indexing into a zero-length string;
	// otherwise the whole size must arrive in one read.
	return size == 0 || file->read(&out[0], size) == size;
}
} // namespace

// Construction.

CNullDriver::CNullDriver(io::IFileSystem* io, const core::dimension2du& screenSize)
	: FileSystem(io), ViewPort(0, 0, 0, 0), ScreenSize(screenSize)
{
	setDebugName("CNullDriver");
	installTextureAttributeResolver();

	// The driver keeps its own reference to the file system and releases it in the destructor.
	if (FileSystem)
		FileSystem->grab();

	// Starts the frame counter at the current time so the first frame is measured from
	// construction.
	FPSCounter = CFPSCounter(getRealTime());
	ViewPort = core::recti(core::position2di(0, 0), core::dimension2di(screenSize));

	// ETCF_ALWAYS_32_BIT belongs to the exclusive group, so setting it clears the other group
	// members; mip maps are then added on top.
	setTextureCreationFlag(ETCF_ALWAYS_32_BIT, true);
	setTextureCreationFlag(ETCF_CREATE_MIP_MAPS, true);

	// Every feature starts enabled; disableFeature changes only this table, and queryFeature still
	// answers false here.
	for (bool& enabled : FeatureEnabled)
		enabled = true;

	createDefaultImageLoaders(SurfaceLoader);
	createDefaultImageWriters(SurfaceWriter);

	// Every built-in material type value is valid on every driver.
	for (u32 i = 0; i < EMT_BUILT_IN_COUNT; ++i)
	{
		// One renderer is added per built-in type, in order, so index i is built-in type i and
		// takes the built-in name for that position.
		IMaterialRenderer* renderer = new CDummyMaterialRenderer();
		addMaterialRenderer(renderer);
		// addMaterialRenderer grabbed the renderer, so after this drop the list holds the only
		// reference.
		renderer->drop();
	}
}

CNullDriver::~CNullDriver()
{
	if (FileSystem)
		FileSystem->drop();
	FileSystem = nullptr;

	removeAllTextures();

	// Loaders and writers were grabbed when added, including external ones, so each is dropped
	// exactly once here.
	for (IImageLoader* loader : SurfaceLoader)
		loader->drop();
	for (IImageWriter* writer : SurfaceWriter)
		writer->drop();
	// Releases the reference taken by addMaterialRenderer for every entry, built-in or added
	// later.
	for (SMaterialRenderer& renderer : MaterialRenderers)
		renderer.Renderer->drop();
	MaterialRenderers.clear();

	// Links are deleted directly: a derived renderer is already gone here.
	for (auto& entry : HWBufferMap)
		delete entry.second;
	HWBufferMap.clear();
}

IVideoDriver* createNullDriver(io::IFileSystem* io, const core::dimension2du& screenSize)
{
	return new CNullDriver(io, screenSize);
}

u32 CNullDriver::getRealTime() const
{
	using namespace std::chrono;
	// Milliseconds of the steady clock truncated to 32 bits, so the value wraps after about 49.7
	// days.
	return static_cast<u32>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Frames.

bool CNullDriver::beginScene(bool backBuffer, bool zBuffer, SColor color, const SExposedVideoData& videoData,
	core::recti* sourceRect)
{
	(void)backBuffer;
	(void)zBuffer;
	(void)color;
	(void)videoData;
	(void)sourceRect;
	// The primitive count covers one frame, from beginScene to endScene.
	PrimitivesDrawn = 0;
	return true;
}

bool CNullDriver::endScene()
{
	// The frame's primitive count goes to the counter together with the time of the frame's end.
	FPSCounter.registerFrame(getRealTime(), PrimitivesDrawn);
	// Hardware buffer links age once per frame, here.
	updateAllHardwareBuffers();
	return true;
}

u32 CNullDriver::getPrimitiveCountDrawn(u32 mode) const
{
	// Mode 0 gives the last frame, 1 the average, and any other value the running total.
	switch (mode)
	{
	case 0:
		return FPSCounter.getPrimitive();
	case 1:
		return FPSCounter.getPrimitiveAverage();
	default:
		return FPSCounter.getPrimitiveTotal();
	}
}

// Capabilities.

bool CNullDriver::queryFeature(E_VIDEO_DRIVER_FEATURE feature) const
{
	(void)feature;
	// Always false here, whatever FeatureEnabled holds.
	return false;
}

void CNullDriver::disableFeature(E_VIDEO_DRIVER_FEATURE feature, bool flag)
{
	// flag true disables the feature; values outside 0 to EVDF_COUNT - 1 are ignored.
	if (feature >= 0 && feature < EVDF_COUNT)
		FeatureEnabled[feature] = !flag;
}

bool CNullDriver::isFeatureEnabled(E_VIDEO_DRIVER_FEATURE feature) const
{
	return feature >= 0 && feature < EVDF_COUNT && FeatureEnabled[feature];
}

// Transformations and material.

void CNullDriver::setTransform(E_TRANSFORMATION_STATE state, const core::matrix4& mat)
{
	(void)state;
	(void)mat;
}

const core::matrix4& CNullDriver::getTransform(E_TRANSFORMATION_STATE state) const
{
	(void)state;
	// The same matrix is returned for every state, since setTransform stores nothing.
	return TransformationMatrix;
}

void CNullDriver::setMaterial(const SMaterial& material)
{
	(void)material;
}

// The texture cache.

ITexture* CNullDriver::findTexture(const c8* filename)
{
	// A null name is treated as empty, and the lower-cased key is compared exactly with each
	// stored name.
	const core::stringc key = core::toLowerAscii(filename ? filename : "");
	// addTexture and renameTexture can leave the array out of order, so it is sorted before the
	// binary search.
	Textures.sort();
	// The first of equal names wins: the sort is stable and lower_bound finds
	// the first match.
	auto it = std::lower_bound(Textures.begin(), Textures.end(), key,
		[](const SSurface& s, const core::stringc& k) { return s.Surface->getName() < k; });
	if (it == Textures.end() || it->Surface->getName() != key)
		return nullptr;
	return it->Surface;
}

void CNullDriver::addTexture(ITexture* texture)
{
	if (!texture)
		return;
	// The cache takes its own reference, and nothing checks for a texture added twice.
	texture->grab();
	Textures.push_back(SSurface{texture});
}

ITexture* CNullDriver::getTextureByIndex(u32 index)
{
	// Indices follow the array's current order, which the sort in findTexture can change.
	return index < Textures.size() ? Textures[index].Surface : nullptr;
}

u32 CNullDriver::getTextureCount() const
{
	return Textures.size();
}

void CNullDriver::renameTexture(ITexture* texture, const c8* newName)
{
	if (!texture)
		return;
	texture->setName(newName ? newName : "");
	// The name changed in place, so the array is marked unsorted to force a real re-sort.
	Textures.set_sorted(false);
	Textures.sort();
}

void CNullDriver::removeTexture(ITexture* texture)
{
	if (!texture)
		return;
	for (u32 i = 0; i < Textures.size(); ++i)
	{
		if (Textures[i].Surface == texture)
		{
			// Erasing keeps the order, so the sorted flag stays valid.
			Textures.erase(i);
			// Drops the reference the cache took in addTexture.
			texture->drop();
			return;
		}
	}
}

void CNullDriver::removeAllTextures()
{
	setMaterial(SMaterial());
	// Each cache reference is dropped once; a texture grabbed elsewhere outlives the cache.
	for (SSurface& surface : Textures)
		surface.Surface->drop();
	Textures.clear();
}

// Texture loading.

ITexture* CNullDriver::getTexture(const core::stringc& filename)
{
	return getTexture(filename.c_str());
}

ITexture* CNullDriver::getTexture(const c8* filename)
{
	// Null and empty names are refused before any path work.
	if (!filename || !*filename)
		return nullptr;

	// The absolute path is tried first, then the name as given, both for the cache lookup and for
	// opening.
	const core::stringc absolute = FileSystem ? FileSystem->getAbsolutePath(filename) : core::stringc(filename);
	if (ITexture* texture = findTexture(absolute.c_str()))
		return texture;
	if (ITexture* texture = findTexture(filename))
		return texture;

	io::IReadFile* file = FileSystem ? FileSystem->createAndOpenFile(absolute.c_str()) : nullptr;
	if (!file)
		file = FileSystem ? FileSystem->createAndOpenFile(filename) : io::createReadFile(filename);
	if (!file)
	{
		os::Printer::log("Could not open file of texture", filename, ELL_WARNING);
		return nullptr;
	}

	// The new texture carries the reference from its creation, which addTexture below complements
	// with the cache's own.
	ITexture* texture = loadTextureFromFile(file);
	file->drop();
	if (!texture)
	{
		os::Printer::log("Could not load texture", filename, ELL_ERROR);
		return nullptr;
	}
	addTexture(texture);
	texture->drop(); // the cache holds the only reference
	return texture;
}

ITexture* CNullDriver::getTexture(io::IReadFile* file)
{
	if (!file)
		return nullptr;
	// A cached name returns at once, without decoding the file.
	if (ITexture* texture = findTexture(file->getFileName()))
		return texture;
	IImage* image = createImageFromFile(file);
	// A null image reaches createLoadedTexture, which returns null, so the failure is logged as
	// "Could not load texture".
	ITexture* texture = getTextureFromDecodedImage(file->getFileName(), image);
	if (image)
		image->drop();
	return texture;
}

ITexture* CNullDriver::getTextureFromDecodedImage(const c8* fileName, IImage* image)
{
	if (!fileName)
		return nullptr;
	// If the name is already cached, the cached texture is returned and the given image is not
	// used.
	if (ITexture* texture = findTexture(fileName))
		return texture;
	ITexture* texture = createLoadedTexture(image, fileName);
	if (!texture)
	{
		os::Printer::log("Could not load texture", fileName, ELL_WARNING);
		return nullptr;
	}
	addTexture(texture);
	texture->drop();
	return texture;
}

ITexture* CNullDriver::loadTextureFromFile(io::IReadFile* file, const c8* hashName)
{
	IImage* image = createImageFromFile(file);
	if (!image)
		return nullptr;
	// hashName, when given, replaces the file name as the texture's name and cache key.
	ITexture* texture = createLoadedTexture(image, hashName ? hashName : file->getFileName());
	image->drop();
	return texture;
}

ITexture* CNullDriver::createLoadedTexture(IImage* image, const c8* name)
{
	// A null image gives null without a log line; only success is logged.
	ITexture* texture = image ? createTextureFromDecodedImage(image, name) : nullptr;
	if (texture)
		os::Printer::log("Loaded texture", name, ELL_INFORMATION);
	return texture;
}

ITexture* CNullDriver::createDeviceDependentTexture(IImage* surface, const c8* name)
{
	if (!surface)
		return nullptr;
	return new CSoftwareTexture(surface, name);
}

ITexture* CNullDriver::createTextureFromDecodedImage(IImage* image, const c8* name)
{
	if (!image)
		return nullptr;
	// Differs from createDeviceDependentTexture only in the third constructor argument.
	return new CSoftwareTexture(image, name, true);
}

bool CNullDriver::checkImageSize(const core::dimension2du& size, const c8* what)
{
	// Same limits as imageutil::checkImageSize: 0 x 10 fails, and so does 40000 x 1.
	if (size.Width == 0 || size.Height == 0 || size.Width > imageutil::MAX_IMAGE_SIDE ||
		size.Height > imageutil::MAX_IMAGE_SIDE ||
		static_cast<u64>(size.Width) * size.Height > imageutil::MAX_IMAGE_PIXELS)
	{
		const core::stringc dims = std::to_string(size.Width) + " x " + std::to_string(size.Height);
		// The message is the given prefix plus ": size out of range", with the dimensions as the
		// hint.
		os::Printer::log((core::stringc(what) + ": size out of range").c_str(), dims.c_str(), ELL_ERROR);
		return false;
	}
	return true;
}

ITexture* CNullDriver::addTexture(const c8* name, IImage* image)
{
	// Unlike the sized overload, this path applies no size check to the image.
	if (!name || !image)
		return nullptr;
	ITexture* texture = createDeviceDependentTexture(image, name);
	if (!texture)
		return nullptr;
	addTexture(texture);
	texture->drop();
	return texture;
}

ITexture* CNullDriver::addTexture(const core::dimension2du& size, const c8* name, ECOLOR_FORMAT format)
{
	if (!name)
		return nullptr;
	// The colour format is checked before the size, so an unknown format is reported even for a
	// bad size.
	if (!isValidColorFormat(format))
	{
		os::Printer::log("Could not create texture: unknown colour format", name, ELL_ERROR);
		return nullptr;
	}
	if (!checkImageSize(size, "Could not create texture"))
		return nullptr;

	IImage* image = new CImage(format, size);
	// An image that reports no pixel data is rejected before a texture is made from it.
	if (image->getImageDataSizeInPixels() == 0)
	{
		image->drop();
		return nullptr;
	}
	ITexture* texture = createDeviceDependentTexture(image, name);
	image->drop();
	if (!texture)
		return nullptr;
	addTexture(texture);
	texture->drop();
	return texture;
}

ITexture* CNullDriver::addRenderTargetTexture(const core::dimension2du& size, const c8* name)
{
	(void)size;
	(void)name;
	return nullptr;
}

ITexture* CNullDriver::createRenderTargetTexture(const core::dimension2du& size, const c8* name)
{
	os::Printer::log("createRenderTargetTexture is deprecated, use addRenderTargetTexture instead",
		ELL_INFORMATION);
	// A null name becomes "rt". The extra grab gives the caller a reference of its own to drop,
	// although addRenderTargetTexture returns null in this class.
	ITexture* texture = addRenderTargetTexture(size, name ? name : "rt");
	if (texture)
		texture->grab();
	return texture;
}

bool CNullDriver::setRenderTarget(ITexture* texture, bool clearBackBuffer, bool clearZBuffer, SColor color)
{
	(void)texture;
	(void)clearBackBuffer;
	(void)clearZBuffer;
	(void)color;
	return false;
}

// Colour keys and normal maps.

namespace
{
//! Makes every pixel equal to the key transparent black and every other
//! pixel opaque. key is in the texture's format with its alpha set.
void applyColorKey(ITexture* texture, u8* pixels, u32 key)
{
	const core::dimension2du size = texture->getSize();
	const u32 pitch = texture->getPitch();
	if (texture->getColorFormat() == ECF_A1R5G5B5)
	{
		// Bit 15 is the alpha bit; forcing it on in both the key and each pixel makes the match
		// ignore alpha.
		const u16 key16 = static_cast<u16>(key | 0x8000u);
		for (u32 y = 0; y < size.Height; ++y)
		{
			u16* row = reinterpret_cast<u16*>(pixels + static_cast<size_t>(y) * pitch);
			for (u32 x = 0; x < size.Width; ++x)
			{
				const u16 p = static_cast<u16>(row[x] | 0x8000u);
				// A match becomes 0 (transparent black); every other pixel keeps its colour with
				// alpha set.
				row[x] = p == key16 ? 0 : p;
			}
		}
	}
	else
	{
		// Example: key 0x00FF00FF and pixel 0x80FF00FF both become 0xFFFF00FF, so that pixel turns
		// 0.
		const u32 key32 = key | 0xFF000000u;
		for (u32 y = 0; y < size.Height; ++y)
		{
			// Rows are stepped by the texture's pitch, which can exceed width times the pixel
			// size.
			u32* row = reinterpret_cast<u32*>(pixels + static_cast<size_t>(y) * pitch);
			for (u32 x = 0; x < size.Width; ++x)
			{
				const u32 p = row[x] | 0xFF000000u;
				row[x] = p == key32 ? 0 : p;
			}
		}
	}
}

bool colorKeyFormatSupported(const ITexture* texture)
{
	const ECOLOR_FORMAT format = texture->getColorFormat();
	if (format != ECF_A1R5G5B5 && format != ECF_A8R8G8B8)
	{
		os::Printer::log("Error: Unsupported texture color format for making color key channel.", ELL_ERROR);
		return false;
	}
	return true;
}
} // namespace

void CNullDriver::makeColorKeyTexture(ITexture* texture, SColor color) const
{
	if (!texture || !colorKeyFormatSupported(texture))
		return;
	u8* pixels = static_cast<u8*>(texture->lock());
	if (!pixels)
	{
		os::Printer::log("Could not lock texture for making color key channel.", ELL_ERROR);
		return;
	}
	// The 32-bit colour is converted down for A1R5G5B5 so the key is in the texture's own format.
	const u32 key = texture->getColorFormat() == ECF_A1R5G5B5 ? A8R8G8B8toA1R5G5B5(color.color) : color.color;
	applyColorKey(texture, pixels, key);
	texture->unlock();
}

void CNullDriver::makeColorKeyTexture(ITexture* texture, core::position2di colorKeyPixelPos) const
{
	if (!texture || !colorKeyFormatSupported(texture))
		return;
	const core::dimension2du size = texture->getSize();
	// Negative coordinates are checked before the unsigned casts, so -1 cannot wrap to a huge
	// value.
	if (colorKeyPixelPos.X < 0 || colorKeyPixelPos.Y < 0 || static_cast<u32>(colorKeyPixelPos.X) >= size.Width ||
		static_cast<u32>(colorKeyPixelPos.Y) >= size.Height)
	{
		os::Printer::log("Could not make color key: the key pixel lies outside the texture.", texture->getName().c_str(),
			ELL_ERROR);
		return;
	}
	u8* pixels = static_cast<u8*>(texture->lock());
	if (!pixels)
	{
		os::Printer::log("Could not lock texture for making color key channel.", ELL_ERROR);
		return;
	}
	// The key is read from the locked pixels themselves; its alpha does not matter, because
	// applyColorKey forces alpha on.
	const u8* at = pixels + static_cast<size_t>(colorKeyPixelPos.Y) * texture->getPitch();
	u32 key;
	if (texture->getColorFormat() == ECF_A1R5G5B5)
		key = reinterpret_cast<const u16*>(at)[colorKeyPixelPos.X];
	else
		key = reinterpret_cast<const u32*>(at)[colorKeyPixelPos.X];
	applyColorKey(texture, pixels, key);
	texture->unlock();
}

void CNullDriver::makeNormalMapTexture(ITexture* texture, f32 amplitude) const
{
	if (!texture)
		return;
	const ECOLOR_FORMAT format = texture->getColorFormat();
	if (format != ECF_A1R5G5B5 && format != ECF_A8R8G8B8)
	{
		os::Printer::log("Error: Unsupported texture color format for making normal map.", ELL_ERROR);
		return;
	}
	const core::dimension2du size = texture->getSize();
	if (size.Width == 0 || size.Height == 0)
		return;
	u8* pixels = static_cast<u8*>(texture->lock());
	if (!pixels)
	{
		os::Printer::log("Could not lock texture for making normal map.", ELL_ERROR);
		return;
	}

	const u32 width = size.Width;
	const u32 height = size.Height;
	const u32 pitch = texture->getPitch();
	const bool is32 = format == ECF_A8R8G8B8;

	// Heights from a copy of the pixels, so results do not feed back in.
	std::vector<s32> heights(static_cast<size_t>(width) * height);
	for (u32 y = 0; y < height; ++y)
	{
		const u8* row = pixels + static_cast<size_t>(y) * pitch;
		for (u32 x = 0; x < width; ++x)
		{
			s32 h;
			if (is32)
			{
				// The height is the red channel, bits 16 to 23 of an A8R8G8B8 word.
				h = static_cast<s32>((reinterpret_cast<const u32*>(row)[x] >> 16) & 0xFF);
			}
			else
			{
				const u16 c = reinterpret_cast<const u16*>(row)[x];
				// The three 5-bit channels sum to 0..93, and * 8 / 3 scales that to 0..248, so all
				// 31s give 248.
				h = static_cast<s32>((((c >> 10) & 0x1F) + ((c >> 5) & 0x1F) + (c & 0x1F)) * 8 / 3);
			}
			heights[static_cast<size_t>(y) * width + x] = h;
		}
	}
	// Coordinates outside the image wrap to the opposite edge.
	auto heightAt = [&](s32 x, s32 y) {
		const s32 w = static_cast<s32>(width);
		const s32 h = static_cast<s32>(height);
		// Example: x = -1 with width 64 gives ((-1 % 64) + 64) % 64 = 63.
		x = ((x % w) + w) % w;
		y = ((y % h) + h) % h;
		return static_cast<f32>(heights[static_cast<size_t>(y) * width + static_cast<size_t>(x)]);
	};

	// Heights run 0..255, so the largest height is lifted to amplitude.
	const f32 a = amplitude / 255.0f;
	// Aspect factors: a 256 x 128 texture gives hh = 2 and vh = 0.5, stretching x and shrinking z.
	const f32 hh = static_cast<f32>(width) / static_cast<f32>(height);
	const f32 vh = static_cast<f32>(height) / static_cast<f32>(width);

	for (s32 y = 0; y < static_cast<s32>(height); ++y)
	{
		u8* row = pixels + static_cast<size_t>(y) * pitch;
		for (s32 x = 0; x < static_cast<s32>(width); ++x)
		{
			const f32 fx = static_cast<f32>(x);
			const f32 fy = static_cast<f32>(y);
			const core::vector3df left((fx - 1.0f) * hh, heightAt(x - 1, y) * a, fy * vh);
			const core::vector3df right((fx + 1.0f) * hh, heightAt(x + 1, y) * a, fy * vh);
			const core::vector3df below(fx * hh, heightAt(x, y + 1) * a, (fy + 1.0f) * vh);
			const core::vector3df above(fx * hh, heightAt(x, y - 1) * a, (fy - 1.0f) * vh);

			// The cross product of the vertical and the horizontal neighbour differences gives the
			// surface normal at the pixel.
			core::vector3df n = (below - above).crossProduct(left - right);
			n.normalize();
			// Maps each component from -1..1 to 0..255, so 0 becomes 127.5 and is truncated to
			// 127.
			n *= 0.5f;
			n += core::vector3df(0.5f, 0.5f, 0.5f);
			n *= 255.0f;

			const u32 r = static_cast<u32>(n.X);
			// The height axis Y goes to blue and Z to green.
			const u32 g = static_cast<u32>(n.Z);
			const u32 b = static_cast<u32>(n.Y);
			if (is32)
			{
				// The alpha keeps the pixel's height value.
				const u32 alpha = static_cast<u32>(heightAt(x, y));
				reinterpret_cast<u32*>(row)[x] = SColor(alpha, r, g, b).color;
			}
			else
			{
				// Each channel is cut to 5 bits by dividing by 8 (255 gives 31), with the alpha
				// bit set.
				reinterpret_cast<u16*>(row)[x] =
					static_cast<u16>(0x8000u | ((r / 8) << 10) | ((g / 8) << 5) | (b / 8));
			}
		}
	}

	texture->unlock();
	// Mip levels are rebuilt from the rewritten top level.
	texture->regenerateMipMapLevels();
}

// Viewport and screen size.

void CNullDriver::setViewPort(const core::recti& area)
{
	(void)area;
}

const core::recti& CNullDriver::getViewPort() const
{
	return ViewPort;
}

void CNullDriver::OnResize(const core::dimension2du& size)
{
	// The viewport follows the resize only if it covered the whole old screen; a custom viewport
	// is kept as it is.
	if (ViewPort.getWidth() == static_cast<s32>(ScreenSize.Width) &&
		ViewPort.getHeight() == static_cast<s32>(ScreenSize.Height))
		ViewPort = core::recti(core::position2di(0, 0), core::dimension2di(size));
	ScreenSize = size;
}

// 3D drawing.

void CNullDriver::drawVertexPrimitiveList(const void* vertices, u32 vertexCount, const void* indexList,
	u32 primCount, E_VERTEX_TYPE vType, E_PRIMITIVE_TYPE pType, E_INDEX_TYPE iType)
{
	(void)vertices;
	(void)vertexCount;
	(void)indexList;
	(void)vType;
	(void)pType;
	(void)iType;
	// Only the primitive count is recorded; nothing is drawn.
	PrimitivesDrawn += primCount;
}

void CNullDriver::drawIndexedTriangleList(const S3DVertex* vertices, u32 vertexCount, const u16* indexList,
	u32 triangleCount)
{
	drawVertexPrimitiveList(vertices, vertexCount, indexList, triangleCount, EVT_STANDARD, EPT_TRIANGLES, EIT_16BIT);
}

void CNullDriver::drawIndexedTriangleList(const S3DVertex2TCoords* vertices, u32 vertexCount, const u16* indexList,
	u32 triangleCount)
{
	drawVertexPrimitiveList(vertices, vertexCount, indexList, triangleCount, EVT_2TCOORDS, EPT_TRIANGLES, EIT_16BIT);
}

void CNullDriver::drawIndexedTriangleList(const S3DVertexTangents* vertices, u32 vertexCount, const u16* indexList,
	u32 triangleCount)
{
	drawVertexPrimitiveList(vertices, vertexCount, indexList, triangleCount, EVT_TANGENTS, EPT_TRIANGLES, EIT_16BIT);
}

void CNullDriver::drawIndexedTriangleFan(const S3DVertex* vertices, u32 vertexCount, const u16* indexList,
	u32 triangleCount)
{
	drawVertexPrimitiveList(vertices, vertexCount, indexList, triangleCount, EVT_STANDARD, EPT_TRIANGLE_FAN,
		EIT_16BIT);
}

void CNullDriver::drawIndexedTriangleFan(const S3DVertex2TCoords* vertices, u32 vertexCount, const u16* indexList,
	u32 triangleCount)
{
	drawVertexPrimitiveList(vertices, vertexCount, indexList, triangleCount, EVT_2TCOORDS, EPT_TRIANGLE_FAN,
		EIT_16BIT);
}

void CNullDriver::draw3DLine(const core::vector3df& start, const core::vector3df& end, SColor color)
{
	(void)start;
	(void)end;
	(void)color;
}

void CNullDriver::draw3DTriangle(const core::triangle3df& triangle, SColor color)
{
	// A triangle is drawn as its three edges.
	draw3DLine(triangle.pointA, triangle.pointB, color);
	draw3DLine(triangle.pointB, triangle.pointC, color);
	draw3DLine(triangle.pointC, triangle.pointA, color);
}

void CNullDriver::draw3DBox(const core::aabbox3df& box, SColor color)
{
	core::vector3df edges[8];
	// Twelve lines join the eight corners that getEdges fills, one line per box edge.
	box.getEdges(edges);
	draw3DLine(edges[5], edges[1], color);
	draw3DLine(edges[1], edges[3], color);
	draw3DLine(edges[3], edges[7], color);
	draw3DLine(edges[7], edges[5], color);
	draw3DLine(edges[0], edges[2], color);
	draw3DLine(edges[2], edges[6], color);
	draw3DLine(edges[6], edges[4], color);
	draw3DLine(edges[4], edges[0], color);
	draw3DLine(edges[1], edges[0], color);
	draw3DLine(edges[3], edges[2], color);
	draw3DLine(edges[7], edges[6], color);
	draw3DLine(edges[5], edges[4], color);
}

void CNullDriver::drawMeshBuffer(const scene::IMeshBuffer* mb)
{
	if (!mb)
		return;
	// A mesh buffer with an existing link, or one worth creating, goes through the hardware path
	// instead of the plain draw.
	if (SHWBufferLink* link = getBufferLink(mb))
	{
		drawHardwareBuffer(link);
		return;
	}
	// Indices are taken as triangles, so 36 indices count as 12 primitives.
	drawVertexPrimitiveList(mb->getVertices(), mb->getVertexCount(), mb->getIndices(), mb->getIndexCount() / 3,
		mb->getVertexType(), EPT_TRIANGLES, mb->getIndexType());
}

void CNullDriver::drawStencilShadowVolume(const core::vector3df* triangles, s32 count, bool zfail)
{
	(void)triangles;
	(void)count;
	(void)zfail;
}

void CNullDriver::drawStencilShadow(bool clearStencilBuffer, SColor leftUpEdge, SColor rightUpEdge,
	SColor leftDownEdge, SColor rightDownEdge)
{
	(void)clearStencilBuffer;
	(void)leftUpEdge;
	(void)rightUpEdge;
	(void)leftDownEdge;
	(void)rightDownEdge;
}

// 2D drawing.

void CNullDriver::draw2DImage(const ITexture* texture, const core::recti& destRect, const core::recti& sourceRect,
	const core::recti* clipRect, const SColor* const colors, bool useAlphaChannelOfTexture)
{
	(void)texture;
	(void)destRect;
	(void)sourceRect;
	(void)clipRect;
	(void)colors;
	(void)useAlphaChannelOfTexture;
}

void CNullDriver::draw2DImageBatch(const ITexture* texture, const core::position2di& pos,
	const core::array<core::recti>& sourceRects, const core::array<s32>& indices, s32 kerningWidth,
	const core::recti* clipRect, SColor color, bool useAlphaChannelOfTexture)
{
	core::position2di target(pos);
	for (u32 i = 0; i < indices.size(); ++i)
	{
		const s32 index = indices[i];
		// An index outside the rectangle list ends the batch instead of
		// reading past it.
		if (index < 0 || static_cast<u32>(index) >= sourceRects.size())
			break;
		draw2DImage(texture, target, sourceRects[static_cast<u32>(index)], clipRect, color,
			useAlphaChannelOfTexture);
		// The pen moves by the rectangle's width plus the kerning: width 10 with kerning 2
		// advances 12.
		target.X += sourceRects[static_cast<u32>(index)].getWidth() + kerningWidth;
	}
}

void CNullDriver::draw2DImage(const ITexture* texture, const core::position2di& destPos,
	const core::recti& sourceRect, const core::recti* clipRect, SColor color, bool useAlphaChannelOfTexture)
{
	(void)texture;
	(void)destPos;
	(void)sourceRect;
	(void)clipRect;
	(void)color;
	(void)useAlphaChannelOfTexture;
}

void CNullDriver::draw2DImage(const ITexture* texture, const core::position2di& destPos)
{
	if (!texture)
		return;
	// Draws the whole texture at its original size, in opaque white, without the alpha channel.
	draw2DImage(texture, destPos,
		core::recti(core::position2di(0, 0), core::dimension2di(texture->getOriginalSize())), nullptr,
		SColor(255, 255, 255, 255), false);
}

void CNullDriver::draw2DRectangle(const core::recti& pos, SColor colorLeftUp, SColor colorRightUp,
	SColor colorLeftDown, SColor colorRightDown, const core::recti* clip)
{
	(void)pos;
	(void)colorLeftUp;
	(void)colorRightUp;
	(void)colorLeftDown;
	(void)colorRightDown;
	(void)clip;
}

void CNullDriver::draw2DRectangle(SColor color, const core::recti& pos, const core::recti* clip)
{
	// The single colour is used for all four corners.
	draw2DRectangle(pos, color, color, color, color, clip);
}

void CNullDriver::draw2DLine(const core::position2di& start, const core::position2di& end, SColor color)
{
	(void)start;
	(void)end;
	(void)color;
}

void CNullDriver::draw2DLines(const core::position2di* lines, u32 count, SColor color)
{
	if (!lines)
		return;
	// count is the number of lines, so 2 * count positions are read in start and end pairs.
	for (u32 i = 0; i < count; ++i)
		draw2DLine(lines[2 * i], lines[2 * i + 1], color);
}

void CNullDriver::set2DTransform(bool enable, const core::matrix4& mat)
{
	// Only stored in this class; the 2D draw calls here do not read it.
	Transform2DEnabled = enable;
	Transform2D = mat;
}

void CNullDriver::drawPixel(u32 x, u32 y, const SColor& color)
{
	(void)x;
	(void)y;
	(void)color;
}

void CNullDriver::draw2DPolygon(core::position2di center, f32 radius, SColor color, s32 count)
{
	// Fewer than two corners draw nothing.
	if (count < 2)
		return;
	const f64 twoPi = 6.283185307179586;
	auto corner = [&](s32 j) {
		// Corner j lies at angle j / count * 2π, with sin giving x and cos giving y. Example:
		// count 4 with radius 10 puts the corners at offsets (0,10), (10,0), (0,-10), (-10,0).
		const f64 p = static_cast<f64>(j) / count * twoPi;
		return core::position2di(center.X + static_cast<s32>(std::sin(p) * radius),
			center.Y + static_cast<s32>(std::cos(p) * radius));
	};
	core::position2di first = corner(0);
	core::position2di last = first;
	for (s32 j = 1; j < count; ++j)
	{
		const core::position2di next = corner(j);
		draw2DLine(last, next, color);
		last = next;
	}
	// Closes the outline back to the first corner.
	draw2DLine(last, first, color);
}

// State.

void CNullDriver::setFog(SColor color, bool linearFog, f32 start, f32 end, f32 density, bool pixelFog,
	bool rangeFog)
{
	// Stored so that getFog can return it; nothing else here uses it.
	FogColor = color;
	LinearFog = linearFog;
	FogStart = start;
	FogEnd = end;
	FogDensity = density;
	PixelFog = pixelFog;
	RangeFog = rangeFog;
}

void CNullDriver::getFog(SColor& color, bool& linearFog, f32& start, f32& end, f32& density, bool& pixelFog,
	bool& rangeFog) const
{
	color = FogColor;
	linearFog = LinearFog;
	start = FogStart;
	end = FogEnd;
	density = FogDensity;
	pixelFog = PixelFog;
	rangeFog = RangeFog;
}

void CNullDriver::deleteAllDynamicLights()
{
	// Empties the list of lights.
	Lights.set_used(0);
}

void CNullDriver::addDynamicLight(const SLight& light)
{
	Lights.push_back(light);
}

const SLight* CNullDriver::getDynamicLight(u32 index) const
{
	// Out-of-range indices give null instead of reading past the list.
	return index < Lights.size() ? &Lights[index] : nullptr;
}

bool CNullDriver::setClipPlane(u32 index, const core::plane3df& plane, bool enable)
{
	(void)index;
	(void)plane;
	(void)enable;
	return false;
}

void CNullDriver::enableClipPlane(u32 index, bool enable)
{
	(void)index;
	(void)enable;
}

void CNullDriver::setTextureCreationFlag(E_TEXTURE_CREATION_FLAG flag, bool enabled)
{
	// At most one of these four flags can be set. Enabling one clears the others first, so
	// enabling ETCF_ALWAYS_16_BIT turns ETCF_ALWAYS_32_BIT off, while disabling clears only the
	// given flag.
	const u32 exclusive =
		ETCF_ALWAYS_16_BIT | ETCF_ALWAYS_32_BIT | ETCF_OPTIMIZED_FOR_QUALITY | ETCF_OPTIMIZED_FOR_SPEED;
	if (enabled && (flag & exclusive))
		TextureCreationFlags &= ~exclusive;
	TextureCreationFlags = (TextureCreationFlags & ~static_cast<u32>(flag)) | (enabled ? static_cast<u32>(flag) : 0u);
}

bool CNullDriver::getTextureCreationFlag(E_TEXTURE_CREATION_FLAG flag) const
{
	return (TextureCreationFlags & flag) != 0;
}

// Image loaders, writers and images.

void CNullDriver::addExternalImageLoader(IImageLoader* loader)
{
	if (!loader)
		return;
	// Grabbed here and dropped in the destructor, like the built-in loaders.
	loader->grab();
	SurfaceLoader.push_back(loader);
}

IImageLoader* CNullDriver::getImageLoader(u32 index)
{
	return index < SurfaceLoader.size() ? SurfaceLoader[index] : nullptr;
}

void CNullDriver::addExternalImageWriter(IImageWriter* writer)
{
	if (!writer)
		return;
	writer->grab();
	SurfaceWriter.push_back(writer);
}

IImage* CNullDriver::createImageFromFile(io::IReadFile* file)
{
	// Loader selection is delegated to the shared helper over every registered loader.
	return video::createImageFromFile(file, SurfaceLoader);
}

IImage* CNullDriver::createImageFromFile(const c8* filename)
{
	if (!filename)
		return nullptr;
	io::IReadFile* file = FileSystem ? FileSystem->createAndOpenFile(filename) : io::createReadFile(filename);
	if (!file)
	{
		os::Printer::log("Could not open file of image", filename, ELL_WARNING);
		return nullptr;
	}
	IImage* image = createImageFromFile(file);
	// The file is released once decoding is done, whether or not an image came back.
	file->drop();
	return image;
}

bool CNullDriver::writeImageToFile(IImage* image, io::IWriteFile* file, u32 param)
{
	return video::writeImageToFile(image, file, SurfaceWriter, param);
}

bool CNullDriver::writeImageToFile(IImage* image, const c8* filename, u32 param)
{
	if (!image || !filename)
		return false;
	// Writers are tried in list order and only if their name test matches. The file is created
	// again for each attempt, so a failing writer passes the name on to the next match. A ".psd"
	// name with no other match returns false.
	for (IImageWriter* writer : SurfaceWriter)
	{
		if (!writer->isAWriteableFileExtension(filename))
			continue;
		io::IWriteFile* file =
			FileSystem ? FileSystem->createAndWriteFile(filename, false) : io::createWriteFile(filename, false);
		if (!file)
			continue;
		const bool written = writer->writeImage(file, image, param);
		file->drop();
		if (written)
			return true;
	}
	return false;
}

IImage* CNullDriver::createImageFromData(ECOLOR_FORMAT format, const core::dimension2du& size, void* data,
	bool ownForeignMemory, bool deleteMemory)
{
	// Passes the arguments straight to CImage, without a size check.
	return new CImage(format, size, data, ownForeignMemory, deleteMemory);
}

IImage* CNullDriver::createImage(IImage* imageToCopy, const core::position2di& pos, const core::dimension2du& size)
{
	// Only the size is checked; pos is passed on as given.
	if (!imageToCopy || !checkImageSize(size, "Could not create image"))
		return nullptr;
	return new CImage(imageToCopy, pos, size);
}

IImage* CNullDriver::createImage(ECOLOR_FORMAT format, IImage* imageToCopy)
{
	if (!imageToCopy)
		return nullptr;
	return new CImage(format, imageToCopy);
}

IImage* CNullDriver::createImage(ECOLOR_FORMAT format, const core::dimension2du& size)
{
	if (!checkImageSize(size, "Could not create image"))
		return nullptr;
	return new CImage(format, size);
}

// Material renderers.

s32 CNullDriver::addMaterialRenderer(IMaterialRenderer* renderer, const c8* name)
{
	// Null gives -1, which stands for no material type.
	if (!renderer)
		return -1;
	SMaterialRenderer entry;
	entry.Renderer = renderer;
	// A given name wins. Otherwise the first EMT_BUILT_IN_COUNT entries take the built-in name for
	// their position, and later entries stay unnamed.
	if (name)
		entry.Name = name;
	else if (MaterialRenderers.size() < EMT_BUILT_IN_COUNT)
		entry.Name = sBuiltInMaterialTypeNames[MaterialRenderers.size()];
	renderer->grab();
	MaterialRenderers.push_back(entry);
	// The returned index is the new material type, so the first added renderer gets
	// EMT_BUILT_IN_COUNT.
	return static_cast<s32>(MaterialRenderers.size() - 1);
}

IMaterialRenderer* CNullDriver::getMaterialRenderer(u32 index)
{
	return index < MaterialRenderers.size() ? MaterialRenderers[index].Renderer : nullptr;
}

const c8* CNullDriver::getMaterialRendererName(u32 index) const
{
	// The pointer stays valid only while the entry's name is unchanged.
	return index < MaterialRenderers.size() ? MaterialRenderers[index].Name.c_str() : nullptr;
}

void CNullDriver::setMaterialRendererName(s32 index, const c8* name)
{
	// Built-in names cannot be changed, out-of-range indices are ignored, and a null name becomes
	// empty.
	if (index < static_cast<s32>(EMT_BUILT_IN_COUNT) || index >= static_cast<s32>(MaterialRenderers.size()))
		return;
	MaterialRenderers[static_cast<u32>(index)].Name = name ? name : "";
}

// Materials as attributes.

io::IAttributes* CNullDriver::createAttributesFromMaterial(const SMaterial& material)
{
	io::CAttributes* attr = new io::CAttributes(this);

	// The enumeration literals of the material types, valid while the bag is
	// filled (the bag copies them).
	std::vector<const c8*> typeNames;
	for (const SMaterialRenderer& renderer : MaterialRenderers)
		typeNames.push_back(renderer.Name.c_str());
	// The list of enumeration names ends with a null entry.
	typeNames.push_back(nullptr);

	// A material type outside the renderer list is written as the empty name.
	const c8* typeName = (material.MaterialType >= 0 && static_cast<u32>(material.MaterialType) < MaterialRenderers.size())
		? MaterialRenderers[static_cast<u32>(material.MaterialType)].Name.c_str()
		: "";
	attr->addEnum("Type", typeName, typeNames.data());

	attr->addColor("Ambient", material.AmbientColor);
	attr->addColor("Diffuse", material.DiffuseColor);
	attr->addColor("Emissive", material.EmissiveColor);
	attr->addColor("Specular", material.SpecularColor);

	attr->addFloat("Shininess", material.Shininess);
	attr->addFloat("Param1", material.MaterialTypeParam);
	attr->addFloat("Param2", material.MaterialTypeParam2);

	for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
		attr->addTexture(layerName("Texture", i).c_str(), material.getTexture(i));

	attr->addBool("Wireframe", material.Wireframe);
	attr->addBool("GouraudShading", material.GouraudShading);
	attr->addBool("Lighting", material.Lighting);
	attr->addBool("ZWriteEnable", material.ZWriteEnable);
	attr->addInt("ZBuffer", material.ZBuffer);
	attr->addBool("BackfaceCulling", material.BackfaceCulling);
	attr->addBool("FrontfaceCulling", material.FrontfaceCulling);
	attr->addBool("FogEnable", material.FogEnable);
	attr->addBool("NormalizeNormals", material.NormalizeNormals);

	for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
		attr->addBool(layerName("BilinearFilter", i).c_str(), material.TextureLayer[i].BilinearFilter);
	for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
		attr->addBool(layerName("TrilinearFilter", i).c_str(), material.TextureLayer[i].TrilinearFilter);
	for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
		attr->addBool(layerName("AnisotropicFilter", i).c_str(), material.TextureLayer[i].AnisotropicFilter);
	for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
	{
		const s32 wrap = material.TextureLayer[i].TextureWrap;
		// A wrap mode outside ETC_REPEAT..ETC_MIRROR is written as 0.
		attr->addEnum(layerName("TextureWrap", i).c_str(), wrap >= ETC_REPEAT && wrap <= ETC_MIRROR ? wrap : 0,
			aTextureClampNames);
	}
	// Returned with the reference from new, which the caller drops.
	return attr;
}

void CNullDriver::fillMaterialStructureFromAttributes(SMaterial& outMaterial, io::IAttributes* attr)
{
	if (!attr)
		return;

	// Stays EMT_SOLID if no renderer has the stored name.
	outMaterial.MaterialType = EMT_SOLID;
	const core::stringc typeName = attr->getAttributeAsString("Type");
	for (u32 i = 0; i < MaterialRenderers.size(); ++i)
	{
		// The first renderer with an equal name wins.
		if (typeName == MaterialRenderers[i].Name)
		{
			outMaterial.MaterialType = static_cast<s32>(i);
			break;
		}
	}

	outMaterial.AmbientColor = attr->getAttributeAsColor("Ambient");
	outMaterial.DiffuseColor = attr->getAttributeAsColor("Diffuse");
	outMaterial.EmissiveColor = attr->getAttributeAsColor("Emissive");
	outMaterial.SpecularColor = attr->getAttributeAsColor("Specular");

	outMaterial.Shininess = attr->getAttributeAsFloat("Shininess");
	outMaterial.MaterialTypeParam = attr->getAttributeAsFloat("Param1");
	outMaterial.MaterialTypeParam2 = attr->getAttributeAsFloat("Param2");

	for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
		outMaterial.setTexture(i, attr->getAttributeAsTexture(layerName("Texture", i).c_str()));

	outMaterial.Wireframe = attr->getAttributeAsBool("Wireframe");
	outMaterial.GouraudShading = attr->getAttributeAsBool("GouraudShading");
	outMaterial.Lighting = attr->getAttributeAsBool("Lighting");
	outMaterial.ZWriteEnable = attr->getAttributeAsBool("ZWriteEnable");
	// Values outside 0..255 are truncated by the cast to u8.
	outMaterial.ZBuffer = static_cast<u8>(attr->getAttributeAsInt("ZBuffer"));
	outMaterial.BackfaceCulling = attr->getAttributeAsBool("BackfaceCulling");
	outMaterial.FrontfaceCulling = attr->getAttributeAsBool("FrontfaceCulling");
	outMaterial.FogEnable = attr->getAttributeAsBool("FogEnable");
	outMaterial.NormalizeNormals = attr->getAttributeAsBool("NormalizeNormals");

	// A bare group name sets all four layers; otherwise each layer is read.
	auto readFilter = [&](const c8* group, bool SMaterialLayer::*field) {
		if (attr->existsAttribute(group))
		{
			const bool value = attr->getAttributeAsBool(group);
			for (SMaterialLayer& layer : outMaterial.TextureLayer)
				layer.*field = value;
			return;
		}
		for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
			outMaterial.TextureLayer[i].*field = attr->getAttributeAsBool(layerName(group, i).c_str());
	};
	// Each group is read whole or per layer, independently of the other two groups.
	readFilter("BilinearFilter", &SMaterialLayer::BilinearFilter);
	readFilter("TrilinearFilter", &SMaterialLayer::TrilinearFilter);
	readFilter("AnisotropicFilter", &SMaterialLayer::AnisotropicFilter);

	for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
	{
		const s32 wrap = attr->getAttributeAsEnumeration(layerName("TextureWrap", i).c_str(), aTextureClampNames);
		// A negative result, an unknown name, falls back to ETC_REPEAT.
		outMaterial.TextureLayer[i].TextureWrap = wrap < 0 ? ETC_REPEAT : wrap;
	}
}

// Hardware buffers.

CNullDriver::SHWBufferLink::SHWBufferLink(const scene::IMeshBuffer* meshBuffer) : MeshBuffer(meshBuffer)
{
	// The link holds a reference to its mesh buffer until it is deleted.
	if (MeshBuffer)
		MeshBuffer->grab();
}

CNullDriver::SHWBufferLink::~SHWBufferLink()
{
	if (MeshBuffer)
		MeshBuffer->drop();
}

CNullDriver::SHWBufferLink* CNullDriver::getBufferLink(const scene::IMeshBuffer* mb)
{
	if (!mb)
		return nullptr;
	// Skips the lookup while the map is empty.
	if (!HWBufferMap.empty())
	{
		auto it = HWBufferMap.find(mb);
		if (it != HWBufferMap.end())
			return it->second;
	}
	// A new link is created only for a recommended buffer. createHardwareBuffer returns null here,
	// so in this class no link is ever stored.
	if (!isHardwareBufferRecommended(mb))
		return nullptr;
	SHWBufferLink* link = createHardwareBuffer(mb);
	if (link)
		HWBufferMap[mb] = link;
	return link;
}

bool CNullDriver::updateHardwareBuffer(SHWBufferLink* hwBuffer)
{
	(void)hwBuffer;
	return false;
}

void CNullDriver::drawHardwareBuffer(SHWBufferLink* hwBuffer)
{
	(void)hwBuffer;
}

CNullDriver::SHWBufferLink* CNullDriver::createHardwareBuffer(const scene::IMeshBuffer* mb)
{
	(void)mb;
	return nullptr;
}

void CNullDriver::deleteHardwareBuffer(SHWBufferLink* hwBuffer)
{
	if (!hwBuffer)
		return;
	// The map is keyed by the mesh buffer pointer, so the entry is erased before the link that
	// holds the key is deleted.
	HWBufferMap.erase(hwBuffer->MeshBuffer);
	delete hwBuffer;
}

void CNullDriver::updateAllHardwareBuffers()
{
	for (auto it = HWBufferMap.begin(); it != HWBufferMap.end();)
	{
		SHWBufferLink* link = it->second;
		++it; // deleting the link removes its entry
		// Every endScene adds one to each link's counter; a link whose counter exceeds
		// HW_BUFFER_MAX_IDLE_FRAMES is deleted.
		if (++link->LastUsed > HW_BUFFER_MAX_IDLE_FRAMES)
			deleteHardwareBuffer(link);
	}
}

void CNullDriver::removeHardwareBuffer(const scene::IMeshBuffer* mb)
{
	auto it = HWBufferMap.find(mb);
	if (it != HWBufferMap.end())
		deleteHardwareBuffer(it->second);
}

void CNullDriver::removeAllHardwareBuffers()
{
	// Each deletion erases its own entry, so the loop always takes the new first element until the
	// map is empty.
	while (!HWBufferMap.empty())
		deleteHardwareBuffer(HWBufferMap.begin()->second);
}

bool CNullDriver::isHardwareBufferRecommended(const scene::IMeshBuffer* mb) const
{
	if (!mb)
		return false;
	// A buffer qualifies unless both hints are EHM_NEVER, and only with at least
	// HW_BUFFER_MIN_VERTICES vertices.
	if (mb->getHardwareMappingHint_Vertex() == scene::EHM_NEVER &&
		mb->getHardwareMappingHint_Index() == scene::EHM_NEVER)
		return false;
	return mb->getVertexCount() >= HW_BUFFER_MIN_VERTICES;
}

// Shader materials.

s32 CNullDriver::addHighLevelShaderMaterial(const c8* vertexShaderProgram, const c8* vertexShaderEntryPointName,
	E_VERTEX_SHADER_TYPE vsCompileTarget, const c8* pixelShaderProgram, const c8* pixelShaderEntryPointName,
	E_PIXEL_SHADER_TYPE psCompileTarget, IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial,
	s32 userData)
{
	(void)vertexShaderProgram;
	(void)vertexShaderEntryPointName;
	(void)vsCompileTarget;
	(void)pixelShaderProgram;
	(void)pixelShaderEntryPointName;
	(void)psCompileTarget;
	(void)callback;
	(void)baseMaterial;
	(void)userData;
	os::Printer::log("High level shader materials not available (yet) in this driver, sorry", ELL_INFORMATION);
	// -1 tells the caller that no material type was created.
	return -1;
}

namespace
{
//! Opens a named program file; false (after the warning) when a name was
//! given but the file cannot be opened.
bool openProgram(io::IFileSystem* fs, const c8* name, const c8* message, io::IReadFile*& out)
{
	out = nullptr;
	// A missing name is not an error: the stage is left without a file, so a material may have
	// only one of the two programs.
	if (!name || !*name)
		return true;
	out = fs ? fs->createAndOpenFile(name) : io::createReadFile(name);
	if (!out)
	{
		os::Printer::log(message, name, ELL_WARNING);
		return false;
	}
	return true;
}
} // namespace

s32 CNullDriver::addHighLevelShaderMaterialFromFiles(const c8* vertexShaderProgramFileName,
	const c8* vertexShaderEntryPointName, E_VERTEX_SHADER_TYPE vsCompileTarget,
	const c8* pixelShaderProgramFileName, const c8* pixelShaderEntryPointName, E_PIXEL_SHADER_TYPE psCompileTarget,
	IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial, s32 userData)
{
	io::IReadFile* vsFile = nullptr;
	io::IReadFile* psFile = nullptr;
	// The vertex program is opened first; if the pixel program then fails, the vertex file is
	// released before returning.
	if (!openProgram(FileSystem, vertexShaderProgramFileName, "Could not open vertex shader program file", vsFile))
		return -1;
	if (!openProgram(FileSystem, pixelShaderProgramFileName, "Could not open pixel shader program file", psFile))
	{
		if (vsFile)
			vsFile->drop();
		return -1;
	}
	// Goes on to the IReadFile overload, which reads both files into text.
	const s32 result = addHighLevelShaderMaterialFromFiles(vsFile, vertexShaderEntryPointName, vsCompileTarget,
		psFile, pixelShaderEntryPointName, psCompileTarget, callback, baseMaterial, userData);
	if (vsFile)
		vsFile->drop();
	if (psFile)
		psFile->drop();
	return result;
}

s32 CNullDriver::addHighLevelShaderMaterialFromFiles(io::IReadFile* vertexShaderProgram,
	const c8* vertexShaderEntryPointName, E_VERTEX_SHADER_TYPE vsCompileTarget, io::IReadFile* pixelShaderProgram,
	const c8* pixelShaderEntryPointName, E_PIXEL_SHADER_TYPE psCompileTarget, IShaderConstantSetCallBack* callback,
	E_MATERIAL_TYPE baseMaterial, s32 userData)
{
	core::stringc vs;
	core::stringc ps;
	// A file that cannot be read whole ends the call with -1 before any material is requested.
	if (vertexShaderProgram && !readProgram(vertexShaderProgram, vs))
		return -1;
	if (pixelShaderProgram && !readProgram(pixelShaderProgram, ps))
		return -1;
	// A stage without a file is passed as a null program.
	return addHighLevelShaderMaterial(vertexShaderProgram ? vs.c_str() : nullptr, vertexShaderEntryPointName,
		vsCompileTarget, pixelShaderProgram ? ps.c_str() : nullptr, pixelShaderEntryPointName, psCompileTarget,
		callback, baseMaterial, userData);
}

s32 CNullDriver::addShaderMaterial(const c8* vertexShaderProgram, const c8* pixelShaderProgram,
	IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial, s32 userData)
{
	(void)vertexShaderProgram;
	(void)pixelShaderProgram;
	(void)callback;
	(void)baseMaterial;
	(void)userData;
	os::Printer::log("Shader materials not implemented yet in this driver, sorry.", ELL_INFORMATION);
	// -1 tells the caller that no material type was created.
	return -1;
}

s32 CNullDriver::addShaderMaterialFromFiles(const c8* vertexShaderProgramFileName,
	const c8* pixelShaderProgramFileName, IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial,
	s32 userData)
{
	io::IReadFile* vsFile = nullptr;
	io::IReadFile* psFile = nullptr;
	if (!openProgram(FileSystem, vertexShaderProgramFileName, "Could not open vertex shader program file", vsFile))
		return -1;
	if (!openProgram(FileSystem, pixelShaderProgramFileName, "Could not open pixel shader program file", psFile))
	{
		if (vsFile)
			vsFile->drop();
		return -1;
	}
	// Hands the opened files to the IReadFile overload; both files are released here afterwards,
	// whatever the result.
	const s32 result = addShaderMaterialFromFiles(vsFile, psFile, callback, baseMaterial, userData);
	if (vsFile)
		vsFile->drop();
	if (psFile)
		psFile->drop();
	return result;
}

s32 CNullDriver::addShaderMaterialFromFiles(io::IReadFile* vertexShaderProgram, io::IReadFile* pixelShaderProgram,
	IShaderConstantSetCallBack* callback, E_MATERIAL_TYPE baseMaterial, s32 userData)
{
	core::stringc vs;
	core::stringc ps;
	if (vertexShaderProgram && !readProgram(vertexShaderProgram, vs))
		return -1;
	if (pixelShaderProgram && !readProgram(pixelShaderProgram, ps))
		return -1;
	// Each stage without a file is passed to addShaderMaterial as a null program.
	return addShaderMaterial(vertexShaderProgram ? vs.c_str() : nullptr, pixelShaderProgram ? ps.c_str() : nullptr,
		callback, baseMaterial, userData);
}
} // namespace orv::video
