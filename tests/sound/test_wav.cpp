// The WAV reader: supported layouts decode to the expected 16-bit samples;
// unsupported or damaged files are refused with their message, and lying
// size fields never lead outside the file.
#include "SoundTestSupport.h"
#include "WavBuilder.h"
#include "sound/CFileReader.h"
#include "sound/decoders/CWavLoader.h"

using namespace sndtest;

namespace
{
// Copies the bytes into a shared vector that the memory reader holds, so the stream stays valid
// after the caller's vector is gone; a null SRef means the loader refused the file.
SRef<IAudioStream> openWav(const std::vector<u8>& bytes)
{
	auto owner = std::make_shared<const std::vector<u8>>(bytes);
	SRef<IFileReader> file = SRef<IFileReader>::adopt(
		new CMemoryFileReader(owner, owner->data(), static_cast<s64>(owner->size()), "test.wav"));
	CWavLoader loader;
	return SRef<IAudioStream>::adopt(loader.createAudioStream(file.get()));
}

// Reads 64 frames at a time until readFrames returns 0 or less; the buffer holds 64 stereo 16-bit
// frames, which also fits 8-bit data. Unsigned bytes are widened as (b-128)*256, so 0 gives -32768
// and 255 gives 32512.
std::vector<s16> readAll(IAudioStream* stream)
{
	const SAudioStreamFormat f = stream->getFormat();
	std::vector<s16> out;
	s16 buffer[64 * 2];
	for (;;)
	{
		const s32 n = stream->readFrames(buffer, 64);
		if (n <= 0)
			break;
		if (f.SampleFormat == ESF_U8)
		{
			const u8* bytes = reinterpret_cast<const u8*>(buffer);
			for (s32 i = 0; i < n * f.ChannelCount; ++i)
				out.push_back(static_cast<s16>((bytes[i] - 128) * 256));
		}
		else
			out.insert(out.end(), buffer, buffer + n * f.ChannelCount);
	}
	return out;
}
} // namespace

TEST(WavReader, DecodesEightSixteenAndTwentyFourBitPcm)
{
	struct SCase
	{
		const char* What;
		SWavLayout Layout;
		std::vector<s16> Expected;
		E_SAMPLE_FORMAT Format;
	};
	SWavLayout s16Mono;
	s16Mono.Data = s16Bytes({0, 1000, -1000, 32767, -32768});
	SWavLayout u8Stereo;
	u8Stereo.Channels = 2;
	u8Stereo.Bits = 8;
	u8Stereo.Data = {128, 0, 255, 129};
	SWavLayout s24Mono;
	s24Mono.Bits = 24;
	// Little-endian 24-bit samples: 11 34 12 is 0x123411 and is kept as 0x1234; ff ff 80 is
	// 0x80ffff and is kept as 0x80ff, a negative 16-bit value.
	s24Mono.Data = {0x11, 0x34, 0x12, 0xff, 0xff, 0x80, 0x00, 0x00, 0x00};
	SWavLayout oddSkipped = s16Mono; // an odd-sized chunk before the data is padded
	oddSkipped.ExtraChunkId = "LIST";
	oddSkipped.ExtraChunkSize = 3;
	// RIFF chunks are padded to an even length, so this 3-byte chunk is followed by one pad byte
	// that the reader must skip.
	oddSkipped.ExtraChunkData = {1, 2, 3, 0};

	const SCase cases[] = {
		{"16-bit mono", s16Mono, {0, 1000, -1000, 32767, -32768}, ESF_S16},
		{"8-bit stereo", u8Stereo, {0, -32768, 32512, 256}, ESF_U8},
		{"24-bit keeps the upper two bytes", s24Mono, {0x1234, static_cast<s16>(0x80ff), 0}, ESF_S16},
		{"odd chunk before data", oddSkipped, {0, 1000, -1000, 32767, -32768}, ESF_S16},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.What);
		CLogRecorder log;
		SRef<IAudioStream> stream = openWav(buildWav(c.Layout));
		ASSERT_TRUE(stream) << log.dump();
		const SAudioStreamFormat f = stream->getFormat();
		EXPECT_EQ(f.ChannelCount, c.Layout.Channels);
		EXPECT_EQ(f.SampleFormat, c.Format);
		// Frames are samples per channel: the 8-bit stereo case has 4 samples, so 2 frames.
		EXPECT_EQ(f.FrameCount, static_cast<s32>(c.Expected.size()) / c.Layout.Channels);
		EXPECT_EQ(readAll(stream.get()), c.Expected);
		// After seeking to frame 1, the first sample read is sample index Channels, for example
		// index 2 in stereo.
		ASSERT_TRUE(stream->setPosition(1));
		EXPECT_EQ(readAll(stream.get()).front(), c.Expected[static_cast<size_t>(c.Layout.Channels)]);
		EXPECT_FALSE(log.hasError());
	}
}

