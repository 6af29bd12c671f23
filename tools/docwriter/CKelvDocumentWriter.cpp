/*
 * Builds a document in a growing byte vector: little-endian numbers, length-prefixed strings, and
 * chunks of a 2-byte tag and a 4-byte size. beginChunk pushes the header offset onto OpenChunks
 * and writes a size of 0, and endChunk pops it and patches in the size of everything written
 * since, so chunks nest and must be closed innermost first. ChunkOffsets records every header
 * written, for later inspection. Script class files are queued while records are written and
 * embedded at once by writeScriptClassFiles, which needs an open archive.
 */
#include "tools/docwriter/CKelvDocumentWriter.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace orv::tools
{
namespace
{
// Little-endian: the least significant byte goes first.
void putU32(u8* p, u32 v)
{
	p[0] = static_cast<u8>(v);
	p[1] = static_cast<u8>(v >> 8);
	p[2] = static_cast<u8>(v >> 16);
	p[3] = static_cast<u8>(v >> 24);
}

//! Exactly four bytes: shorter texts are padded with '0', longer ones cut.
void putFour(std::vector<u8>& out, std::string_view text)
{
	// A short text is padded with '0' ("kel" gives "kel0"); a longer one is cut ("kelvX" gives
	// "kelv").
	for (size_t i = 0; i < 4; ++i)
		out.push_back(static_cast<u8>(i < text.size() ? text[i] : '0'));
}
} // namespace

// The header always takes 12 bytes: four for the magic, four for the version and four for the
// reserved word.
void CKelvDocumentWriter::writeFileHeader(std::string_view magic, std::string_view version, u32 reserved)
{
	putFour(Data, magic);
	putFour(Data, version);
	writeU32(reserved);
}

void CKelvDocumentWriter::writeU8(u8 v)
{
	Data.push_back(v);
}

void CKelvDocumentWriter::writeBool(bool v)
{
	Data.push_back(v ? 1 : 0);
}

void CKelvDocumentWriter::writeU16(u16 v)
{
	Data.push_back(static_cast<u8>(v));
	Data.push_back(static_cast<u8>(v >> 8));
}

void CKelvDocumentWriter::writeU32(u32 v)
{
	u8 b[4];
	putU32(b, v);
	Data.insert(Data.end(), b, b + 4);
}

void CKelvDocumentWriter::writeS32(s32 v)
{
	writeU32(static_cast<u32>(v));
}

void CKelvDocumentWriter::writeFloat(f32 v)
{
	u32 bits;
	// memcpy copies the float's bit pattern unchanged, so the reader gets back the exact value.
	std::memcpy(&bits, &v, sizeof(bits));
	writeU32(bits);
}

void CKelvDocumentWriter::writeColor(video::SColor c)
{
	writeU32(c.color);
}

void CKelvDocumentWriter::writeColor(u32 argb)
{
	writeU32(argb);
}

void CKelvDocumentWriter::writeString(std::string_view s)
{
	writeU32(static_cast<u32>(s.size()));
	writeBytes(s.data(), s.size());
}

void CKelvDocumentWriter::writePath(std::string_view s)
{
	writeString(s);
}

void CKelvDocumentWriter::writeVector2(f32 x, f32 y)
{
	writeFloat(x);
	writeFloat(y);
}

void CKelvDocumentWriter::writeVector2(const core::vector2df& v)
{
	writeVector2(v.X, v.Y);
}

void CKelvDocumentWriter::writeVector3(f32 x, f32 y, f32 z)
{
	writeFloat(x);
	writeFloat(y);
	writeFloat(z);
}

void CKelvDocumentWriter::writeVector3(const core::vector3df& v)
{
	writeVector3(v.X, v.Y, v.Z);
}

void CKelvDocumentWriter::writeColorf(f32 r, f32 g, f32 b, f32 a)
{
	writeFloat(r);
	writeFloat(g);
	writeFloat(b);
	writeFloat(a);
}

void CKelvDocumentWriter::writeColorf(const video::SColorf& c)
{
	writeColorf(c.r, c.g, c.b, c.a);
}

void CKelvDocumentWriter::writeQuaternion(f32 w, f32 x, f32 y, f32 z)
{
	writeFloat(w);
	writeFloat(x);
	writeFloat(y);
	writeFloat(z);
}

void CKelvDocumentWriter::writeMatrix(const f32* m16)
{
	for (int i = 0; i < 16; ++i)
		writeFloat(m16[i]);
}

void CKelvDocumentWriter::writeMatrix(const core::matrix4& m)
{
	// Elements are written in the order matrix4's index operator gives them, 0 to 15.
	for (u32 i = 0; i < 16; ++i)
		writeFloat(m[i]);
}

void CKelvDocumentWriter::writeBox(const core::aabbox3df& box)
{
	writeVector3(box.MinEdge);
	writeVector3(box.MaxEdge);
}

void CKelvDocumentWriter::writeBox(f32 minX, f32 minY, f32 minZ, f32 maxX, f32 maxY, f32 maxZ)
{
	writeVector3(minX, minY, minZ);
	writeVector3(maxX, maxY, maxZ);
}

void CKelvDocumentWriter::writeBytes(const void* data, size_t size)
{
	// Empty input adds nothing and does not touch data.
	if (size == 0)
		return;
	const u8* p = static_cast<const u8*>(data);
	Data.insert(Data.end(), p, p + size);
}

void CKelvDocumentWriter::writeChunkHeader(u16 tag, u32 size)
{
	// Every header is recorded, including raw ones from writeChunkHeader that are never closed.
	ChunkOffsets.push_back(Data.size());
	writeU16(tag);
	writeU32(size);
}

void CKelvDocumentWriter::beginChunk(u16 tag)
{
	// beginChunk writes a placeholder size of 0 for endChunk to overwrite.
	OpenChunks.push_back(Data.size());
	writeChunkHeader(tag, 0);
}

bool CKelvDocumentWriter::endChunk()
{
	if (OpenChunks.empty())
		return false;
	const size_t header = OpenChunks.back();
	OpenChunks.pop_back();
	// The payload is everything after the 6-byte header: a chunk opened at offset 12 with 30 bytes
	// now written has a payload of 30 - 12 - 6 = 12. An inner chunk closed before it is counted in
	// full.
	const size_t payload = Data.size() - header - 6;
	// A payload too large for 32 bits leaves the size 0, and the chunk is already removed from the
	// open list.
	if (payload > std::numeric_limits<u32>::max())
		return false;
	// The size field sits after the 2-byte tag.
	putU32(Data.data() + header + 2, static_cast<u32>(payload));
	return true;
}

void CKelvDocumentWriter::writeChunk(u16 tag, const void* payload, size_t size)
{
	beginChunk(tag);
	writeBytes(payload, size);
	endChunk();
}

void CKelvDocumentWriter::writeEmbeddedFile(u32 kind, std::string_view name, const void* data, size_t size)
{
	// Entry layout: kind, name as a string, data length, then the data.
	beginChunk(TAG_ARCHIVE_ENTRY);
	writeU32(kind);
	writeString(name);
	writeU32(static_cast<u32>(size));
	writeBytes(data, size);
	endChunk();
}

void CKelvDocumentWriter::writeEmbeddedFile(u32 kind, std::string_view name, std::string_view data)
{
	writeEmbeddedFile(kind, name, data.data(), data.size());
}

void CKelvDocumentWriter::addScriptClassFile(std::string_view className)
{
	// Without a folder or with an empty name nothing is queued.
	if (ScriptFolder.empty() || className.empty())
		return;
	// A class already queued is not queued again, so each file is embedded once.
	for (const auto& queued : ScriptClassFiles)
		if (queued.first == className)
			return;
	std::string path = ScriptFolder;
	// A folder ending in either separator gets no extra "/": "scripts" and "scripts/" both give
	// "scripts/Door.js".
	if (path.back() != '/' && path.back() != '\\')
		path += '/';
	path.append(className);
	path += ".js";
	ScriptClassFiles.emplace_back(std::string(className), std::move(path));
}

bool CKelvDocumentWriter::writeScriptClassFiles()
{
	bool all = true;
	for (const auto& [className, path] : ScriptClassFiles)
	{
		std::ifstream file(path, std::ios::binary);
		std::ostringstream text;
		text << file.rdbuf();
		// A file that cannot be opened leaves the stream failed; it is skipped and counted, and
		// the loop goes on with the rest.
		if (!file)
		{
			all = false;
			continue;
		}
		writeEmbeddedFile(EMBEDDED_SCRIPT, className, text.str());
	}
	return all;
}

void CKelvDocumentWriter::writeEndChunk()
{
	// Tag 23 with four zero bytes: 10 bytes in all.
	beginChunk(TAG_END);
	writeU32(0);
	endChunk();
}

std::vector<u8> CKelvDocumentWriter::takeData()
{
	std::vector<u8> out;
	// swap leaves Data empty; the chunk bookkeeping is cleared too, while the script folder and
	// queued files stay.
	out.swap(Data);
	OpenChunks.clear();
	ChunkOffsets.clear();
	return out;
}

bool CKelvDocumentWriter::patchU32(size_t offset, u32 value)
{
	// Checking offset > size first keeps the subtraction from wrapping; with 10 bytes, offset 6
	// fits but offset 7 leaves only 3.
	if (offset > Data.size() || Data.size() - offset < 4)
		return false;
	putU32(Data.data() + offset, value);
	return true;
}

bool CKelvDocumentWriter::saveToFile(const char* path) const
{
	std::FILE* f = std::fopen(path, "wb");
	if (!f)
		return false;
	// An empty document writes nothing and counts as written; success needs the full write and an
	// fclose that flushes without error.
	const bool ok = Data.empty() || std::fwrite(Data.data(), 1, Data.size(), f) == Data.size();
	return std::fclose(f) == 0 && ok;
}
} // namespace orv::tools
