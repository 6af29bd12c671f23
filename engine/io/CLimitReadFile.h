// A window of a fixed size onto another read file, starting where that file
// stood when the window was made. The window keeps no position of its own: it
// is the underlying file's position minus the area start, so windows nest and
// every read and seek passes through to the file below.
#pragma once

#include "engine/core/orvString.h"
#include "engine/io/IReadFile.h"

namespace orv::io
{
class CLimitReadFile : public IReadFile
{
public:
	CLimitReadFile(IReadFile* alreadyOpenedFile, s32 areaSize, const c8* name);
	~CLimitReadFile() override;

	s32 read(void* buffer, s32 sizeToRead) override;
	bool seek(s32 finalPos, bool relativeMovement = false) override;
	s32 getSize() const override { return AreaSize; }
	s32 getPos() const override;
	const c8* getFileName() const override { return Filename.c_str(); }

private:
	core::stringc Filename;
	s32 AreaSize = 0;
	s32 AreaStart = 0;
	s32 AreaEnd = 0;
	IReadFile* File = nullptr;
};
} // namespace orv::io
