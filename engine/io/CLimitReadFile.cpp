#include "engine/io/CLimitReadFile.h"

#include <algorithm>
#include <climits>

namespace orv::io
{
CLimitReadFile::CLimitReadFile(IReadFile* alreadyOpenedFile, s32 areaSize, const c8* name)
	: Filename(name ? name : ""), File(alreadyOpenedFile)
{
	if (File)
	{
		File->grab();
		AreaStart = File->getPos();
	}
	// A negative size is an empty window; an end past the 32-bit range is cut.
	const s64 size = areaSize < 0 ? 0 : areaSize;
	const s64 end = std::min<s64>(static_cast<s64>(AreaStart) + size, INT32_MAX);
	AreaEnd = static_cast<s32>(end);
	AreaSize = AreaEnd - AreaStart;
}

CLimitReadFile::~CLimitReadFile()
{
	if (File)
		File->drop();
}

s32 CLimitReadFile::read(void* buffer, s32 sizeToRead)
{
	if (!File || !buffer || sizeToRead <= 0)
		return 0;
	const s32 pos = File->getPos();
	if (pos >= AreaEnd || pos < AreaStart)
		return 0;
	const s32 left = AreaEnd - pos;
	return File->read(buffer, sizeToRead < left ? sizeToRead : left);
}

bool CLimitReadFile::seek(s32 finalPos, bool relativeMovement)
{
	if (!File)
		return false;
	const s64 pos = File->getPos();
	s64 target = relativeMovement ? pos + finalPos : static_cast<s64>(AreaStart) + finalPos;
	if (relativeMovement)
	{
		// A relative move past the end stops at the end of the window.
		if (target > AreaEnd)
			target = AreaEnd;
	}
	else if (target > AreaEnd)
		return false;
	// Nothing before the window is reachable through it.
	if (target < AreaStart)
		return false;
	return File->seek(static_cast<s32>(target), false);
}

s32 CLimitReadFile::getPos() const
{
	return File ? File->getPos() - AreaStart : 0;
}

IReadFile* createLimitReadFile(const c8* fileName, IReadFile* from, s32 areaSize)
{
	if (!from)
		return nullptr;
	return new CLimitReadFile(from, areaSize, fileName);
}
} // namespace orv::io
