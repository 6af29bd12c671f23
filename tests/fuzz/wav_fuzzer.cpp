// libFuzzer entry for the WAV reader: any bytes, opened as a WAV file with
// every frame read.
#include "fuzz/wav_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	sndtest::exerciseWavReader(data, size);
	return 0;
}
