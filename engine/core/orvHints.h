#ifndef ORV_CORE_HINTS_H
#define ORV_CORE_HINTS_H

// Hints to the compiler and the processor that change how fast code runs,
// never what it does.
#if defined(_MSC_VER) && !defined(__clang__)
#include <xmmintrin.h>
#endif

//! Keeps a function out of line: for recursive traversals, where inlining
//! a function into itself spills the loop's registers on every level.
#if defined(__GNUC__) || defined(__clang__)
#define ORV_NOINLINE __attribute__((noinline))
#elif defined(_MSC_VER)
#define ORV_NOINLINE __declspec(noinline)
#else
#define ORV_NOINLINE
#endif

//! Inlines a function wherever it is called. The loading-ahead helpers need
//! it: they have no effect the compiler can see, so a call it did not inline
//! early would be dropped as useless.
#if defined(__GNUC__) || defined(__clang__)
#define ORV_FORCE_INLINE inline __attribute__((always_inline))
#elif defined(_MSC_VER)
#define ORV_FORCE_INLINE __forceinline
#else
#define ORV_FORCE_INLINE inline
#endif

namespace orv
{
namespace core
{
//! Asks the processor to start loading the cache line holding address into
//! its caches for reading; it never faults, whatever the address.
ORV_FORCE_INLINE void prefetch(const void* address)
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
