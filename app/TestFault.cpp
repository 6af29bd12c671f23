#include "app/TestFault.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace orv::app
{
namespace
{
// Read at run time, so the compiler cannot see that the write goes to 0 and
// replace it with a trap instruction.
volatile std::uintptr_t NullAddress = 0;
} // namespace

ETestFault parseTestFault(const char* value)
{
	if (!value)
		return ETestFault::None;
	if (std::strcmp(value, "segfault") == 0)
		return ETestFault::SegmentationFault;
	if (std::strcmp(value, "abort") == 0)
		return ETestFault::Abort;
	if (std::strcmp(value, "exception") == 0)
		return ETestFault::UncaughtException;
	return ETestFault::None;
}

// Left out of the undefined-behaviour checks, which would stop the process
// before the fault happens.
__attribute__((noinline, no_sanitize("undefined"))) void testFaultNullWrite()
{
	*reinterpret_cast<volatile int*>(NullAddress) = 1;
}

__attribute__((noinline)) void testFaultAbort()
{
	std::abort();
}

__attribute__((noinline)) void testFaultUncaughtException()
{
	throw std::runtime_error("a fault asked for by VANTORIX_TEST_FAULT");
}

void raiseTestFault(ETestFault fault)
{
	switch (fault)
	{
	case ETestFault::SegmentationFault:
		testFaultNullWrite();
		break;
	case ETestFault::Abort:
		testFaultAbort();
		break;
	case ETestFault::UncaughtException:
		testFaultUncaughtException();
		break;
	case ETestFault::None:
		break;
	}
}
} // namespace orv::app
