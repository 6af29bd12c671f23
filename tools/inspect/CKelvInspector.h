// What vantorix-inspect reports about a document or a published executable:
// the trailer (when the file ends in one, the document it points at is
// inspected), the document's file header, the load result, the top-level
// chunks and the embedded-file archive.
#pragma once

#include <string>
#include <vector>

#include "app/SPlayerTrailer.h"
#include "document/KelvBehaviorRecords.h"
#include "document/KelvDocumentReader.h"
#include "document/SKelvDocumentSettings.h"

namespace orv::tools
{
struct SInspectChunk
{
	u16 Tag = 0;
	//! The payload size the header claims.
	u32 Size = 0;
	//! Offset of the chunk header inside the document.
	s32 Offset = 0;
};

//! A node of a scene's tree as loaded.
struct SInspectNode
{
	//! Four-letter type code.
	u32 Type = 0;
	s32 Id = -1;
	std::string Name;
	//! The behaviour records stored with the node.
	std::vector<kelv::SKelvBehaviorRecord> Behaviors;
	std::vector<SInspectNode> Children;
};

struct SInspectScene
{
	u32 Type = 0;
	std::string Name;
	u32 Background = 0;
	//! Every node below the scene's root.
	u32 NodeCount = 0;
	std::vector<SInspectNode> Nodes;
	//! Behaviours of the scene's top-level node (they go to the root).
	std::vector<kelv::SKelvBehaviorRecord> RootBehaviors;
};

struct SInspectReport
{
	std::string FileName;
	bool Opened = false;
	s64 FileSize = 0;
	//! Present when the file ends in a trailer with the right magic.
	bool HasTrailer = false;
	app::SPlayerTrailer Trailer;
	//! Set when something prevented reading the document (for the text output).
	std::string Error;
	bool HasHeader = false;
	kelv::SKelvFileHeader Header;
	s32 Result = kelv::EKLR_NO_FILE;
	//! The first top-level chunks (at most INSPECT_MAX_TOP_LEVEL_CHUNKS).
	std::vector<SInspectChunk> TopLevel;
	//! Bytes after the listed chunks, which are not looked at (0 when every
	//! chunk is listed), and where they start.
	s64 UnlistedBytes = 0;
	s64 UnlistedOffset = 0;
	//! The embedded files the player loads.
	std::vector<kelv::SKelvArchiveEntry> Archive;
	//! An archive chunk that is not right after the document chunk: the
	//! player ignores it. Empty reason when there is none.
	std::string IgnoredArchiveReason;
	std::vector<kelv::SKelvArchiveEntry> IgnoredArchive;
	u32 ScriptCount = 0;
	bool Truncated = false;

	// The document's records, as the player loads them.
	bool HasRecords = false;
	kelv::SDocumentSettings Settings;
	s32 StartScene = -1;
	std::vector<SInspectScene> Scenes;
	u32 ScriptLength = 0;
};

//! The largest file that can be inspected, as the player reads files.
constexpr u64 INSPECT_MAX_FILE_SIZE = 0x7FFFFFFF;

//! Top-level chunks listed at most: a document has three (1, 12 and 23), so
//! anything past this is data that follows a document, summarised in one line.
constexpr size_t INSPECT_MAX_TOP_LEVEL_CHUNKS = 16;

//! Inspects the file at `path`. Always fills `report`; false when the file
//! cannot be opened.
bool inspectFile(const char* path, SInspectReport& report);

//! One JSON object (no trailing newline).
std::string formatInspectJson(const SInspectReport& report);
//! A readable listing, one item per line.
std::string formatInspectText(const SInspectReport& report);

//! A JSON string literal for arbitrary bytes, as the JSON output writes it:
//! quotes, backslashes and control characters are escaped; bytes that are
//! not valid UTF-8 become U+FFFD.
std::string jsonString(std::string_view bytes);
} // namespace orv::tools
