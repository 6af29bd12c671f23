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
	std::vector<SInspectChunk> TopLevel;
	std::vector<kelv::SKelvArchiveEntry> Archive;
	u32 ScriptCount = 0;
	bool Truncated = false;

	// The document's records, as the player loads them.
	bool HasRecords = false;
	kelv::SDocumentSettings Settings;
	s32 StartScene = -1;
	std::vector<SInspectScene> Scenes;
	u32 ScriptLength = 0;
};

//! Inspects the file at `path`. Always fills `report`; false when the file
//! cannot be opened.
bool inspectFile(const char* path, SInspectReport& report);

//! One JSON object (no trailing newline).
std::string formatInspectJson(const SInspectReport& report);
//! A readable listing, one item per line.
std::string formatInspectText(const SInspectReport& report);

//! A JSON string literal for arbitrary bytes: quotes, backslashes and control
//! characters are escaped; bytes that are not valid UTF-8 become U+FFFD.
std::string jsonString(std::string_view bytes);
} // namespace orv::tools
