#include "content/CKelvEmbeddedFileSink.h"

#include "document/CKelvSkinnedMeshData.h"
#include "document/KelvMeshRecords.h"
#include "engine/core/ILogger.h"
#include "engine/io/IFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/CSkinnedMesh.h"
#include "engine/scene/IMeshCache.h"
#include "engine/video/IVideoDriver.h"
#include "sound/ISoundEngine.h"

namespace orv::kelv
{
CKelvEmbeddedFileSink::CKelvEmbeddedFileSink(video::IVideoDriver* driver, io::IFileSystem* fileSystem,
	scene::IMeshCache* meshCache, snd::ISoundEngine* soundEngine)
	: Driver(driver), FileSystem(fileSystem), MeshCache(meshCache), SoundEngine(soundEngine)
{
}

bool CKelvEmbeddedFileSink::wantsEmbeddedFile(E_KELV_EMBEDDED_KIND kind, const core::stringc& name)
{
	switch (kind)
	{
	case EKEK_TEXTURE:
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

void CKelvEmbeddedFileSink::addEmbeddedTexture(const core::stringc& name, io::IReadFile* data)
{
	// The driver decodes from the window onto the document file; the image
	// loaders recognise the format from the content when the name has no
	// known extension (lightmaps).
	if (Driver && Driver->getTexture(data))
		++TexturesLoaded;
	else
		os::Printer::log("Embedded texture could not be decoded", name.c_str(), ELL_WARNING);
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
	scene::CSkinnedMesh* mesh = readKelvSkinnedMeshFile(in, Driver, dataEnd, name.c_str());
	MeshCache->addMesh(name.c_str(), mesh);
	mesh->drop();
	++MeshesAdded;
}
} // namespace orv::kelv