TEST(WavReader, RefusesWhatItCannotPlayWithItsMessage)
{
	struct SCase
	{
		const char* What;
		std::vector<u8> Bytes;
		const char* Message;
	};
	SWavLayout base;
	base.Data = s16Bytes({1, 2, 3, 4});
	SWavLayout adpcm = base;
	adpcm.FormatTag = 2;
	SWavLayout unknownTag = base;
	unknownTag.FormatTag = 0x1234;
	SWavLayout fourChannels = base;
	fourChannels.Channels = 4;
	SWavLayout twelveBits = base;
	twelveBits.Bits = 12;
	SWavLayout hugeChunk = base; // a chunk before the data that claims 4 GB
	hugeChunk.ExtraChunkId = "junk";
	hugeChunk.ExtraChunkSize = 0xfffffff0u;
	SWavLayout zeroRate = base;
	zeroRate.SampleRate = 0;

	std::vector<u8> noData = buildWav(base);
	// 36 bytes cover the 12-byte RIFF header plus the fmt chunk's 8-byte header and 16-byte body.
	noData.resize(36); // header and fmt chunk only
	std::vector<u8> zeroRiffSize = buildWav(base);
	// Bytes 4 to 7 are the RIFF size field; a zero there must be refused as an unknown header.
	zeroRiffSize[4] = zeroRiffSize[5] = zeroRiffSize[6] = zeroRiffSize[7] = 0;
	std::vector<u8> shortFmt = buildWav(base);
	// Byte 16 is the low byte of the fmt chunk size, which makes the chunk shorter than a PCM
	// format body.
	shortFmt[16] = 8; // fmt chunk of 8 bytes

	// The unnamed tag 0x1234 appears in its message in decimal, as 4660.
	const SCase cases[] = {
		{"MS ADPCM", buildWav(adpcm), "Wave file has an unsupported format: MS ADPCM (only PCM supported currently)"},
		{"unnamed tag", buildWav(unknownTag), "Wave file has an unsupported format: 4660 (only PCM supported currently)"},
		{"4 channels", buildWav(fourChannels), "Wave file has an unsupported amount of channels 2 channels: 4"},
		{"12 bits", buildWav(twelveBits), "Wave file has an unsupported bits per sample size: 12"},
		{"chunk larger than the file", buildWav(hugeChunk), "Wave file has unknown or not supported format."},
		{"no data chunk", noData, "Wave file has no data chunk."},
		{"garbage", std::vector<u8>(200, 0x5a), "Unknown wave header in file"},
		{"empty", {}, "Unknown wave header in file"},
		{"zero RIFF size", zeroRiffSize, "Unknown wave header in file"},
		{"fmt chunk too small", shortFmt, "Wave file has unknown or not supported format."},
		{"sample rate 0", buildWav(zeroRate), "unsupported sample rate"},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.What);
		CLogRecorder log;
		EXPECT_FALSE(openWav(c.Bytes));
		EXPECT_TRUE(log.contains(c.Message)) << log.dump();
	}
}

TEST(WavReader, DataSizeFieldsAreNotTrusted)
{
	// A data chunk that claims far more than the file holds plays what is there.
	SWavLayout lying;
	lying.Data = s16Bytes({5, 6, 7});
	// The field claims about 2 GB but the file holds 3 mono 16-bit samples, so 3 frames are
	// announced and read, and seeking to frame 4 fails.
	lying.DataSizeField = 0x7ffffff0;
	CLogRecorder log;
	SRef<IAudioStream> stream = openWav(buildWav(lying));
	ASSERT_TRUE(stream);
	EXPECT_EQ(stream->getFormat().FrameCount, 3);
	EXPECT_EQ(readAll(stream.get()), (std::vector<s16>{5, 6, 7}));
	EXPECT_FALSE(stream->setPosition(4));

	// Every truncation of a valid file opens or is refused without reading
	// outside it (the sanitizers watch the reads).
	SWavLayout full;
	full.Channels = 2;
	full.Data = s16Bytes({1, -1, 2, -2, 3, -3});
	const std::vector<u8> bytes = buildWav(full);
	// A prefix that opens must announce (n-44)/4 whole frames at 4 bytes per 16-bit stereo frame:
	// a cut at 50 bytes gives 1 frame, and the half frame is dropped.
	for (size_t n = 0; n < bytes.size(); ++n)
	{
		SRef<IAudioStream> cut = openWav(std::vector<u8>(bytes.begin(), bytes.begin() + static_cast<long>(n)));
		if (cut)
		{
			EXPECT_EQ(static_cast<size_t>(cut->getFormat().FrameCount), (n - 44) / 4) << n;
		}
	}
}
