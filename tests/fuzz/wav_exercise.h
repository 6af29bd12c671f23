// Opens a block of bytes as a WAV file and reads every frame, the way the
// fuzz target and the mutation test drive the WAV reader. Returns false when
// an opened stream delivered a different number of frames than it announced.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "sound/CFileReader.h"
#include "sound/SPcmData.h"
#include "sound/decoders/CWavLoader.h"

namespace sndtest
{
inline bool exerciseWavReader(const orv::u8* bytes, size_t size)
{
	using namespace snd;
	if (size > 0x7FFFFFFF)
		return true;
	// An exact-size copy, so that AddressSanitizer sees any read past its end.
	auto copy = std::make_shared<const std::vector<u8>>(bytes, bytes + size);
	bool consistent = true;
	for (int pass = 0; pass < 2; ++pass)
	{
		IFileReader* file = new CMemoryFileReader(copy, copy->data(), static_cast<s64>(size), "fuzz.wav");
		CWavLoader loader;
		IAudioStream* stream = loader.createAudioStream(file);
		file->drop();
		if (!stream)
			return consistent;
		const SAudioStreamFormat format = stream->getFormat();
		if (pass == 0)
		{
			// Frame by frame in small reads, then a seek back and a read.
			s16 buffer[2 * 97];
			s64 total = 0;
			for (;;)
			{
				const s32 n = stream->readFrames(buffer, 97);
				if (n <= 0)
					break;
				total += n;
			}
			if (total != format.FrameCount)
				consistent = false;
			if (stream->setPosition(format.FrameCount / 2))
				stream->readFrames(buffer, 97);
			if (stream->setPosition(format.FrameCount + 1))
				consistent = false;
		}
		else
		{
			// The whole stream decoded into memory, as a preloaded source does.
			std::shared_ptr<const SPcmData> pcm = decodeWholeStream(stream);
			if (pcm && pcm->FrameCount != format.FrameCount)
				consistent = false;
		}
		stream->drop();
	}
	return consistent;
}
} // namespace sndtest
