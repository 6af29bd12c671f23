// Everything the engine reads goes through this interface: disk files, windows
// onto other files, memory blocks and archive entries. Positions and sizes are
// signed 32-bit, as the document format and archives address them.
#pragma once

#include "engine/core/IReferenceCounted.h"

namespace orv::io
{
class IReadFile : public virtual IReferenceCounted
{
public:
	//! Reads up to sizeToRead bytes; returns the number read.
	virtual s32 read(void* buffer, s32 sizeToRead) = 0;
	//! Moves the position; relative = from the current position. False when it fails.
	virtual bool seek(s32 finalPos, bool relativeMovement = false) = 0;
	virtual s32 getSize() const = 0;
	virtual s32 getPos() const = 0;
	virtual const c8* getFileName() const = 0;
};

//! A disk file, or null when it cannot be opened. The name is UTF-8.
IReadFile* createReadFile(const c8* fileName);
//! The same from a UTF-16 name.
IReadFile* createReadFile(const c16* fileName);
//! A window of areaSize bytes onto `from`, starting at its current position.
IReadFile* createLimitReadFile(const c8* fileName, IReadFile* from, s32 areaSize);
//! A file over a memory block; with deleteMemoryWhenDropped the block (allocated
//! with new[]) is freed with the file.
IReadFile* createMemoryReadFile(void* memory, s32 size, const c8* fileName, bool deleteMemoryWhenDropped);
} // namespace orv::io
