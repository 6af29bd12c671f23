/*
 * Passes a document's embedded textures, sounds and meshes on to the video driver, sound engine
 * and mesh cache, counting each success and logging each failure. beginArchive picks the texture
 * entries worth decoding ahead and, if there are any, starts a CKelvTextureDecoder on them.
 * addEmbeddedTexture then takes a finished image from it by data offset or lets the driver decode
 * the data itself. endArchive destroys the decoder.
 */
#include "content/CKelvEmbeddedFileSink.h"

#include <algorithm>
#include <set>
#include <thread>

#include "content/CKelvTextureDecoder.h"
#include "document/CKelvSkinnedMeshData.h"
#include "document/KelvMeshRecords.h"
#include "engine/core/ILogger.h"
#include "engine/io/IFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/CSkinnedMesh.h"
#include "engine/scene/IMeshCache.h"
#include "engine/video/IImage.h"
#include "engine/video/IVideoDriver.h"
#include "sound/ISoundEngine.h"

namespace orv::kelv
{
CKelvEmbeddedFileSink::CKelvEmbeddedFileSink(video::IVideoDriver* driver, io::IFileSystem* fileSystem,
	scene::IMeshCache* meshCache, snd::ISoundEngine* soundEngine)
	: Driver(driver), FileSystem(fileSystem), MeshCache(meshCache), SoundEngine(soundEngine),
	  DecodeThreads(std::max(1u, std::thread::hardware_concurrency()))
{
}

CKelvEmbeddedFileSink::~CKelvEmbeddedFileSink() = default;

bool CKelvEmbeddedFileSink::wantsEmbeddedFile(E_KELV_EMBEDDED_KIND kind, const core::stringc& name)
{
	switch (kind)
	{
	case EKEK_TEXTURE:
		// A name the driver already knows is never read again; names containing '#' are never
		// looked up on disk, so such an entry is wanted whenever no texture has its name.
		if (!Driver || findKelvTexture(Driver, name))
			return false;
		// A file of that name on disk replaces the embedded copy.
		if (name.find('#') == core::stringc::npos && FileSystem && FileSystem->existFile(name.c_str()) &&
			Driver->getTexture(name))
			return false;
		return true;
	case EKEK_SOUND:
		return SoundEngine && !SoundEngine->getSoundSource(name.c_str(), false);
	case EKEK_MESH:
		return MeshCache && !MeshCache->getMeshByName(name.c_str());
	default:
		return false;
	}
}

bool CKelvEmbeddedFileSink::isTextureToDecode(const SKelvArchiveEntry& entry) const
{
	if (!(entry.Kind & EKEK_TEXTURE) || entry.Length == 0 || entry.DataLength <= 0)
		return false;
	if (findKelvTexture(Driver, entry.Name))
		return false;
	// Same test as the texture case of wantsEmbeddedFile, except that an existing disk file is
	// assumed to replace the entry without asking the driver for it.
	return entry.Name.find('#') != core::stringc::npos || !FileSystem || !FileSystem->existFile(entry.Name.c_str());
}

void CKelvEmbeddedFileSink::beginArchive(io::IReadFile* document, const core::array<SKelvArchiveEntry>& entries)
{
	// A decoder left over from an earlier archive is dropped first, so no image from another
	// document can be taken.
	Decoder.reset();
	if (!Driver || !document || DecodeThreads == 0)
		return;
	// A later entry of a name already planned is left to the read: it only
	// needs decoding when the first one fails.
	core::array<SKelvArchiveEntry> planned;
	// Names are compared lower-cased: "Wall.png" and "wall.png" plan one decode, for the first
	// entry.
	std::set<core::stringc> names;
	for (const SKelvArchiveEntry& entry : entries)
		if (isTextureToDecode(entry) && names.insert(core::toLowerAscii(entry.Name)).second)
			planned.push_back(entry);
	// Never more workers than planned textures: 8 threads and 3 textures start 3; 0 textures
	// leaves Decoder null.
	const u32 threads = std::min<u32>(DecodeThreads, planned.size());
	if (threads > 0)
		Decoder = std::make_unique<CKelvTextureDecoder>(Driver, document, std::move(planned), threads);
}

void CKelvEmbeddedFileSink::endArchive()
{
	Decoder.reset();
}

void CKelvEmbeddedFileSink::addEmbeddedTexture(const SKelvArchiveEntry& entry, io::IReadFile* data)
{
	// The driver decodes from the window onto the document file, unless the
	// workers have decoded this entry already; the image loaders recognise
	// the format from the content when the name has no known extension
	// (lightmaps).
	video::ITexture* texture = nullptr;
	video::IImage* image = nullptr;
	// A true result goes to getTextureFromDecodedImage even when image is null; only a false
	// result falls back to the driver reading data.
	if (Decoder && Decoder->takeImage(entry.DataOffset, image))
	{
		texture = Driver->getTextureFromDecodedImage(data->getFileName(), image);
		if (image)
			image->drop();
	}
	else if (Driver)
		texture = Driver->getTexture(data);
	// Only made textures count; a failure is logged with the entry's name and the read goes on.
	if (texture)
		++TexturesLoaded;
	else
		os::Printer::log("Embedded texture could not be decoded", entry.Name.c_str(), ELL_WARNING);
}

void CKelvEmbeddedFileSink::addEmbeddedSound(const core::stringc& name, const u8* data, s32 size)
{
	if (SoundEngine && SoundEngine->addSoundSourceFromMemory(data, size, name.c_str(), true))
		++SoundsAdded;
	else
		os::Printer::log("Embedded sound could not be added", name.c_str(), ELL_WARNING);
}

void CKelvEmbeddedFileSink::addEmbeddedMesh(const core::stringc& name, CKelvDeserializer& in, s32 dataEnd)
{
	if (!MeshCache)
		return;
	// Reads the mesh from in up to dataEnd, named after the entry, before it goes to the cache.
	scene::CSkinnedMesh* mesh = readKelvSkinnedMeshFile(in, Driver, dataEnd, name.c_str());
	MeshCache->addMesh(name.c_str(), mesh);
	// Gives back the reference readKelvSkinnedMeshFile returned, leaving the mesh to whatever hold
	// addMesh took.
	mesh->drop();
	++MeshesAdded;
}
} // namespace orv::kelv
