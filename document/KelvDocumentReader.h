// Reading a whole document: the header and version check, the embedded-file
// archive (read first, so that the records find their textures, sounds and
// meshes), then the records of the document chunk.
//
// The reader knows the container only. What the document chunk's records
// mean is decided by the IKelvDocumentRecordReader in the context (the
// in-memory document plugs in there); what happens to embedded textures,
// sounds and meshes is decided by the IKelvEmbeddedFileSink. Embedded scripts
// go to the load report. Without a record reader every record is skipped by
// its size; without a sink every embedded resource is skipped with a note.
#pragma once

#include "document/CKelvDeserializer.h"
#include "document/CKelvWarningAndErrorReceiver.h"
#include "engine/core/orvArray.h"

namespace orv::kelv
{
//! Result of reading a document.
enum E_KELV_LOAD_RESULT : s32
{
	EKLR_SUCCESS = 0,
	//! The document's version is newer than the player's.
	EKLR_VERSION_TOO_NEW = 1,
	//! Wrong magic, or the first chunk is not the document chunk.
	EKLR_NOT_A_DOCUMENT = 2,
	EKLR_NO_FILE = 3
};

//! Top-level chunk tags.
enum E_KELV_TOP_LEVEL_TAG : u16
{
	EKT_DOCUMENT = 1,
	EKT_ARCHIVE = 12,
	EKT_ARCHIVE_ENTRY = 13,
	EKT_END = 23
};

//! Kind bits of an embedded file; writers set exactly one.
enum E_KELV_EMBEDDED_KIND : u32
{
	EKEK_TEXTURE = 1,
	EKEK_SOUND = 2,
	EKEK_MESH = 4,
	EKEK_SCRIPT = 8
};

//! One entry of the embedded-file archive, as its header says.
struct SKelvArchiveEntry
{
	u32 Kind = 0;
	core::stringc Name;
	//! The length the entry claims.
	u32 Length = 0;
	//! Absolute position of the data in the document file.
	s32 DataOffset = 0;
	//! The bytes that are really there: the length cut to the entry's chunk.
	s32 DataLength = 0;
};

//! Reads the records inside the document chunk.
class IKelvDocumentRecordReader
{
public:
	virtual ~IKelvDocumentRecordReader() = default;
	//! Called after the header of each sub-chunk of the document chunk has
	//! been read. Reads the record and returns true, or returns false to have
	//! the chunk skipped.
	virtual bool readDocumentRecord(CKelvDeserializer& in, u16 tag) = 0;
};

//! Receives the embedded textures, sounds and meshes.
class IKelvEmbeddedFileSink
{
public:
	virtual ~IKelvEmbeddedFileSink() = default;
	//! False when the file is not wanted (a resource of that name exists
	//! already: the first one registered wins). Its data is then skipped unread.
	virtual bool wantsEmbeddedFile(E_KELV_EMBEDDED_KIND kind, const core::stringc& name) = 0;
	//! Called before the first entry is handed over, with every entry of the
	//! archive in file order (as their headers say) and the document file, so
	//! that work on them can start early. The calls below follow in the same
	//! order as without it. The file must be left where it stands.
	virtual void beginArchive(io::IReadFile* /*document*/, const core::array<SKelvArchiveEntry>& /*entries*/) {}
	//! Called after the last entry of the archive.
	virtual void endArchive() {}
	//! A window onto the document file over the texture's bytes, named with the
	//! entry's name. Grab it to keep it.
	virtual void addEmbeddedTexture(const SKelvArchiveEntry& entry, io::IReadFile* data) = 0;
	//! The sound file's bytes; copy what must be kept.
	virtual void addEmbeddedSound(const core::stringc& name, const u8* data, s32 size) = 0;
	//! Reads an embedded mesh record at the current position of `in`; its data
	//! ends at `dataEnd`. The reader moves on to the next entry afterwards.
	virtual void addEmbeddedMesh(const core::stringc& name, CKelvDeserializer& in, s32 dataEnd) = 0;
};

//! What a document read needs, and what it reports back.
struct SKelvReadContext
{
	OrvaneDevice* Device = nullptr;
	snd::ISoundEngine* SoundEngine = nullptr;
	//! Receives one entry per embedded script; may be null.
	CKelvWarningAndErrorReceiver* LoadReport = nullptr;
	IKelvDocumentRecordReader* Records = nullptr;
	IKelvEmbeddedFileSink* EmbeddedFiles = nullptr;
	//! When set, every archive entry is appended here in file order.
	core::array<SKelvArchiveEntry>* ArchiveListing = nullptr;

	// Filled by the read.
	SKelvFileHeader Header;
	core::stringc FileName;
	bool HasArchive = false;
	//! Some read ran past the end of the file; what was read is kept.
	bool Truncated = false;
};

//! Reads the whole document from the start of `file`. Returns an
//! E_KELV_LOAD_RESULT (0 to 3).
s32 readKelvDocument(io::IReadFile* file, SKelvReadContext& context);

//! Reads the file header, checks magic and version and reads the document
//! chunk's header: afterwards `in` stands at the start of the document chunk's
//! payload. Returns EKLR_SUCCESS, EKLR_VERSION_TOO_NEW or EKLR_NOT_A_DOCUMENT.
//! Used for the first read and again for scene reloads.
s32 readKelvPreamble(CKelvDeserializer& in, SKelvFileHeader* header = nullptr);

//! Reads the embedded-file archive whose chunk header `in` has just read.
void readKelvArchive(CKelvDeserializer& in, SKelvReadContext& context);
} // namespace orv::kelv
