// Counts the heap allocations of a benchmark executable: the replaced global
// operator new counts every call. Include this header in exactly one source
// file of a benchmark executable (replacement functions may be defined only
// once per program).
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace orv::bench
{
inline std::atomic<unsigned long> AllocationCount{0};

//! The allocations made so far.
inline unsigned long allocationCount()
{
	return AllocationCount.load(std::memory_order_relaxed);
}
} // namespace orv::bench

void* operator new(std::size_t size)
{
	orv::bench::AllocationCount.fetch_add(1, std::memory_order_relaxed);
	if (void* p = std::malloc(size ? size : 1))
		return p;
	throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
	return operator new(size);
}
// GCC pairs the inlined malloc of operator new with these frees and warns
// about a mismatch that is not there: both sides are replaced together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
	std::free(p);
}
void operator delete[](void* p) noexcept
{
	std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
	std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
	std::free(p);
}
#pragma GCC diagnostic pop
