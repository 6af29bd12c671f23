// A file on disk read through the C runtime's stdio. The size is measured once
// at open; files the signed 32-bit positions cannot address are refused.
#pragma once

#include <cstdio>

#include "engine/core/orvString.h"
#include "engine/io/IReadFile.h"

namespace orv::io
{
class CReadFile : public IReadFile
{
public:
	explicit CReadFile(const c8* fileName);
	explicit CReadFile(const c16* fileName);
	~CReadFile() override;

	s32 read(void* buffer, s32 sizeToRead) override;
	bool seek(s32 finalPos, bool relativeMovement = false) override;
	s32 getSize() const override { return FileSize; }
	s32 getPos() const override;
	const c8* getFileName() const override { return Filename.c_str(); }

	bool isOpen() const { return File != nullptr; }
	const c16* getFileNameW() const { return FilenameW.c_str(); }

private:
	void openFile();

	FILE* File = nullptr;
	s32 FileSize = 0;
	core::stringc Filename;
	core::stringw FilenameW;
};
} // namespace orv::io
