/*
 * Serves reads and seeks from a block of memory the caller supplies, keeping its own position and
 * optionally freeing the block on destruction.
 */
#include "engine/io/CMemoryReadFile.h"

#include <cstring>

namespace orv::io
{
CMemoryReadFile::CMemoryReadFile(void* memory, s32 len, const c8* fileName, bool deleteMemoryWhenDropped)
	: Buffer(memory), Len(len < 0 || !memory ? 0 : len), Filename(fileName ? fileName : ""),
	  DeleteMemoryWhenDropped(deleteMemoryWhenDropped)
{
}

CMemoryReadFile::~CMemoryReadFile()
{
	if (DeleteMemoryWhenDropped)
		delete[] static_cast<c8*>(Buffer);
}

s32 CMemoryReadFile::read(void* buffer, s32 sizeToRead)
{
	if (!buffer)
		return 0;
	s32 amount = sizeToRead;
	// With Len 10 and Pos 8, a request for 5 copies 2 bytes; a negative request stops at the next
	// check.
	if (amount > Len - Pos)
		amount = Len - Pos;
	if (amount <= 0)
		return 0;
	memcpy(buffer, static_cast<const c8*>(Buffer) + Pos, static_cast<size_t>(amount));
	Pos += amount;
	return amount;
}

bool CMemoryReadFile::seek(s32 finalPos, bool relativeMovement)
{
	// The sum is taken in 64 bits so Pos plus a large offset cannot wrap, and target == Len is a
	// valid position.
	const s64 target = relativeMovement ? static_cast<s64>(Pos) + finalPos : finalPos;
	if (target < 0 || target > Len)
		return false;
	Pos = static_cast<s32>(target);
	return true;
}

IReadFile* createMemoryReadFile(void* memory, s32 size, const c8* fileName, bool deleteMemoryWhenDropped)
{
	if (!memory)
		return nullptr;
	return new CMemoryReadFile(memory, size, fileName, deleteMemoryWhenDropped);
}
} // namespace orv::io
