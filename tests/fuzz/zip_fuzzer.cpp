// libFuzzer entry for the zip reader: any bytes, opened as an archive with
// every entry read.
#include "fuzz/zip_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	orv::test::exerciseZipArchive(data, size);
	return 0;
}
