/*
 * Opens a disk file read-only in binary mode through stdio, measures its size once by seeking to
 * the end and back, and answers read, seek and position queries straight from the FILE stream.
 * Both constructors fill the UTF-8 and UTF-16 names before opening, and the factories hand back
 * only files that opened.
 */
#include "engine/io/CReadFile.h"

#include <climits>
#include <sys/types.h>

#include "engine/core/ILogger.h"

namespace orv::io
{
CReadFile::CReadFile(const c8* fileName)
	: Filename(fileName ? fileName : ""), FilenameW(core::utf8ToUtf16(Filename))
{
	openFile();
}

CReadFile::CReadFile(const c16* fileName)
	: FilenameW(fileName ? fileName : u"")
{
	Filename = core::utf16ToUtf8(FilenameW);
	openFile();
}

CReadFile::~CReadFile()
{
	if (File)
		fclose(File);
}

void CReadFile::openFile()
{
	// An empty name never reaches fopen, so the file stays closed.
	if (Filename.empty())
		return;
	File = fopen(Filename.c_str(), "rb");
	if (!File)
		return;

	// Measure in 64 bits so that a file past 2 GiB is seen and refused
	// instead of wrapping into a negative or short size.
	off_t size = -1;
	if (fseeko(File, 0, SEEK_END) == 0)
		size = ftello(File);
	if (size < 0 || size > static_cast<off_t>(INT32_MAX) || fseeko(File, 0, SEEK_SET) != 0)
	{
		if (size > static_cast<off_t>(INT32_MAX))
			os::Printer::log("File too large for 32-bit positions, not opened", Filename.c_str(), ELL_ERROR);
		fclose(File);
		File = nullptr;
		return;
	}
	FileSize = static_cast<s32>(size);
}

s32 CReadFile::read(void* buffer, s32 sizeToRead)
{
	if (!File || !buffer || sizeToRead <= 0)
		return 0;
	return static_cast<s32>(fread(buffer, 1, static_cast<size_t>(sizeToRead), File));
}

bool CReadFile::seek(s32 finalPos, bool relativeMovement)
{
	if (!File)
		return false;
	return fseeko(File, finalPos, relativeMovement ? SEEK_CUR : SEEK_SET) == 0;
}

s32 CReadFile::getPos() const
{
	if (!File)
		return 0;
	const off_t pos = ftello(File);
	// Positions outside 0..INT32_MAX are clamped, and an error from ftello reads as 0.
	if (pos < 0 || pos > static_cast<off_t>(INT32_MAX))
		return pos < 0 ? 0 : INT32_MAX;
	return static_cast<s32>(pos);
}

IReadFile* createReadFile(const c8* fileName)
{
	auto* file = new CReadFile(fileName);
	// A failed open is dropped here, so callers get null instead of a closed file.
	if (file->isOpen())
		return file;
	file->drop();
	return nullptr;
}

IReadFile* createReadFile(const c16* fileName)
{
	auto* file = new CReadFile(fileName);
	if (file->isOpen())
		return file;
	file->drop();
	return nullptr;
}
} // namespace orv::io
