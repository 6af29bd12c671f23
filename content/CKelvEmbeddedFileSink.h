// Hands the embedded files of a document to the engine: textures to the video
// driver (decoded straight from a window onto the document file), sounds to
// the sound engine (which copies them) and skinned meshes to the mesh cache.
// A resource whose name is already registered is not loaded again: the first
// document or file to register a name wins. A texture whose name is a file
// that exists is taken from that file instead of the embedded copy.
#pragma once

#include "document/KelvDocumentReader.h"

namespace orv
{
namespace io
{
class IFileSystem;
}
namespace scene
{
class IMeshCache;
}
namespace video
{
class IVideoDriver;
}
} // namespace orv

namespace orv::kelv
{
class CKelvEmbeddedFileSink : public IKelvEmbeddedFileSink
{
public:
	//! Any of the four may be null; files for a missing part are not wanted.
	CKelvEmbeddedFileSink(video::IVideoDriver* driver, io::IFileSystem* fileSystem, scene::IMeshCache* meshCache,
		snd::ISoundEngine* soundEngine);

	bool wantsEmbeddedFile(E_KELV_EMBEDDED_KIND kind, const core::stringc& name) override;
	void addEmbeddedTexture(const core::stringc& name, io::IReadFile* data) override;
	void addEmbeddedSound(const core::stringc& name, const u8* data, s32 size) override;
	void addEmbeddedMesh(const core::stringc& name, CKelvDeserializer& in, s32 dataEnd) override;

	u32 getTexturesLoaded() const { return TexturesLoaded; }
	u32 getSoundsAdded() const { return SoundsAdded; }
	u32 getMeshesAdded() const { return MeshesAdded; }

private:
	video::IVideoDriver* Driver;
	io::IFileSystem* FileSystem;
	scene::IMeshCache* MeshCache;
	snd::ISoundEngine* SoundEngine;
	u32 TexturesLoaded = 0;
	u32 SoundsAdded = 0;
	u32 MeshesAdded = 0;
};
} // namespace orv::kelv
