// A file on disk written through the C runtime's stdio ("wb", or "ab" when
// appending).
#pragma once

#include <cstdio>

#include "engine/core/orvString.h"
#include "engine/io/IWriteFile.h"

namespace orv::io
{
class CWriteFile : public IWriteFile
{
public:
	CWriteFile(const c8* fileName, bool append);
	CWriteFile(const c16* fileName, bool append);
	~CWriteFile() override;

	s32 write(const void* buffer, s32 sizeToWrite) override;
	bool seek(s32 finalPos, bool relativeMovement = false) override;
	s32 getPos() const override;
	const c8* getFileName() const override { return Filename.c_str(); }

	bool isOpen() const { return File != nullptr; }
	const c16* getFileNameW() const { return FilenameW.c_str(); }

private:
	void openFile(bool append);

	FILE* File = nullptr;
	s32 FileSize = 0;
	core::stringc Filename;
	core::stringw FilenameW;
};
} // namespace orv::io
