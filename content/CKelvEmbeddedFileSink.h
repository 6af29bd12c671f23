// Hands the embedded files of a document to the engine: textures to the video
// driver (decoded straight from a window onto the document file), sounds to
// the sound engine (which copies them) and skinned meshes to the mesh cache.
// A resource whose name is already registered is not loaded again: the first
// document or file to register a name wins. A texture whose name is a file
// that exists is taken from that file instead of the embedded copy.
//
// Texture images are decoded on worker threads (one per core, at most one per
// texture) while the archive is read; the textures are still made on the
// reading thread, in the archive's order, with the log lines of a plain read.
#pragma once

#include <memory>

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
class CKelvTextureDecoder;

class CKelvEmbeddedFileSink : public IKelvEmbeddedFileSink
{
public:
	//! Any of the four may be null; files for a missing part are not wanted.
	CKelvEmbeddedFileSink(video::IVideoDriver* driver, io::IFileSystem* fileSystem, scene::IMeshCache* meshCache,
		snd::ISoundEngine* soundEngine);
	~CKelvEmbeddedFileSink() override;

	//! How many threads decode textures; 0 decodes each one on the reading
	//! thread when its turn comes. One per core by default.
	void setDecodeThreads(u32 threads) { DecodeThreads = threads; }
	u32 getDecodeThreads() const { return DecodeThreads; }

	bool wantsEmbeddedFile(E_KELV_EMBEDDED_KIND kind, const core::stringc& name) override;
	void beginArchive(io::IReadFile* document, const core::array<SKelvArchiveEntry>& entries) override;
	void endArchive() override;
	void addEmbeddedTexture(const SKelvArchiveEntry& entry, io::IReadFile* data) override;
	void addEmbeddedSound(const core::stringc& name, const u8* data, s32 size) override;
	void addEmbeddedMesh(const core::stringc& name, CKelvDeserializer& in, s32 dataEnd) override;

	u32 getTexturesLoaded() const { return TexturesLoaded; }
	u32 getSoundsAdded() const { return SoundsAdded; }
	u32 getMeshesAdded() const { return MeshesAdded; }

private:
	//! Whether the archive read will decode the entry's texture, as far as
	//! can be told before the read: a texture entry with data whose name no
	//! texture has yet and no file on disk replaces.
	bool isTextureToDecode(const SKelvArchiveEntry& entry) const;

	video::IVideoDriver* Driver;
	io::IFileSystem* FileSystem;
	scene::IMeshCache* MeshCache;
	snd::ISoundEngine* SoundEngine;
	u32 TexturesLoaded = 0;
	u32 SoundsAdded = 0;
	u32 MeshesAdded = 0;
	u32 DecodeThreads;
	std::unique_ptr<CKelvTextureDecoder> Decoder;
};
} // namespace orv::kelv
