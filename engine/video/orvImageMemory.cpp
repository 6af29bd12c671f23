#include "engine/video/orvImageMemory.h"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace orv::video
{
namespace
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
constexpr size_t HugePage = 2u << 20;
//! From this size on the rounding to whole huge pages wastes at most a third.
constexpr size_t LargeImageBytes = 4u << 20;
#endif
} // namespace

u8* allocateImageMemory(size_t bytes, bool& large)
{
	large = false;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
	if (bytes >= LargeImageBytes)
	{
		const size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
		void* p = nullptr;
		if (posix_memalign(&p, HugePage, rounded) == 0)
		{
			// Only advice: without huge pages the memory works as usual.
			madvise(p, rounded, MADV_HUGEPAGE);
			large = true;
			return static_cast<u8*>(p);
		}
		return nullptr;
	}
#endif
	return new (std::nothrow) u8[bytes ? bytes : 1];
}

void freeImageMemory(u8* data, bool large)
{
	if (large)
		std::free(data);
	else
		delete[] data;
}
} // namespace orv::video
