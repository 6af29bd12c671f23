/*
 * Decodes mesh-related data from the document stream: materials, texture and mesh references, mesh
 * buffers in three vertex formats, and the static meshes built from them. readKelvStaticMesh walks
 * the mesh-buffer sub-chunks and passes each to readKelvMeshBuffer. That function relies on
 * readBuffer to collect a material, an index chunk and vertex chunks. checked then drops triangles
 * with bad indices, and the removed count is logged once per mesh. Vertex and index payloads are
 * read as raw bytes and decoded little-endian, whatever the host byte order.
 */
#include "document/KelvMeshRecords.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "document/CKelvDeserializer.h"
#include "document/KelvRecordTags.h"
#include "engine/core/ILogger.h"
#include "engine/device/OrvaneDevice.h"
#include "engine/io/IReadFile.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/scene/IMeshCache.h"
#include "engine/scene/SMesh.h"
#include "engine/scene/orvMeshBufferIndices.h"
#include "engine/video/IVideoDriver.h"

namespace orv::kelv
{
namespace
{
//! Little-endian decoding of the bytes of a vertex chunk.
class CByteCursor
{
public:
	explicit CByteCursor(const u8* p) : P(p) {}
	u32 u32le()
	{
		// The lowest byte comes first; e.g. the bytes 01 02 00 00 give 0x0201, which is 513.
		const u32 v = static_cast<u32>(P[0]) | (static_cast<u32>(P[1]) << 8) | (static_cast<u32>(P[2]) << 16) |
		              (static_cast<u32>(P[3]) << 24);
		P += 4;
		return v;
	}
	u16 u16le()
	{
		const u16 v = static_cast<u16>(P[0] | (P[1] << 8));
		P += 2;
		return v;
	}
	f32 f()
	{
		const u32 bits = u32le();
		f32 v;
		// memcpy carries the 32 bits over as the float's bit pattern without breaking the aliasing
		// rules that a pointer cast would.
		std::memcpy(&v, &bits, sizeof(v));
		return v;
	}
	core::vector3df v3()
	{
		// x and y go into locals first because C++ leaves the evaluation order of function
		// arguments unspecified; three f() calls inside the constructor call could swap the
		// components.
		const f32 x = f();
		const f32 y = f();
		return core::vector3df(x, y, f());
	}
	core::vector2df v2()
	{
		const f32 x = f();
		return core::vector2df(x, f());
	}

private:
	const u8* P;
};

//! The rest of the current chunk's payload (the chunk end is never past the
//! end of the file, so this is bounded by the file's size).
std::vector<u8> readPayload(CKelvDeserializer& in)
{
	// Clamped at zero, so a position already past the chunk end gives an empty vector rather than
	// a negative size.
	const s32 size = std::max<s32>(in.currentChunkEnd() - in.getPos(), 0);
	std::vector<u8> bytes(static_cast<size_t>(size));
	const s32 got = size > 0 ? in.getFile()->read(bytes.data(), size) : 0;
	// Shrunk to what the read really returned, so a short read at the end of the file never leaves
	// zeroed bytes to be decoded as vertices.
	bytes.resize(static_cast<size_t>(std::max<s32>(got, 0)));
	return bytes;
}

void readStandardPart(CByteCursor& c, video::S3DVertex& v)
{
	// The standard part takes 36 bytes: position 12, normal 12, colour 4, texture coordinates 8.
	// The 2TCOORDS format adds 8 bytes (44) and the tangents format adds 24 (60).
	v.Pos = c.v3();
	v.Normal = c.v3();
	v.Color = video::SColor(c.u32le());
	v.TCoords = c.v2();
}

template <class TVertex, class TDecode>
void readVertices(CKelvDeserializer& in, s32 vertexSize, core::array<TVertex>& out, TDecode decode)
{
	const std::vector<u8> bytes = readPayload(in);
	// Integer division drops a trailing partial vertex; e.g. 80 bytes of standard vertices give 2
	// vertices, and the last 8 bytes are ignored.
	const u32 count = static_cast<u32>(bytes.size() / static_cast<size_t>(vertexSize));
	out.clear();
	out.reallocate(count);
	for (u32 i = 0; i < count; ++i)
	{
		CByteCursor c(bytes.data() + static_cast<size_t>(i) * static_cast<size_t>(vertexSize));
		TVertex v;
		decode(c, v);
		out.push_back(v);
	}
}

template <class TBuffer>
void finishBuffer(TBuffer* buffer, const core::array<u16>& indices, const video::SMaterial& material,
	const core::aabbox3df& box)
{
	buffer->Indices = indices;
	buffer->Material = material;
	buffer->BoundingBox = box;
}

//! Drops the triangles that name vertices the buffer does not have.
scene::IMeshBuffer* checked(scene::IMeshBuffer* buffer, u32* removedTriangles)
{
	const u32 removed = scene::removeTrianglesWithBadIndices(buffer);
	if (removedTriangles)
		*removedTriangles += removed;
	return buffer;
}
} // namespace

video::ITexture* findKelvTexture(video::IVideoDriver* driver, const core::stringc& name)
{
	if (!driver || name.empty())
		return nullptr;
	// Each held texture's name is compared both with the lower-cased name and with the name as
	// written, so either form matches.
	const core::stringc key = core::toLowerAscii(name);
	for (u32 i = 0, n = driver->getTextureCount(); i < n; ++i)
	{
		video::ITexture* texture = driver->getTextureByIndex(i);
		if (texture && (texture->getName() == key || texture->getName() == name))
			return texture;
	}
	return nullptr;
}

video::ITexture* readKelvTextureRef(CKelvDeserializer& in, video::IVideoDriver* driver, core::stringc* nameOut)
{
	const core::stringc path = in.readPath();
	if (nameOut)
		*nameOut = path;
	return getKelvTexture(driver, path);
}

video::ITexture* getKelvTexture(video::IVideoDriver* driver, const core::stringc& path)
{
	if (path.empty() || !driver)
		return nullptr;
	if (video::ITexture* texture = driver->getTexture(path))
		return texture;
	const size_t twoSlashes = path.find("//");
	if (twoSlashes != core::stringc::npos)
		return driver->getTexture(path.substr(twoSlashes + 1));
	return nullptr;
}

core::stringc readKelvTextureName(CKelvDeserializer& in)
{
	core::stringc name;
	OrvaneDevice* device = in.getDevice();
	const video::ITexture* texture = readKelvTextureRef(in, device ? device->getVideoDriver() : nullptr, &name);
	// The driver's own name is preferred because it can differ from the path read, e.g. after the
	// "//" retry.
	return texture ? texture->getName() : name;
}

scene::IAnimatedMesh* readKelvMeshRef(CKelvDeserializer& in, scene::IMeshCache* cache, core::stringc* nameOut)
{
	const core::stringc path = in.readPath();
	if (nameOut)
		*nameOut = path;
	if (path.empty() || !cache)
		return nullptr;
	return cache->getMeshByName(path.c_str());
}

void readKelvMaterial(CKelvDeserializer& in, video::SMaterial& m, video::IVideoDriver* driver)
{
	m = video::SMaterial();
	// Each field must be read in exactly this order and width; one read more or fewer shifts every
	// later field of the record and every later layer.
	m.MaterialType = static_cast<s32>(in.readU32());
	m.AmbientColor = in.readColor();
	m.DiffuseColor = in.readColor();
	m.EmissiveColor = in.readColor();
	m.SpecularColor = in.readColor();
	m.Shininess = in.readFloat();
	m.MaterialTypeParam = in.readFloat();
	m.MaterialTypeParam2 = in.readFloat();
	m.Wireframe = in.readBool();
	m.GouraudShading = in.readBool();
	m.Lighting = in.readBool();
	m.ZWriteEnable = in.readBool();
	m.ZBuffer = in.readU8();
	m.BackfaceCulling = in.readBool();
	m.FrontfaceCulling = in.readBool();
	m.FogEnable = in.readBool();
	m.NormalizeNormals = in.readBool();
	// Each texture layer holds a texture reference, then three filter flags and a 16-bit wrap
	// mode.
	for (u32 layer = 0; layer < video::MATERIAL_MAX_TEXTURES; ++layer)
	{
		m.setTexture(layer, readKelvTextureRef(in, driver));
		video::SMaterialLayer& l = m.TextureLayer[layer];
		l.BilinearFilter = in.readBool();
		l.TrilinearFilter = in.readBool();
		l.AnisotropicFilter = in.readBool();
		l.TextureWrap = in.readU16();
	}
}

namespace
{
scene::IMeshBuffer* readBuffer(CKelvDeserializer& in, video::IVideoDriver* driver, bool& touched, bool& hadVertices)
{
	touched = false;
	hadVertices = false;
	// The end of this buffer's chunk is taken before the box is read, and it bounds the sub-chunk
	// loop below.
	const s32 bound = in.currentChunkEnd();
	const core::aabbox3df box = in.readBox();
	video::SMaterial material;
	core::array<u16> indices;
	bool haveIndices = false;
	Ref<scene::SMeshBuffer> standard;
	Ref<scene::SMeshBufferLightMap> twoTCoords;
	Ref<scene::SMeshBufferTangents> tangents;

	in.readSubChunks(bound, [&](u16 tag) {
		switch (tag)
		{
		case EKNT_MATERIAL:
			readKelvMaterial(in, material, driver);
			return true;
		case EKMT_INDICES:
		{
			// A later index chunk returns false and is skipped by its size, but it still marks the
			// buffer as touched.
			touched = true;
			// Only the first index chunk counts.
			if (haveIndices)
				return false;
			haveIndices = true;
			const std::vector<u8> bytes = readPayload(in);
			indices.reallocate(static_cast<u32>(bytes.size() / 2));
			// i + 1 < size stops before a trailing odd byte; e.g. 7 bytes give 3 indices.
			for (size_t i = 0; i + 1 < bytes.size(); i += 2)
				indices.push_back(static_cast<u16>(bytes[i] | (bytes[i + 1] << 8)));
			return true;
		}
		case EKMT_VERTICES:
			touched = true;
			// A second chunk of the same vertex format replaces the buffer built from an earlier
			// one.
			standard = Ref<scene::SMeshBuffer>::adopt(new scene::SMeshBuffer());
			readVertices(in, KELV_VERTEX_SIZE_STANDARD, standard->Vertices,
				[](CByteCursor& c, video::S3DVertex& v) { readStandardPart(c, v); });
			return true;
		case EKMT_VERTICES_2TCOORDS:
			touched = true;
			twoTCoords = Ref<scene::SMeshBufferLightMap>::adopt(new scene::SMeshBufferLightMap());
			readVertices(in, KELV_VERTEX_SIZE_2TCOORDS, twoTCoords->Vertices,
				[](CByteCursor& c, video::S3DVertex2TCoords& v) {
					readStandardPart(c, v);
					v.TCoords2 = c.v2();
				});
			return true;
		case EKMT_VERTICES_TANGENTS:
			touched = true;
			tangents = Ref<scene::SMeshBufferTangents>::adopt(new scene::SMeshBufferTangents());
			readVertices(in, KELV_VERTEX_SIZE_TANGENTS, tangents->Vertices,
				[](CByteCursor& c, video::S3DVertexTangents& v) {
					readStandardPart(c, v);
					v.Tangent = c.v3();
					v.Binormal = c.v3();
				});
			return true;
		default:
			return false;
		}
	});

	// When vertex chunks of several formats are present, standard beats two texture coordinates,
	// which beats tangents; the other buffers are discarded.
	hadVertices = standard || twoTCoords || tangents;
	if (standard)
	{
		finishBuffer(standard.get(), indices, material, box);
		return standard.release();
	}
	if (twoTCoords)
	{
		finishBuffer(twoTCoords.get(), indices, material, box);
		return twoTCoords.release();
	}
	if (tangents)
	{
		finishBuffer(tangents.get(), indices, material, box);
		return tangents.release();
	}
	// A buffer with neither an index nor a vertex chunk gives null; one with indices only gives an
	// empty standard buffer.
	if (!touched)
		return nullptr;
	auto* empty = new scene::SMeshBuffer();
	finishBuffer(empty, indices, material, box);
	return empty;
}
} // namespace

scene::IMeshBuffer* readKelvMeshBuffer(CKelvDeserializer& in, video::IVideoDriver* driver, bool& touched,
	u32* removedTriangles)
{
	bool hadVertices = false;
	return checked(readBuffer(in, driver, touched, hadVertices), removedTriangles);
}

scene::IMeshBuffer* readKelvMeshBuffer(CKelvDeserializer& in, video::IVideoDriver* driver, u32* removedTriangles)
{
	bool touched = false;
	bool hadVertices = false;
	// The buffer is adopted so that it is released when it is discarded below for lacking
	// vertices.
	Ref<scene::IMeshBuffer> buffer = Ref<scene::IMeshBuffer>::adopt(readBuffer(in, driver, touched, hadVertices));
	// Without a vertex chunk a static mesh gets no buffer.
	if (!hadVertices)
		return nullptr;
	return checked(buffer.release(), removedTriangles);
}

void logKelvBadIndices(const c8* meshName, u32 removedTriangles)
{
	if (removedTriangles == 0)
		return;
	const std::string text = "Mesh \"" + std::string(meshName ? meshName : "") + "\": removed " +
		std::to_string(removedTriangles) +
		(removedTriangles == 1 ? " triangle whose indices lie" : " triangles whose indices lie") +
		" past their buffer's vertices";
	os::Printer::log(text.c_str(), ELL_WARNING);
}

scene::SMesh* readKelvStaticMesh(CKelvDeserializer& in, video::IVideoDriver* driver, const c8* meshName)
{
	const s32 bound = in.currentChunkEnd();
	auto* mesh = new scene::SMesh();
	mesh->BoundingBox = in.readBox();
	u32 removed = 0;
	in.readSubChunks(bound, [&](u16 tag) {
		if (tag != EKMT_MESH_BUFFER)
			return false;
		// Only mesh-buffer sub-chunks are read, and other tags are skipped. A buffer without
		// vertices adds nothing to the mesh but still counts as read.
		if (scene::IMeshBuffer* buffer = readKelvMeshBuffer(in, driver, &removed))
		{
			mesh->addMeshBuffer(buffer);
			// Releases the one reference that readKelvMeshBuffer handed over.
			buffer->drop();
		}
		return true;
	});
	// Logged once per mesh, after all its buffers, with the total number of triangles removed.
	logKelvBadIndices(meshName, removed);
	return mesh;
}
} // namespace orv::kelv
