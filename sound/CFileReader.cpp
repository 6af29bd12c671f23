/*
 * Two IFileReader implementations with the same position rules: a disk reader that keeps its own
 * byte position over a stdio handle, and a reader over a byte range in memory. Both refuse seeks
 * outside 0..size. A seek to exactly the size is accepted, and the next read then returns 0.
 */
#include "sound/CFileReader.h"

#include <cstring>
#include <sys/stat.h>

namespace snd
{
CDiskFileReader* CDiskFileReader::open(const c8* fileName)
{
	if (!fileName || !*fileName)
		return nullptr;
	std::FILE* f = std::fopen(fileName, "rb");
	if (!f)
		return nullptr;
	struct stat st;
	// Only regular files are accepted, so folders and devices give nullptr; the size comes from
	// the open handle, not from a second lookup by name.
	if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode))
	{
		std::fclose(f);
		return nullptr;
	}
	return new CDiskFileReader(f, static_cast<s64>(st.st_size), fileName);
}

CDiskFileReader::CDiskFileReader(std::FILE* file, s64 size, const c8* name)
	: File(file), Size(size), Name(name)
{
}

CDiskFileReader::~CDiskFileReader()
{
	std::fclose(File);
}

s32 CDiskFileReader::read(void* buffer, s32 sizeToRead)
{
	if (sizeToRead <= 0)
		return 0;
	const size_t n = std::fread(buffer, 1, static_cast<size_t>(sizeToRead), File);
	// Pos counts the bytes actually read, so a short read at the end keeps getPos in step with the
	// file.
	Pos += static_cast<s64>(n);
	return static_cast<s32>(n);
}

bool CDiskFileReader::seek(s64 position, bool relative)
{
	const s64 target = relative ? Pos + position : position;
	if (target < 0 || target > Size)
		return false;
	if (fseeko(File, static_cast<off_t>(target), SEEK_SET) != 0)
		return false;
	Pos = target;
	return true;
}

CMemoryFileReader::CMemoryFileReader(std::shared_ptr<const std::vector<u8>> owner, const u8* data, s64 size,
	const c8* name)
	: Owner(std::move(owner)), Data(data), Size(size < 0 ? 0 : size), Name(name ? name : "")
{
}

s32 CMemoryFileReader::read(void* buffer, s32 sizeToRead)
{
	if (sizeToRead <= 0 || Pos >= Size)
		return 0;
	// Example: Size 100, Pos 90 and a request of 64 copy 10 bytes.
	s64 n = Size - Pos;
	if (n > sizeToRead)
		n = sizeToRead;
	std::memcpy(buffer, Data + Pos, static_cast<size_t>(n));
	Pos += n;
	return static_cast<s32>(n);
}

bool CMemoryFileReader::seek(s64 position, bool relative)
{
	const s64 target = relative ? Pos + position : position;
	if (target < 0 || target > Size)
		return false;
	Pos = target;
	return true;
}
} // namespace snd
