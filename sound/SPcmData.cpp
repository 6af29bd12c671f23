#include "sound/SPcmData.h"

#include <algorithm>
#include <cstring>

namespace snd
{
void convertToS16(const void* source, E_SAMPLE_FORMAT format, s32 sampleCount, s16* target)
{
	if (format == ESF_S16)
	{
		if (source != target)
			std::memmove(target, source, static_cast<size_t>(sampleCount) * sizeof(s16));
		return;
	}
	// Backwards, so that the conversion also works in place.
	const u8* in = static_cast<const u8*>(source);
	for (s32 i = sampleCount - 1; i >= 0; --i)
		target[i] = static_cast<s16>((static_cast<s32>(in[i]) - 128) * 256);
}

std::shared_ptr<const SPcmData> decodeWholeStream(IAudioStream* stream)
{
	const SAudioStreamFormat format = stream->getFormat();
	if (!format.isValid())
		return nullptr;
	auto data = std::make_shared<SPcmData>();
	data->ChannelCount = format.ChannelCount;
	data->SampleRate = format.SampleRate;

	constexpr s32 chunkFrames = 16384;
	const size_t chunkSamples = static_cast<size_t>(chunkFrames) * format.ChannelCount;
	// Reserve what the header says only up to a modest amount; beyond that
	// the buffer grows with the data that really arrives.
	if (format.FrameCount > 0)
		data->Samples.reserve(std::min<size_t>(static_cast<size_t>(format.FrameCount) * format.ChannelCount,
			size_t(1) << 22));
	for (;;)
	{
		const size_t old = data->Samples.size();
		data->Samples.resize(old + chunkSamples);
		// 16-bit room is enough for either sample format.
		s16* target = data->Samples.data() + old;
		const s32 got = stream->readFrames(target, chunkFrames);
		const s32 gotFrames = got < 0 ? 0 : (got > chunkFrames ? chunkFrames : got);
		convertToS16(target, format.SampleFormat, gotFrames * format.ChannelCount, target);
		data->Samples.resize(old + static_cast<size_t>(gotFrames) * format.ChannelCount);
		if (gotFrames == 0 || data->Samples.size() / format.ChannelCount >= 0x7fffffffu - chunkFrames)
			break;
	}
	data->Samples.shrink_to_fit();
	data->FrameCount = static_cast<s32>(data->Samples.size() / format.ChannelCount);
	return data;
}
} // namespace snd
