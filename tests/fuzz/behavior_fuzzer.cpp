// libFuzzer entry for behaviours and action lists: any bytes, loaded as a
// document with its behaviours, whose scenes then run for a few frames.
#include <cstdlib>

#include "fuzz/behavior_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (!orv::test::exerciseKelvBehaviors(data, size))
		std::abort();
	return 0;
}
