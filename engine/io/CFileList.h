// A listing of the working directory taken when the list is made, "." and
// ".." included.
#pragma once

#include "engine/core/orvArray.h"
#include "engine/core/orvString.h"
#include "engine/io/IFileList.h"

namespace orv::io
{
class CFileList : public IFileList
{
public:
	CFileList();

	u32 getFileCount() const override { return Files.size(); }
	const c8* getFileName(u32 index) const override;
	const c8* getFullFileName(u32 index) const override;
	bool isDirectory(u32 index) const override;

	//! Orders entries: directories before files, then by name with the
	//! letters A to Z compared without regard to case.
	struct FileEntry
	{
		core::stringc Name;
		//! Built on first request.
		mutable core::stringc FullName;
		u32 Size = 0;
		bool IsDirectory = false;

		bool operator<(const FileEntry& other) const;
	};

private:
	core::stringc Path;
	core::array<FileEntry> Files;
};
} // namespace orv::io
