/*
 * Opens files by searching the added zip, pak and folder archives in that order, then the disk,
 * and builds XML readers, writers and attribute bags on top of those files. It holds one reference
 * on each archive reader it creates and drops them all when destroyed. Relative paths are resolved
 * against the working directory as text, with "." and ".." folded away. Archives are opened
 * through the same lookup, so an archive can itself come from an archive added earlier.
 */
#include "engine/io/CFileSystem.h"

#include "engine/io/CAttributes.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/io/CFileList.h"
#include "engine/io/CPakReader.h"
#include "engine/io/CUnZipReader.h"
#include "engine/io/CZipReader.h"

namespace orv::io
{
CFileSystem::CFileSystem()
{
	setDebugName("CFileSystem");
}

CFileSystem::~CFileSystem()
{
	for (CZipReader* r : ZipFileSystems)
		r->drop();
	for (CPakReader* r : PakFileSystems)
		r->drop();
	for (CUnZipReader* r : UnZipFileSystems)
		r->drop();
}

IReadFile* CFileSystem::createAndOpenFile(const c8* filename)
{
	if (!filename)
		return nullptr;
	// Within each kind, archives are searched in the order they were added, and the first one that
	// knows the name wins.
	for (CZipReader* r : ZipFileSystems)
	{
		const s32 index = r->findFile(filename);
		if (index >= 0)
			return r->openFile(index);
	}
	for (CPakReader* r : PakFileSystems)
	{
		const s32 index = r->findFile(filename);
		if (index >= 0)
			return r->openFile(index);
	}
	for (CUnZipReader* r : UnZipFileSystems)
		if (IReadFile* file = r->openFile(filename))
			return file;

	// An empty name that no archive knows is not looked up on disk.
	if (!*filename)
		return nullptr;
	return createReadFile(getAbsolutePath(filename).c_str());
}

IReadFile* CFileSystem::createMemoryReadFile(void* memory, s32 len, const c8* fileName, bool deleteMemoryWhenDropped)
{
	return io::createMemoryReadFile(memory, len, fileName, deleteMemoryWhenDropped);
}

IWriteFile* CFileSystem::createAndWriteFile(const c8* filename, bool append)
{
	if (!filename)
		return nullptr;
	// Writes bypass the archives and path resolution; the name goes to createWriteFile as given.
	return createWriteFile(filename, append);
}

bool CFileSystem::addZipFileArchive(const c8* filename, bool ignoreCase, bool ignorePaths)
{
	IReadFile* file = createAndOpenFile(filename);
	if (!file)
		return false;
	ZipFileSystems.push_back(new CZipReader(file, ignoreCase, ignorePaths));
	// Only this method's reference to the file is released here; the reader stays in the list
	// until the file system is destroyed.
	file->drop();
	return true;
}

bool CFileSystem::addFolderFileArchive(const c8* filename, bool ignoreCase, bool ignorePaths)
{
	// Always reports success; the folder is not checked here.
	UnZipFileSystems.push_back(new CUnZipReader(this, filename, ignoreCase, ignorePaths));
	return true;
}

bool CFileSystem::addPakFileArchive(const c8* filename, bool ignoreCase, bool ignorePaths)
{
	IReadFile* file = createAndOpenFile(filename);
	if (!file)
		return false;
	PakFileSystems.push_back(new CPakReader(file, ignoreCase, ignorePaths));
	file->drop();
	return true;
}

const c8* CFileSystem::getWorkingDirectory()
{
	// The name lives in a member buffer that the next call overwrites; when getcwd fails it is the
	// empty string.
	if (!getcwd(WorkingDirectory, sizeof(WorkingDirectory)))
		WorkingDirectory[0] = 0;
	return WorkingDirectory;
}

bool CFileSystem::changeWorkingDirectoryTo(const c8* newDirectory)
{
	return newDirectory && chdir(newDirectory) == 0;
}

core::stringc CFileSystem::getAbsolutePath(const core::stringc& filename) const
{
	core::stringc joined;
	if (!filename.empty() && filename[0] == '/')
		joined = filename;
	else
	{
		std::vector<c8> cwd(4096);
		// If the working directory cannot be read, the name comes back unchanged and may still be
		// relative.
		if (!getcwd(cwd.data(), cwd.size()))
			return filename;
		joined = cwd.data();
		joined += "/";
		joined += filename;
	}

	// Resolve "." and ".." by the text alone, so that names of files that do
	// not exist yet come out right as well.
	std::vector<core::stringc> parts;
	size_t start = 0;
	// Using <= also visits the text after the last slash; empty parts from "//" or a trailing
	// slash are skipped. With the working directory "/home/u", "a/../b/./c" gives "/home/u/b/c".
	while (start <= joined.size())
	{
		size_t slash = joined.find('/', start);
		if (slash == core::stringc::npos)
			slash = joined.size();
		const core::stringc part = joined.substr(start, slash - start);
		if (part == "..")
		{
			// A ".." at the root is dropped, so "/../x" gives "/x".
			if (!parts.empty())
				parts.pop_back();
		}
		else if (!part.empty() && part != ".")
			parts.push_back(part);
		start = slash + 1;
	}
	core::stringc result;
	for (const core::stringc& part : parts)
	{
		result += "/";
		result += part;
	}
	// When every part cancels out, the result is the root "/".
	return result.empty() ? core::stringc("/") : result;
}

core::stringc CFileSystem::getFileDir(const core::stringc& filename) const
{
	// Both slash and backslash count as separators: "dir\file.txt" gives "dir", and a bare
	// "file.txt" gives ".".
	const size_t sep = filename.find_last_of("/\\");
	if (sep == core::stringc::npos)
		return ".";
	return filename.substr(0, sep);
}

core::stringc CFileSystem::getFileBasename(const core::stringc& filename, bool keepExtension) const
{
	const size_t sep = filename.find_last_of("/\\");
	core::stringc base = sep == core::stringc::npos ? filename : filename.substr(sep + 1);
	if (!keepExtension)
	{
		// Only the last dot is cut, so "b.tar.gz" gives "b.tar".
		const size_t dot = base.rfind('.');
		if (dot != core::stringc::npos)
			base.erase(dot);
	}
	return base;
}

IFileList* CFileSystem::createFileList()
{
	return new CFileList();
}

bool CFileSystem::existFile(const core::stringc& filename)
{
	return existFile(filename.c_str());
}

bool CFileSystem::existFile(const c8* filename)
{
	if (!filename)
		return false;
	for (CZipReader* r : ZipFileSystems)
		if (r->findFile(filename) >= 0)
			return true;
	for (CPakReader* r : PakFileSystems)
		if (r->findFile(filename) >= 0)
			return true;
	for (CUnZipReader* r : UnZipFileSystems)
		if (r->findFile(filename))
			return true;

	// On disk, a file counts as existing only when it can be opened for reading.
	FILE* f = fopen(filename, "rb");
	if (!f)
		return false;
	fclose(f);
	return true;
}

IOrvXMLReader* CFileSystem::createXMLReader(IReadFile* file)
{
	return io::createXMLReader(file);
}

IOrvXMLReader* CFileSystem::createXMLReader(const c8* filename)
{
	IReadFile* file = createAndOpenFile(filename);
	if (!file)
		return nullptr;
	IOrvXMLReader* reader = io::createXMLReader(file);
	// The reference from createAndOpenFile is released whether or not a reader was made.
	file->drop();
	return reader;
}

IOrvXMLReaderUTF8* CFileSystem::createXMLReaderUTF8(IReadFile* file)
{
	return io::createXMLReaderUTF8(file);
}

IOrvXMLReaderUTF8* CFileSystem::createXMLReaderUTF8(const c8* filename)
{
	IReadFile* file = createAndOpenFile(filename);
	if (!file)
		return nullptr;
	IOrvXMLReaderUTF8* reader = io::createXMLReaderUTF8(file);
	file->drop();
	return reader;
}

IXMLWriter* CFileSystem::createXMLWriter(IWriteFile* file)
{
	return io::createXMLWriter(file);
}

IXMLWriter* CFileSystem::createXMLWriter(const c8* filename)
{
	IWriteFile* file = createAndWriteFile(filename, false);
	if (!file)
		return nullptr;
	IXMLWriter* writer = io::createXMLWriter(file);
	file->drop();
	return writer;
}

IAttributes* CFileSystem::createEmptyAttributes(video::IVideoDriver* driver)
{
	return new CAttributes(driver);
}

bool CFileSystem::createFolder(const c8* name)
{
	if (!name || !*name)
		return false;
	// mkdir creates only the last component, and the umask trims the 0777 mode.
	if (mkdir(name, 0777) == 0)
		return true;
	struct stat st;
	// errno is read before stat can change it; an existing directory counts as success, but an
	// existing non-directory of that name does not.
	return errno == EEXIST && stat(name, &st) == 0 && S_ISDIR(st.st_mode);
}

IFileSystem* createFileSystem()
{
	return new CFileSystem();
}
} // namespace orv::io
