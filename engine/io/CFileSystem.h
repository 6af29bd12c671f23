// The file system: archive readers searched in the order zip, PAK, folder
// (each in the order added), then the disk.
#pragma once

#include "engine/core/orvArray.h"
#include "engine/io/IFileSystem.h"

namespace orv::io
{
// Forward declarations are enough here because the class stores these readers only through
// pointers.
class CZipReader;
class CPakReader;
class CUnZipReader;

class CFileSystem : public IFileSystem
{
public:
	CFileSystem();
	~CFileSystem() override;

	IReadFile* createAndOpenFile(const c8* filename) override;
	IReadFile* createMemoryReadFile(void* memory, s32 len, const c8* fileName,
		bool deleteMemoryWhenDropped = false) override;
	IWriteFile* createAndWriteFile(const c8* filename, bool append = false) override;

	bool addZipFileArchive(const c8* filename, bool ignoreCase = true, bool ignorePaths = true) override;
	bool addFolderFileArchive(const c8* filename, bool ignoreCase = true, bool ignorePaths = true) override;
	bool addPakFileArchive(const c8* filename, bool ignoreCase = true, bool ignorePaths = true) override;

	const c8* getWorkingDirectory() override;
	bool changeWorkingDirectoryTo(const c8* newDirectory) override;
	core::stringc getAbsolutePath(const core::stringc& filename) const override;
	core::stringc getFileDir(const core::stringc& filename) const override;
	core::stringc getFileBasename(const core::stringc& filename, bool keepExtension = true) const override;

	IFileList* createFileList() override;

	bool existFile(const core::stringc& filename) override;
	bool existFile(const c8* filename) override;

	// The free factory of the same name builds a CXMLReaderImpl over 16-bit characters, while
	// createXMLReaderUTF8 builds one over 8-bit characters; both read and decode the whole file at
	// creation.
	IOrvXMLReader* createXMLReader(IReadFile* file) override;
	IOrvXMLReader* createXMLReader(const c8* filename) override;
	IOrvXMLReaderUTF8* createXMLReaderUTF8(IReadFile* file) override;
	IOrvXMLReaderUTF8* createXMLReaderUTF8(const c8* filename) override;
	IXMLWriter* createXMLWriter(IWriteFile* file) override;
	IXMLWriter* createXMLWriter(const c8* filename) override;

	IAttributes* createEmptyAttributes(video::IVideoDriver* driver = nullptr) override;

	bool createFolder(const c8* name) override;

private:
	core::array<CZipReader*> ZipFileSystems;
	// PAK readers; each CPakReader grabs the archive file it is given and drops it when destroyed.
	core::array<CPakReader*> PakFileSystems;
	// Folder readers: each CUnZipReader opens a name as its base folder plus "/" plus that name,
	// straight from disk.
	core::array<CUnZipReader*> UnZipFileSystems;
	// Fixed 1024-character buffer, zero-initialized so it holds an empty C string until something
	// writes into it.
	c8 WorkingDirectory[1024] = {};
};
} // namespace orv::io
