// The CPU time of the calling thread, for benchmarks that time two sides of a
// ratio in turn within one iteration: a change in machine load hits both
// alike.
#pragma once

#include <ctime>

namespace orv::bench
{
inline double threadSeconds()
{
	timespec t{};
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
	return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
} // namespace orv::bench
