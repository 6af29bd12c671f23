// libFuzzer entry for the in-memory document: any bytes, loaded into scenes
// with every record reader, node type, material, mesh and embedded texture.
#include <cstdlib>

#include "fuzz/document_content_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (!orv::test::exerciseKelvDocumentContent(data, size))
		std::abort();
	return 0;
}
