// Decoded sound held in memory: interleaved signed 16-bit frames, the form
// the mixer reads. Shared (read-only) by a source and all its sounds.
#pragma once

#include <memory>
#include <vector>

#include "sound/IAudioStream.h"

namespace snd
{
struct SPcmData
{
	std::vector<s16> Samples;
	s32 ChannelCount = 0;
	s32 SampleRate = 0;
	s32 FrameCount = 0;
};

//! Converts frames of a stream's own sample format to signed 16-bit:
//! 8-bit unsigned samples become (value - 128) * 256.
void convertToS16(const void* source, E_SAMPLE_FORMAT format, s32 sampleCount, s16* target);

//! Decodes a whole stream into memory, growing with the data actually
//! decoded (never with what a header claims). Returns nullptr when the
//! stream's format is unusable.
std::shared_ptr<const SPcmData> decodeWholeStream(IAudioStream* stream);
} // namespace snd
