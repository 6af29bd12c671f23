// The engine's file system: opens files from archives (zip, PAK, folders) and
// from disk, creates write files, XML readers and writers, and handles paths.
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/core/orvString.h"
#include "engine/io/IFileList.h"
#include "engine/io/IReadFile.h"
#include "engine/io/IWriteFile.h"
#include "engine/io/IXMLReader.h"
#include "engine/io/IXMLWriter.h"

namespace orv::video
{
class IVideoDriver;
}

namespace orv::io
{
class IAttributes;

class IFileSystem : public virtual IReferenceCounted
{
public:
	//! Searches the zip, then the PAK, then the folder archives (each in the
	//! order added), then the disk; null when nothing opens.
	virtual IReadFile* createAndOpenFile(const c8* filename) = 0;
	//! Null when memory is null.
	virtual IReadFile* createMemoryReadFile(void* memory, s32 len, const c8* fileName,
		bool deleteMemoryWhenDropped = false) = 0;
	//! Null when the name is null or the file cannot be opened.
	virtual IWriteFile* createAndWriteFile(const c8* filename, bool append = false) = 0;

	//! The archive is opened through createAndOpenFile, so it may itself be an
	//! entry of an archive added earlier.
	virtual bool addZipFileArchive(const c8* filename, bool ignoreCase = true, bool ignorePaths = true) = 0;
	virtual bool addFolderFileArchive(const c8* filename, bool ignoreCase = true, bool ignorePaths = true) = 0;
	virtual bool addPakFileArchive(const c8* filename, bool ignoreCase = true, bool ignorePaths = true) = 0;

	//! Valid until the next call.
	virtual const c8* getWorkingDirectory() = 0;
	virtual bool changeWorkingDirectoryTo(const c8* newDirectory) = 0;
	//! The name joined with the working directory when relative, with "." and
	//! ".." resolved; the file need not exist.
	virtual core::stringc getAbsolutePath(const core::stringc& filename) const = 0;
	//! The text before the last "/" or "\"; "." when there is neither.
	virtual core::stringc getFileDir(const core::stringc& filename) const = 0;
	//! The text after the last "/" or "\", without the extension unless kept.
	virtual core::stringc getFileBasename(const core::stringc& filename, bool keepExtension = true) const = 0;

	//! Lists the working directory.
	virtual IFileList* createFileList() = 0;

	virtual bool existFile(const core::stringc& filename) = 0;
	virtual bool existFile(const c8* filename) = 0;

	virtual IOrvXMLReader* createXMLReader(IReadFile* file) = 0;
	virtual IOrvXMLReader* createXMLReader(const c8* filename) = 0;
	virtual IOrvXMLReaderUTF8* createXMLReaderUTF8(IReadFile* file) = 0;
	virtual IOrvXMLReaderUTF8* createXMLReaderUTF8(const c8* filename) = 0;
	virtual IXMLWriter* createXMLWriter(IWriteFile* file) = 0;
	virtual IXMLWriter* createXMLWriter(const c8* filename) = 0;

	//! A new, empty attribute set.
	virtual IAttributes* createEmptyAttributes(video::IVideoDriver* driver = nullptr) = 0;

	//! True when the folder was created or exists already.
	virtual bool createFolder(const c8* name) = 0;
};

IFileSystem* createFileSystem();
} // namespace orv::io
