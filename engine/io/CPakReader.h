// Reads PAK archives: a 12-byte header ("PACK", directory offset, directory
// length) and a directory of 64-byte records (56-byte name, data offset, data
// length). Entries open as windows onto the archive.
#pragma once

#include "engine/core/orvArray.h"
#include "engine/io/IReadFile.h"
#include "engine/io/SArchiveEntryNames.h"

namespace orv::io
{
struct SPakFileEntry
{
	core::stringc pakFileName;
	core::stringc simpleFileName;
	core::stringc path;
	s32 pos = 0;
	s32 length = 0;

	bool operator<(const SPakFileEntry& other) const { return simpleFileName < other.simpleFileName; }
	bool operator==(const SPakFileEntry& other) const { return simpleFileName == other.simpleFileName; }
};

class CPakReader : public virtual IReferenceCounted
{
public:
	CPakReader(IReadFile* file, bool ignoreCase, bool ignorePaths);
	~CPakReader() override;

	IReadFile* openFile(const c8* filename);
	IReadFile* openFile(s32 index);
	s32 findFile(const c8* filename);

	u32 getFileCount() const { return FileList.size(); }
	const SPakFileEntry* getFileInfo(u32 index) const;

private:
	void scanDirectory();

	IReadFile* File = nullptr;
	bool IgnoreCase = true;
	bool IgnorePaths = true;
	u8 Header[12] = {};
	core::array<SPakFileEntry> FileList;
};
} // namespace orv::io
