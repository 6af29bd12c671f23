// Materials, texture and mesh references, static meshes and their mesh
// buffers (the three vertex formats), as stored in node records and in
// embedded mesh files.
#pragma once

#include "engine/core/orvString.h"

namespace orv
{
namespace video
{
class IVideoDriver;
class ITexture;
class SMaterial;
} // namespace video
namespace scene
{
class IAnimatedMesh;
class IMeshBuffer;
class IMeshCache;
struct SMesh;
} // namespace scene
} // namespace orv

namespace orv::kelv
{
class CKelvDeserializer;

//! Bytes per vertex of each vertex chunk.
constexpr s32 KELV_VERTEX_SIZE_STANDARD = 36;
constexpr s32 KELV_VERTEX_SIZE_2TCOORDS = 44;
constexpr s32 KELV_VERTEX_SIZE_TANGENTS = 60;

//! The texture the driver already holds under `name`, without loading
//! anything; null when there is none.
video::ITexture* findKelvTexture(video::IVideoDriver* driver, const core::stringc& name);

//! The texture a texture reference of that name stands for: the texture the
//! driver holds or loads under the name, else, for a name containing "//",
//! under the name from the second of those slashes. Null for an empty name,
//! no driver or a texture that cannot be found.
video::ITexture* getKelvTexture(video::IVideoDriver* driver, const core::stringc& name);

//! Reads a texture reference: the texture of that name held by the driver,
//! else loaded through the file system; a name containing "//" is retried
//! from the second of those slashes. Null for an empty name, no driver or a
//! texture that cannot be found. `nameOut` receives the resolved name.
video::ITexture* readKelvTextureRef(CKelvDeserializer& in, video::IVideoDriver* driver,
	core::stringc* nameOut = nullptr);

//! Reads a texture reference through the same lookup with the driver of the
//! reader's device, for records that keep a texture by name: the name the
//! driver holds the texture under, or the name as read when none was found.
core::stringc readKelvTextureName(CKelvDeserializer& in);

//! Reads a mesh reference: the mesh of that name in the mesh cache, or null.
//! Meshes are never loaded from files here.
scene::IAnimatedMesh* readKelvMeshRef(CKelvDeserializer& in, scene::IMeshCache* cache,
	core::stringc* nameOut = nullptr);

//! Resets `material` to its defaults and reads a material record.
void readKelvMaterial(CKelvDeserializer& in, video::SMaterial& material, video::IVideoDriver* driver);

//! Reads a static mesh record (chunk 14) whose header `in` has just read.
//! A new mesh, one reference for the caller; never null. Triangles whose
//! indices lie past their buffer's vertices are removed, with one log line
//! that names the mesh (`meshName`).
scene::SMesh* readKelvStaticMesh(CKelvDeserializer& in, video::IVideoDriver* driver, const c8* meshName = "");

//! Reads a mesh buffer record (chunk 15) whose header `in` has just read. A
//! new buffer of the vertex type found (one reference for the caller), or
//! null when the record holds no vertex chunk. Triangles with an index past
//! the buffer's vertices are removed; `removedTriangles` (if given) grows by
//! their number.
scene::IMeshBuffer* readKelvMeshBuffer(CKelvDeserializer& in, video::IVideoDriver* driver,
	u32* removedTriangles = nullptr);

//! The same, for skin buffers: `touched` tells whether an index or vertex
//! chunk was met at all, and a buffer with indices but no vertices comes back
//! as an empty standard buffer so that the buffer numbering of joints and
//! weights stays in step.
scene::IMeshBuffer* readKelvMeshBuffer(CKelvDeserializer& in, video::IVideoDriver* driver, bool& touched,
	u32* removedTriangles = nullptr);

//! Logs the one line about triangles removed from a mesh for bad indices
//! (nothing when there were none).
void logKelvBadIndices(const c8* meshName, u32 removedTriangles);
} // namespace orv::kelv
