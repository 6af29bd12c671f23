// Writes Vantorix documents: the file header, the little-endian primitives and
// nested chunks whose sizes are filled in when each chunk is closed. Tests,
// benchmarks and the demo build their documents with it, so every document the
// project uses can be regenerated from code. Record writers for each record
// kind are added on top of these primitives.
//
// The document is built in memory; getData() or saveToFile() take it out.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/SColor.h"
#include "engine/core/aabbox3d.h"
#include "engine/core/matrix4.h"
#include "engine/core/orvTypes.h"
#include "engine/core/vector2d.h"
#include "engine/core/vector3d.h"

namespace orv::tools
{
class CKelvDocumentWriter
{
public:
	//! Kind bits of embedded files.
	enum E_EMBEDDED_KIND : u32
	{
		EMBEDDED_TEXTURE = 1,
		EMBEDDED_SOUND = 2,
		EMBEDDED_MESH = 4,
		EMBEDDED_SCRIPT = 8
	};

	//! Top-level tags.
	static constexpr u16 TAG_DOCUMENT = 1;
	static constexpr u16 TAG_ARCHIVE = 12;
	static constexpr u16 TAG_ARCHIVE_ENTRY = 13;
	static constexpr u16 TAG_END = 23;

	// --- header -------------------------------------------------------------

	//! Magic and version are four bytes each ("kelv" or "kelV", "0450").
	void writeFileHeader(std::string_view magic = "kelv", std::string_view version = "0450", u32 reserved = 0);

	// --- primitives ---------------------------------------------------------

	void writeU8(u8 v);
	void writeBool(bool v);
	void writeU16(u16 v);
	void writeU32(u32 v);
	void writeS32(s32 v);
	void writeFloat(f32 v);
	//! ARGB, alpha in the most significant byte.
	void writeColor(video::SColor c);
	void writeColor(u32 argb);
	//! u32 byte length, then the bytes (no terminator).
	void writeString(std::string_view s);
	//! A path is written as a string; the reader resolves it.
	void writePath(std::string_view s);
	void writeVector2(f32 x, f32 y);
	void writeVector2(const core::vector2df& v);
	void writeVector3(f32 x, f32 y, f32 z);
	void writeVector3(const core::vector3df& v);
	void writeColorf(f32 r, f32 g, f32 b, f32 a);
	void writeColorf(const video::SColorf& c);
	//! Stored in the order w, x, y, z.
	void writeQuaternion(f32 w, f32 x, f32 y, f32 z);
	//! Sixteen floats, element 0 to 15.
	void writeMatrix(const f32* m16);
	void writeMatrix(const core::matrix4& m);
	//! Minimum edge, then maximum edge.
	void writeBox(const core::aabbox3df& box);
	void writeBox(f32 minX, f32 minY, f32 minZ, f32 maxX, f32 maxY, f32 maxZ);
	void writeBytes(const void* data, size_t size);

	// --- chunks -------------------------------------------------------------

	//! Opens a chunk: its size is filled in by the matching endChunk().
	void beginChunk(u16 tag);
	//! Closes the innermost open chunk. False when none is open, or its
	//! payload does not fit a 32-bit size.
	bool endChunk();
	u32 getOpenChunkCount() const { return static_cast<u32>(OpenChunks.size()); }
	//! A whole chunk whose payload is given.
	void writeChunk(u16 tag, const void* payload, size_t size);
	//! A raw chunk header with any size (for damaged documents in tests).
	void writeChunkHeader(u16 tag, u32 size);
	//! Offsets of every chunk header written so far, in file order.
	const std::vector<size_t>& getChunkOffsets() const { return ChunkOffsets; }

	// --- archive and end ------------------------------------------------------

	void beginArchive() { beginChunk(TAG_ARCHIVE); }
	bool endArchive() { return endChunk(); }
	//! One archive entry (chunk 13): kind, name, length, data.
	void writeEmbeddedFile(u32 kind, std::string_view name, const void* data, size_t size);
	void writeEmbeddedFile(u32 kind, std::string_view name, std::string_view data);
	//! The final chunk 23 with its 4-byte payload 0.
	void writeEndChunk();

	// --- script classes of script-defined behaviours and actions ---------------

	//! The folder that holds the script class files ("" for none). With a
	//! folder set, every script-defined behaviour or action written queues
	//! its class's file: the folder, a "/" (unless the folder ends in "/" or
	//! "\\"), the class name and ".js".
	void setScriptFolder(std::string_view folder) { ScriptFolder = folder; }
	const std::string& getScriptFolder() const { return ScriptFolder; }
	//! Queues the file of the class (once per class name); nothing without a
	//! script folder or for an empty name.
	void addScriptClassFile(std::string_view className);
	//! The queued classes and their files, in the order they were queued.
	const std::vector<std::pair<std::string, std::string>>& getScriptClassFiles() const { return ScriptClassFiles; }
	//! Writes each queued file as an embedded script (inside an open
	//! archive) named by its class. False when a file could not be read; it
	//! is left out and the rest are written.
	bool writeScriptClassFiles();

	// --- result ---------------------------------------------------------------

	const std::vector<u8>& getData() const { return Data; }
	size_t getSize() const { return Data.size(); }
	//! Takes the bytes out; the writer is empty afterwards.
	std::vector<u8> takeData();
	//! Overwrites four bytes at `offset` (little-endian); false when out of range.
	bool patchU32(size_t offset, u32 value);
	//! False when the file cannot be written.
	bool saveToFile(const char* path) const;
	void reserve(size_t bytes) { Data.reserve(bytes); }

private:
	std::vector<u8> Data;
	std::vector<size_t> OpenChunks;
	std::vector<size_t> ChunkOffsets;
	std::string ScriptFolder;
	std::vector<std::pair<std::string, std::string>> ScriptClassFiles;
};
} // namespace orv::tools
