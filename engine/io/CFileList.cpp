/*
 * Lists the current working directory once, when the list is made, into a sorted array of entries
 * that the index-based getters read; a later change of directory does not affect the list. When
 * the directory cannot be found or opened, the list stays empty.
 */
#include "engine/io/CFileList.h"

#include <climits>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv::io
{
namespace
{
c8 lowerAscii(c8 c)
{
	return c >= 'A' && c <= 'Z' ? static_cast<c8>(c - 'A' + 'a') : c;
}
} // namespace

bool CFileList::FileEntry::operator<(const FileEntry& other) const
{
	if (IsDirectory != other.IsDirectory)
		return IsDirectory;
	const size_t n = Name.size() < other.Name.size() ? Name.size() : other.Name.size();
	for (size_t i = 0; i < n; ++i)
	{
		const u8 a = static_cast<u8>(lowerAscii(Name[i]));
		const u8 b = static_cast<u8>(lowerAscii(other.Name[i]));
		if (a != b)
			return a < b;
	}
	// When the names agree up to the shorter one, the shorter comes first, so "ab" precedes "abc".
	return Name.size() < other.Name.size();
}

CFileList::CFileList()
{
	c8 buffer[4096];
	if (getcwd(buffer, sizeof(buffer)))
		Path = buffer;

	DIR* dir = Path.empty() ? nullptr : opendir(Path.c_str());
	if (!dir)
		return;
	while (const dirent* e = readdir(dir))
	{
		FileEntry entry;
		entry.Name = e->d_name;
		struct stat st;
		const core::stringc full = Path + "/" + entry.Name;
		// When stat fails the entry keeps size 0 and takes its kind from the directory entry's
		// type, which some file systems report as unknown.
		if (stat(full.c_str(), &st) == 0)
		{
			entry.IsDirectory = S_ISDIR(st.st_mode);
			// Sizes beyond 32 bits are clamped to UINT32_MAX.
			entry.Size = st.st_size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX : static_cast<u32>(st.st_size);
		}
		else
			entry.IsDirectory = e->d_type == DT_DIR;
		Files.push_back(std::move(entry));
	}
	closedir(dir);
	Files.sort();
}

const c8* CFileList::getFileName(u32 index) const
{
	return index < Files.size() ? Files[index].Name.c_str() : nullptr;
}

const c8* CFileList::getFullFileName(u32 index) const
{
	if (index >= Files.size())
		return nullptr;
	const FileEntry& e = Files[index];
	if (e.FullName.empty())
	{
		// A root like "/" (or "C:\") already ends in a separator; every other
		// folder gets one added before the name.
		e.FullName = Path;
		const bool endsWithSeparator = !Path.empty() && (Path.back() == '/' || Path.back() == '\\');
		// With Path "/" this gives "/readme"; with "/home" it gives "/home/readme".
		if (Path.size() > 3 || !endsWithSeparator)
			e.FullName += "/";
		e.FullName += e.Name;
	}
	return e.FullName.c_str();
}

bool CFileList::isDirectory(u32 index) const
{
	return index < Files.size() && Files[index].IsDirectory;
}
} // namespace orv::io
