// A folder treated as an archive: a name opens the disk file folder + "/" +
// name, and the file reports the name it was asked for.
#pragma once

#include "engine/core/orvString.h"
#include "engine/io/CReadFile.h"

namespace orv::io
{
class IFileSystem;

//! A disk file that reports the name it was opened by, not its full path.
class CUnzipReadFile : public CReadFile
{
public:
	CUnzipReadFile(const c8* realName, const c8* hashName) : CReadFile(realName), CallFileName(hashName ? hashName : "") {}
	const c8* getFileName() const override { return CallFileName.c_str(); }

private:
	core::stringc CallFileName;
};

class CUnZipReader : public virtual IReferenceCounted
{
public:
	CUnZipReader(IFileSystem* parent, const c8* basename, bool ignoreCase, bool ignorePaths);

	//! The opened file, or null when base path + name does not open.
	IReadFile* openFile(const c8* filename);
	//! True when base path + name opens.
	bool findFile(const c8* filename);

private:
	IFileSystem* Parent = nullptr;
	core::stringc BasePath;
	bool IgnoreCase = true;
	bool IgnorePaths = true;
};
} // namespace orv::io
