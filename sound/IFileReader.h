// A readable, seekable file as the sound engine's decoders see it, and the
// file openers ("file factories") the engine asks for a file by name.
#pragma once

#include "sound/IRefCounted.h"

namespace snd
{
class IFileReader : public IRefCounted
{
public:
	//! Reads up to sizeToRead bytes; returns how many were read.
	virtual s32 read(void* buffer, s32 sizeToRead) = 0;
	//! Moves the read position; false when it would leave the file.
	virtual bool seek(s64 position, bool relative = false) = 0;
	virtual s64 getSize() const = 0;
	virtual s64 getPos() const = 0;
	virtual const c8* getFileName() const = 0;
};

class IFileFactory : public IRefCounted
{
public:
	//! Opens a file for reading, or returns nullptr when this opener cannot.
	virtual IFileReader* createFileReader(const c8* fileName) = 0;
};
} // namespace snd
