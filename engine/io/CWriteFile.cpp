/*
 * Writes a disk file through stdio, opened with "wb" to truncate or "ab" to append, and passes
 * write, seek and position calls straight to the FILE stream. Both constructors fill the UTF-8 and
 * UTF-16 names before opening, and the factories return only files that opened.
 */
#include "engine/io/CWriteFile.h"

#include <algorithm>
#include <climits>
#include <sys/types.h>

namespace orv::io
{
CWriteFile::CWriteFile(const c8* fileName, bool append)
	: Filename(fileName ? fileName : ""), FilenameW(core::utf8ToUtf16(Filename))
{
	openFile(append);
}

CWriteFile::CWriteFile(const c16* fileName, bool append)
	: FilenameW(fileName ? fileName : u"")
{
	Filename = core::utf16ToUtf8(FilenameW);
	openFile(append);
}

CWriteFile::~CWriteFile()
{
	if (File)
		fclose(File);
}

void CWriteFile::openFile(bool append)
{
	if (Filename.empty())
		return;
	File = fopen(Filename.c_str(), append ? "ab" : "wb");
	if (!File)
		return;
	// The size is measured at open: 0 after truncation, the existing length when appending, capped
	// at INT32_MAX.
	fseeko(File, 0, SEEK_END);
	const off_t size = ftello(File);
	FileSize = size < 0 ? 0 : static_cast<s32>(std::min<off_t>(size, INT32_MAX));
	// In "ab" mode stdio always writes at the end, so this rewind and later seeks change what
	// getPos reports, not where data lands.
	fseeko(File, 0, SEEK_SET);
}

s32 CWriteFile::write(const void* buffer, s32 sizeToWrite)
{
	if (!File || !buffer || sizeToWrite <= 0)
		return 0;
	return static_cast<s32>(fwrite(buffer, 1, static_cast<size_t>(sizeToWrite), File));
}

bool CWriteFile::seek(s32 finalPos, bool relativeMovement)
{
	if (!File)
		return false;
	return fseeko(File, finalPos, relativeMovement ? SEEK_CUR : SEEK_SET) == 0;
}

s32 CWriteFile::getPos() const
{
	if (!File)
		return 0;
	const off_t pos = ftello(File);
	if (pos < 0)
		return 0;
	return static_cast<s32>(std::min<off_t>(pos, INT32_MAX));
}

IWriteFile* createWriteFile(const c8* fileName, bool append)
{
	auto* file = new CWriteFile(fileName, append);
	if (file->isOpen())
		return file;
	file->drop();
	return nullptr;
}

IWriteFile* createWriteFile(const c16* fileName, bool append)
{
	auto* file = new CWriteFile(fileName, append);
	if (file->isOpen())
		return file;
	file->drop();
	return nullptr;
}
} // namespace orv::io
