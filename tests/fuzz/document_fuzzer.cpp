// libFuzzer entry for the document reader: any bytes, read as a whole document
// with every record and embedded file read.
#include <cstdlib>

#include "fuzz/document_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (!orv::test::exerciseKelvDocument(data, size))
		std::abort();
	return 0;
}
