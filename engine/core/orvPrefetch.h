#ifndef ORV_CORE_PREFETCH_H
#define ORV_CORE_PREFETCH_H

#if defined(_MSC_VER) && !defined(__clang__)
#include <xmmintrin.h>
#endif

namespace orv
{
namespace core
{
//! Asks the processor to start loading the cache line holding address into
//! its caches for reading; it never faults, whatever the address.
inline void prefetch(const void* address)
{
#if defined(__GNUC__) || defined(__clang__)
	__builtin_prefetch(address);
#elif defined(_MSC_VER)
	_mm_prefetch(static_cast<const char*>(address), _MM_HINT_T0);
#else
	(void)address;
#endif
}
} // namespace core
} // namespace orv

#endif
