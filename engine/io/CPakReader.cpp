/*
 * Parses a PAK archive's directory into a list of entries at construction and opens entries as
 * limited windows onto the one archive file. The constructor grabs the archive, scans the header
 * and the directory records, then sorts by lookup name, which the binary search in findFile relies
 * on. Opening an entry seeks the archive to the entry's offset before wrapping it, so every entry
 * opened from the same reader moves the same underlying file position.
 */
#include "engine/io/CPakReader.h"

#include <cstring>

#include "engine/core/ILogger.h"

namespace orv::io
{
namespace
{
u32 le32(const u8* p)
{
	return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
		(static_cast<u32>(p[3]) << 24);
}

constexpr s64 RecordSize = 64;
constexpr size_t NameSize = 56;
} // namespace

CPakReader::CPakReader(IReadFile* file, bool ignoreCase, bool ignorePaths)
	: File(file), IgnoreCase(ignoreCase), IgnorePaths(ignorePaths)
{
	if (!File)
		return;
	File->grab();
	scanDirectory();
	FileList.sort();
}

CPakReader::~CPakReader()
{
	if (File)
		File->drop();
}

void CPakReader::scanDirectory()
{
	if (File->read(Header, sizeof(Header)) != static_cast<s32>(sizeof(Header)))
		return;
	if (Header[0] != 'P' || Header[1] != 'A')
		return;

	const s64 archiveSize = File->getSize();
	const s64 dirOffset = le32(Header + 4);
	const s64 dirLength = le32(Header + 8);
	s64 records = dirLength / RecordSize;
	// A directory running past the archive is cut: with a size of 1000, an offset of 900 and a
	// length of 640, records drop from 10 to (1000 - 900) / 64 = 1.
	if (dirOffset + records * RecordSize > archiveSize)
	{
		os::Printer::log("PAK directory lies past the end of the archive", File->getFileName(), ELL_ERROR);
		records = dirOffset >= archiveSize ? 0 : (archiveSize - dirOffset) / RecordSize;
	}
	if (records <= 0 || !File->seek(static_cast<s32>(dirOffset)))
		return;

	for (s64 i = 0; i < records; ++i)
	{
		u8 record[RecordSize];
		if (File->read(record, RecordSize) != RecordSize)
		{
			os::Printer::log("PAK directory is truncated", File->getFileName(), ELL_ERROR);
			break;
		}
		const c8* rawName = reinterpret_cast<const c8*>(record);
		// The name field need not end in a NUL; strnlen caps it at the 56 bytes of the field.
		const std::string_view name(rawName, strnlen(rawName, NameSize));
		const SArchiveEntryNames names = SArchiveEntryNames::derive(name, IgnoreCase, IgnorePaths);

		SPakFileEntry entry;
		entry.pakFileName = names.StoredName;
		entry.path = names.Path;
		entry.simpleFileName = names.LookupName;
		s64 pos = le32(record + NameSize);
		s64 length = le32(record + NameSize + 4);
		// Tested as length > size - pos so that pos + length is never formed; an entry that
		// overruns is cut to end at the archive end.
		if (pos > archiveSize || length > archiveSize - pos)
		{
			os::Printer::log("PAK entry's data lies past the end of the archive", entry.pakFileName.c_str(), ELL_ERROR);
			if (pos > archiveSize)
				pos = archiveSize;
			length = archiveSize - pos;
		}
		entry.pos = static_cast<s32>(pos);
		entry.length = static_cast<s32>(length);
		FileList.push_back(std::move(entry));
	}
}

const SPakFileEntry* CPakReader::getFileInfo(u32 index) const
{
	return index < FileList.size() ? &FileList[index] : nullptr;
}

s32 CPakReader::findFile(const c8* filename)
{
	if (!filename)
		return -1;
	SPakFileEntry key;
	key.simpleFileName = SArchiveEntryNames::lookupKey(filename, IgnoreCase, IgnorePaths);
	return FileList.binary_search(key);
}

IReadFile* CPakReader::openFile(const c8* filename)
{
	return openFile(findFile(filename));
}

IReadFile* CPakReader::openFile(s32 index)
{
	if (index < 0 || static_cast<u32>(index) >= FileList.size())
		return nullptr;
	const SPakFileEntry& entry = FileList[static_cast<u32>(index)];
	// The seek must come first because the window starts wherever the archive stands when it is
	// created.
	if (!File->seek(entry.pos))
		return nullptr;
	return createLimitReadFile(entry.simpleFileName.c_str(), File, entry.length);
}
} // namespace orv::io
