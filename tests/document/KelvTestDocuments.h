// Documents for the document tests, the mutation test and the benchmark, all
// made with the document writer.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/IReferenceCounted.h"
#include "engine/io/IReadFile.h"
#include "document/KelvRecordTags.h"
#include "engine/scene/CMeshBuffer.h"
#include "tools/docwriter/CKelvDocumentWriter.h"
#include "tools/docwriter/KelvRecordWriters.h"

namespace orv::test
{
//! A read file over a private copy of `bytes`, allocated to exactly their
//! size so that AddressSanitizer sees any read past the end.
inline Ref<io::IReadFile> memoryFile(const std::vector<u8>& bytes, const char* name = "test.kelv")
{
	// An empty input still gets a one-byte block, while the file is told its size is 0, so that
	// byte is never readable.
	u8* copy = new u8[bytes.empty() ? 1 : bytes.size()];
	if (!bytes.empty())
		std::memcpy(copy, bytes.data(), bytes.size());
	return Ref<io::IReadFile>::adopt(
		io::createMemoryReadFile(copy, static_cast<s32>(bytes.size()), name, true));
}

//! Bytes that start like a PNG file; the reader never decodes them.
inline std::string fakePng(u32 seed, size_t size)
{
	// The first eight bytes are the standard PNG signature; the rest is filler, and a size of 8 or
	// less yields just the signature.
	std::string data("\x89PNG\r\n\x1a\n", 8);
	// Filler letters cycle through a to z, offset by the seed so each file differs: seed 0 puts
	// 'a' + 8 % 26 = 'i' at position 8, seed 1 puts 'j' there.
	while (data.size() < size)
		data.push_back(static_cast<char>('a' + (seed + data.size()) % 26));
	return data;
}

// The defaults give the document described on makeTypicalDocument, where 58 textures plus 2
// lightmaps make its sixty textures.
struct STypicalDocumentOptions
{
	// Magic and Version go to writeFileHeader unchanged, so a test can build a header the reader
	// rejects.
	const char* Magic = "kelv";
	const char* Version = "0450";
	u32 Textures = 58;
	u32 Lightmaps = 2;
	size_t TextureSize = 300;
	// Each pair is a name and its contents, written in order as embedded scripts after the mesh.
	std::vector<std::pair<std::string, std::string>> Scripts;
	// With false the archive is left out and the end chunk follows the document chunk directly.
	bool WithArchive = true;
};

//! The document chunk: start scene, settings, one 3D scene with a root node
//! and the document script.
inline void writeTypicalDocumentChunk(tools::CKelvDocumentWriter& w)
{
	// Every beginChunk is closed by the matching endChunk in reverse order: chunk 1 encloses 1004,
	// 20, 2 and 28, and chunk 20 encloses 37 and 21.
	w.beginChunk(1);

	w.beginChunk(1004);
	w.writeU32(0);
	w.endChunk();

	w.beginChunk(20);
	w.writeU32(1);
	w.writeString("Typical document");
	w.beginChunk(37);
	w.writeU32(2);
	w.writeU32(0);
	w.writeColor(0xFF000000u);
	w.writeString("Loading $PROGRESS$...");
	w.endChunk();
	w.beginChunk(21);
	// Seven u32 values and four one-byte bools give chunk 21 a content of 7 * 4 + 4 = 32 bytes.
	for (u32 v : {800u, 600u, 4u, 32u, 0u, 16u, 0u})
		w.writeU32(v);
	for (int i = 0; i < 4; ++i)
		w.writeBool(false);
	w.endChunk();
	w.endChunk();

	w.beginChunk(2);
	w.writeU32(0);
	w.beginChunk(26);
	w.writeString("Main scene");
	w.writeColor(0xFF203040u);
	w.endChunk();
	w.beginChunk(1007);
	w.writeVector3(0.f, 5.f, -10.f);
	w.writeVector3(0.f, 0.f, 0.f);
	w.endChunk();
	// Chunk 9, nested in chunk 8, holds the single node named "root", followed by three vectors.
	w.beginChunk(8);
	w.beginChunk(9);
	w.writeU32(0x6d73686b); // "kmsh"
	w.writeS32(12345);
	w.writeString("root");
	w.writeVector3(0.f, 0.f, 0.f);
	w.writeVector3(0.f, 0.f, 0.f);
	w.writeVector3(1.f, 1.f, 1.f);
	w.endChunk();
	w.endChunk();
	w.endChunk();

	w.beginChunk(28);
	w.writeU32(0);
	w.writeString("vntPrint('hello');");
	w.endChunk();

	w.endChunk();
}

//! A scene chunk with one node of every type (nested, with materials,
//! metadata and a behaviour chunk) for the record readers and their
//! mutation test.
inline void writeRichScene(tools::CKelvDocumentWriter& w)
{
	using namespace kelv;
	// These helpers open chunks that are closed in reverse order: endNode for each beginNode, then
	// endNodeTree, then endScene.
	tools::beginScene(w, EKSCENE_3D, "Rich", 0xFF336699);
	tools::writeDefaultCamera(w, {0, 1, 2}, {0, 0, 0});
	tools::writeSceneOptions(w);
	tools::beginNodeTree(w);
	tools::beginNode(w, tools::nodeHeader(EKNODE_ROOT, 1, "root"));
	tools::writeRootData(w, video::SColorf(0.2f, 0.2f, 0.2f, 1.0f));

	// One triangle: three vertices on the x axis at 0, 1 and 2, with indices 0, 1, 2; the same
	// mesh is reused by the default case below.
	Ref<scene::SMeshBuffer> buffer = Ref<scene::SMeshBuffer>::adopt(new scene::SMeshBuffer());
	for (int i = 0; i < 3; ++i)
	{
		buffer->Vertices.push_back(video::S3DVertex(static_cast<f32>(i), 0, 0, 0, 1, 0, video::SColor(0xFFFFFFFF), 0, 0));
		buffer->Indices.push_back(static_cast<u16>(i));
	}
	Ref<scene::SMesh> mesh = Ref<scene::SMesh>::adopt(new scene::SMesh());
	mesh->addMeshBuffer(buffer.get());
	tools::SKelvMaterialToWrite material;
	// Only texture slot 0 is named, and this same material is written after every node.
	material.TextureNames[0] = "t0.png";

	tools::beginNode(w, tools::nodeHeader(EKNODE_MESH, 2, "mesh"));
	tools::writeMeshNodeData(w, SKelvStaticMeshNodeFlags(), "mesh.obj", mesh.get(), &material);
	tools::writeMaterial(w, material);
	// The metadata entry is written field by field, not with a helper; only index 3 of its 21
	// paths is non-empty.
	w.beginChunk(EKNT_METADATA);
	w.beginChunk(EKNT_METADATA_ENTRY);
	w.writeU32(0);
	w.writeU32(0);
	w.writeU32(2);
	w.writeU32(2);
	w.writeU32(0x01020304);
	for (int i = 0; i < 21; ++i)
		w.writePath(i == 3 ? "t0.png" : "");
	w.writeU32(1);
	w.writePath("");
	w.writeFloat(1.5f);
	w.writeVector3(1, 2, 3);
	w.endChunk();
	w.endChunk();
	w.beginChunk(EKNT_BEHAVIOR);
	w.writeU32(100);
	w.endChunk();

	// The camera node opens before the mesh node closes, so it nests inside the mesh; the two
	// endNode calls close the camera first, then the mesh.
	tools::beginNode(w, tools::nodeHeader(EKNODE_CAMERA, 3, "camera"));
	tools::writeCameraData(w, tools::SKelvCameraToWrite());
	tools::endNode(w);
	tools::endNode(w);

	const u32 types[] = {EKNODE_LIGHT, EKNODE_BILLBOARD, EKNODE_PATH, EKNODE_PARTICLE_SYSTEM,
		EKNODE_DUMMY_TRANSFORMATION, EKNODE_SOUND, EKNODE_OVERLAY, EKNODE_MOBILE_INPUT, EKNODE_HOTSPOT,
		EKNODE_ANIMATED_MESH, EKNODE_SKY_BOX};
	// Ids start at 10, clear of 1 to 3 used above, so the eleven nodes get ids 10 to 20 and all
	// sit directly under root.
	s32 id = 10;
	for (u32 type : types)
	{
		tools::beginNode(w, tools::nodeHeader(type, id++, "node"));
		switch (type)
		{
		case EKNODE_LIGHT: tools::writeLightData(w, SKelvLightRecord()); break;
		case EKNODE_BILLBOARD: tools::writeBillboardData(w, SKelvBillboardRecord()); break;
		case EKNODE_PATH:
		{
			SKelvPathRecord path;
			path.Points.push_back({1, 2, 3});
			tools::writePathData(w, path);
			break;
		}
		case EKNODE_PARTICLE_SYSTEM:
		{
			SKelvParticleSystemRecord particles;
			particles.Flags = 7;
			tools::writeParticleSystemData(w, particles);
			break;
		}
		case EKNODE_DUMMY_TRANSFORMATION:
			tools::writeDummyTransformationData(w, SKelvDummyTransformationRecord());
			break;
		case EKNODE_SOUND: tools::writeSoundData(w, SKelvSoundRecord()); break;
		case EKNODE_OVERLAY: tools::writeOverlayData(w, SKelvOverlayRecord()); break;
		case EKNODE_MOBILE_INPUT:
		{
			SKelvMobileInputRecord mobile;
			mobile.InputMode = 1;
			tools::writeMobileInputData(w, mobile);
			break;
		}
		case EKNODE_HOTSPOT:
		{
			SKelvHotspotRecord hotspot;
			hotspot.OnClickOpenWebsite = true;
			tools::writeHotspotData(w, hotspot);
			break;
		}
		case EKNODE_ANIMATED_MESH:
		{
			SKelvAnimatedMeshRecord animated;
			// This name matches the embedded mesh that makeTypicalDocument writes into its
			// archive.
			animated.MeshName = "#mesh_level";
			tools::writeAnimatedMeshData(w, animated);
			break;
		}
		// Only EKNODE_SKY_BOX reaches this case; it gets mesh-node data with an empty name and no
		// material argument.
		default:
			tools::writeMeshNodeData(w, SKelvStaticMeshNodeFlags(), "", mesh.get());
			break;
		}
		tools::writeMaterial(w, material);
		tools::endNode(w);
	}
	// This closes the root node opened at the start, after all of its children.
	tools::endNode(w);
	tools::endNodeTree(w);
	tools::endScene(w);
}

//! Header "kelv" "0450" 0; chunk 1; chunk 12 with sixty textures (two of them
//! "#internal_lightmap" PNGs), one "#" mesh and any scripts; chunk 23.
inline std::vector<u8> makeTypicalDocument(const STypicalDocumentOptions& o = STypicalDocumentOptions())
{
	tools::CKelvDocumentWriter w;
	w.writeFileHeader(o.Magic, o.Version, 0);
	writeTypicalDocumentChunk(w);
	if (o.WithArchive)
	{
		w.beginArchive();
		// The texture name has 39 characters before the number and ".png" after it, 43 in all for
		// two digits; snprintf truncates rather than overruns if a name is longer.
		char name[96];
		for (u32 i = 0; i < o.Textures; ++i)
		{
			std::snprintf(name, sizeof(name), "C:/Users/author/Documents/textures/wall%02u.png", i);
			// Textures use seeds 0 and up, lightmaps 100 and up, so their contents differ as long
			// as there are fewer than 100 textures.
			w.writeEmbeddedFile(tools::CKelvDocumentWriter::EMBEDDED_TEXTURE, name, fakePng(i, o.TextureSize));
		}
		for (u32 i = 0; i < o.Lightmaps; ++i)
		{
			std::snprintf(name, sizeof(name), "#internal_lightmap%u", i);
			w.writeEmbeddedFile(tools::CKelvDocumentWriter::EMBEDDED_TEXTURE, name, fakePng(100 + i, o.TextureSize));
		}
		w.writeEmbeddedFile(tools::CKelvDocumentWriter::EMBEDDED_MESH, "#mesh_level", std::string(64, '\x01'));
		for (const auto& script : o.Scripts)
			w.writeEmbeddedFile(tools::CKelvDocumentWriter::EMBEDDED_SCRIPT, script.first, script.second);
		w.endArchive();
	}
	// The end chunk follows the archive, or the document chunk when there is no archive.
	w.writeEndChunk();
	return w.takeData();
}
} // namespace orv::test
