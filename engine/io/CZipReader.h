// Reads the entries of a zip archive. The local headers are scanned from the
// archive file's position at construction; stored entries open as windows onto
// the archive, deflated ones are inflated whole into memory.
//
// Size fields are never trusted: an entry's compressed size is cut to what is
// left of the archive, a deflated entry may not claim more than deflate can
// produce from its compressed bytes, and the inflated length must match the
// claim. Entries whose sizes follow their data (general purpose flag bit 3)
// take their sizes from the central directory.
#pragma once

#include "engine/core/orvArray.h"
#include "engine/io/IReadFile.h"
#include "engine/io/SArchiveEntryNames.h"

namespace orv::io
{
//! The 30-byte local file header, decoded from little-endian.
struct SZIPFileHeader
{
	u32 Sig = 0;
	u16 VersionToExtract = 0;
	u16 GeneralBitFlag = 0;
	u16 CompressionMethod = 0;
	u16 LastModFileTime = 0;
	u16 LastModFileDate = 0;
	u32 DataDescriptorCRC32 = 0;
	u32 CompressedSize = 0;
	u32 UncompressedSize = 0;
	u16 FilenameLength = 0;
	u16 ExtraFieldLength = 0;

	static constexpr u32 Signature = 0x04034B50;
	static constexpr s32 Size = 30;
	static SZIPFileHeader decode(const u8* bytes);
};

struct SZipFileEntry
{
	core::stringc zipFileName;
	core::stringc simpleFileName;
	core::stringc path;
	//! Absolute position of the entry's data in the archive file.
	s32 fileDataPosition = 0;
	SZIPFileHeader header;
	//! The sizes used for reading, after the checks against the archive.
	s32 compressedSize = 0;
	u32 uncompressedSize = 0;

	bool operator<(const SZipFileEntry& other) const { return simpleFileName < other.simpleFileName; }
	bool operator==(const SZipFileEntry& other) const { return simpleFileName == other.simpleFileName; }
};

class CZipReader : public virtual IReferenceCounted
{
public:
	CZipReader(IReadFile* file, bool ignoreCase, bool ignorePaths);
	~CZipReader() override;

	//! Opens the entry with the given name, or null.
	IReadFile* openFile(const c8* filename);
	//! Opens the entry at the index (after sorting), or null.
	IReadFile* openFile(s32 index);
	//! Index of the entry with the name, or -1.
	s32 findFile(const c8* filename);

	u32 getFileCount() const { return FileList.size(); }
	const SZipFileEntry* getFileInfo(u32 index) const;

private:
	void scanLocalHeaders();
	bool sizesFromCentralDirectory(s64 localHeaderPos, u32& compressed, u32& uncompressed);
	void readCentralDirectory();
	IReadFile* inflateEntry(const SZipFileEntry& entry);

	IReadFile* File = nullptr;
	bool IgnoreCase = true;
	bool IgnorePaths = true;
	core::array<SZipFileEntry> FileList;

	//! Sizes by absolute local header position, read on first need.
	struct SCentralSizes
	{
		s64 LocalHeaderPos;
		u32 Compressed;
		u32 Uncompressed;
	};
	std::vector<SCentralSizes> CentralSizes;
	bool CentralDirectoryRead = false;
};
} // namespace orv::io
