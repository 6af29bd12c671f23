// Documents for the document tests, the mutation test and the benchmark, all
// made with the document writer.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/IReferenceCounted.h"
#include "engine/io/IReadFile.h"
#include "tools/docwriter/CKelvDocumentWriter.h"

namespace orv::test
{
//! A read file over a private copy of `bytes`, allocated to exactly their
//! size so that AddressSanitizer sees any read past the end.
inline Ref<io::IReadFile> memoryFile(const std::vector<u8>& bytes, const char* name = "test.kelv")
{
	u8* copy = new u8[bytes.empty() ? 1 : bytes.size()];
	if (!bytes.empty())
		std::memcpy(copy, bytes.data(), bytes.size());
	return Ref<io::IReadFile>::adopt(
		io::createMemoryReadFile(copy, static_cast<s32>(bytes.size()), name, true));
}

//! Bytes that start like a PNG file; the reader never decodes them.
inline std::string fakePng(u32 seed, size_t size)
{
	std::string data("\x89PNG\r\n\x1a\n", 8);
	while (data.size() < size)
		data.push_back(static_cast<char>('a' + (seed + data.size()) % 26));
	return data;
}

struct STypicalDocumentOptions
{
	const char* Magic = "kelv";
	const char* Version = "0450";
	u32 Textures = 58;
	u32 Lightmaps = 2;
	size_t TextureSize = 300;
	std::vector<std::pair<std::string, std::string>> Scripts;
	bool WithArchive = true;
};

//! The document chunk: start scene, settings, one 3D scene with a root node
//! and the document script.
inline void writeTypicalDocumentChunk(tools::CKelvDocumentWriter& w)
{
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
		char name[96];
		for (u32 i = 0; i < o.Textures; ++i)
		{
			std::snprintf(name, sizeof(name), "C:/Users/author/Documents/textures/wall%02u.png", i);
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
	w.writeEndChunk();
	return w.takeData();
}
} // namespace orv::test
