#include "engine/video/orvImageMemory.h"

#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace orv::video
{
namespace
{
#if defined(__linux__)
//! From this size on an image gets pages of its own.
constexpr size_t LargeImageBytes = 1u << 20;
#endif
} // namespace

u8* allocateImageMemory(size_t bytes, size_t& mappedBytes)
{
	mappedBytes = 0;
#if defined(__linux__)
	if (bytes >= LargeImageBytes)
	{
		// No huge-page advice: on a fragmented system each fresh huge page
		// waits for the kernel to compact memory, which costs more than the
		// page faults it saves.
		void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
		if (p == MAP_FAILED)
			return nullptr;
		mappedBytes = bytes;
		return static_cast<u8*>(p);
	}
#endif
	return new (std::nothrow) u8[bytes ? bytes : 1];
}

void freeImageMemory(u8* data, size_t mappedBytes)
{
#if defined(__linux__)
	if (mappedBytes)
	{
		munmap(data, mappedBytes);
		return;
	}
#endif
	delete[] data;
}
} // namespace orv::video
