// Files the engine writes.
#pragma once

#include "engine/core/IReferenceCounted.h"

namespace orv::io
{
class IWriteFile : public virtual IReferenceCounted
{
public:
	virtual s32 write(const void* buffer, s32 sizeToWrite) = 0;
	virtual bool seek(s32 finalPos, bool relativeMovement = false) = 0;
	virtual s32 getPos() const = 0;
	virtual const c8* getFileName() const = 0;
};

//! A disk file opened for writing ("wb", or "ab" when appending), null on failure.
IWriteFile* createWriteFile(const c8* fileName, bool append);
//! The same from a UTF-16 name.
IWriteFile* createWriteFile(const c16* fileName, bool append);
} // namespace orv::io
