// A read file over a block of memory, optionally owning it (freed with
// array delete when the file goes away).
#pragma once

#include "engine/core/orvString.h"
#include "engine/io/IReadFile.h"

namespace orv::io
{
class CMemoryReadFile : public IReadFile
{
public:
	CMemoryReadFile(void* memory, s32 len, const c8* fileName, bool deleteMemoryWhenDropped);
	~CMemoryReadFile() override;

	s32 read(void* buffer, s32 sizeToRead) override;
	bool seek(s32 finalPos, bool relativeMovement = false) override;
	s32 getSize() const override { return Len; }
	s32 getPos() const override { return Pos; }
	const c8* getFileName() const override { return Filename.c_str(); }

private:
	void* Buffer = nullptr;
	s32 Len = 0;
	s32 Pos = 0;
	core::stringc Filename;
	bool DeleteMemoryWhenDropped = false;
};
} // namespace orv::io
