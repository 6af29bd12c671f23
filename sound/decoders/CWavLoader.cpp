/*
 * Parses RIFF/WAVE headers by walking chunks and streams uncompressed PCM from the data chunk.
 * open scans for the "fmt " chunk and checks its tag, channels, bits and rate. It then scans again
 * from the start for the "data" chunk, derives the frame count from the bytes really present and
 * leaves the reader at the data start. readFrames reads frames in order, returning 8-bit data
 * unchanged, 16-bit data in host order and 24-bit data cut to 16 bits. setPosition seeks by the
 * frame size in the file, and CWavLoader only passes the reader on to open.
 */
#include "sound/decoders/CWavLoader.h"

#include <cstring>
#include <string>

#include "sound/ISoundLogger.h"

namespace snd
{
namespace
{
// Builds the value from bytes in file order, so the result does not depend on the host's byte
// order.
u32 readLE32(const u8* p)
{
	return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
		static_cast<u32>(p[3]) << 24;
}

u16 readLE16(const u8* p)
{
	return static_cast<u16>(p[0] | p[1] << 8);
}

bool readExactly(IFileReader* file, void* buffer, s32 size)
{
	return file->read(buffer, size) == size;
}

struct SChunkHeader
{
	c8 Id[4];
	u32 Size;
	// Offset of the chunk's payload, just past its 8-byte header; readChunkHeader leaves the
	// reader there.
	s64 DataOffset;
};

//! Reads the chunk header at offset; false when it does not fit in the file.
bool readChunkHeader(IFileReader* file, s64 offset, SChunkHeader& chunk)
{
	u8 raw[8];
	if (offset + 8 > file->getSize() || !file->seek(offset) || !readExactly(file, raw, 8))
		return false;
	std::memcpy(chunk.Id, raw, 4);
	chunk.Size = readLE32(raw + 4);
	chunk.DataOffset = offset + 8;
	return true;
}

//! Offset of the chunk after this one (chunks are padded to even sizes).
s64 nextChunkOffset(const SChunkHeader& chunk)
{
	// Example: a chunk at offset 12 with Size 17 has its payload at 20 and the next chunk at 20 +
	// 17 + 1 = 38.
	return chunk.DataOffset + static_cast<s64>(chunk.Size) + (chunk.Size & 1u);
}

void logError(const std::string& text, IFileReader* file)
{
	getSoundLogger()->log(text.c_str(), file->getFileName(), ELL_ERROR);
}
} // namespace

const c8* getWaveFormatName(u32 tag)
{
	switch (tag)
	{
	case 1: return "PCM";
	case 2: return "MS ADPCM";
	case 5: return "IBM CVSD";
	case 6: return "ALAW";
	case 7: return "MULAW";
	case 16: return "OKI ADPCM";
	case 17: return "DVI/IMA ADPCM";
	case 18: return "MEDIASPACE ADPCM";
	case 19: return "SIERRA ADPCM";
	case 20: return "G723 ADPCM";
	case 21: return "DIGISTD";
	case 22: return "DIGIFIX";
	case 23: return "DIALOGIC OKI ADPCM";
	case 32: return "YAMAHA ADPCM";
	case 33: return "SONARC";
	case 34: return "DSPGROUP TRUESPEECH";
	case 35: return "ECHOSC1";
	case 36: return "AUDIOFILE AF36";
	case 37: return "APTX";
	case 38: return "AUDIOFILE AF10";
	case 48: return "DOLBY AC2";
	case 49: return "GSM610";
	case 51: return "ANTEX ADPCME";
	case 52:
	case 53: return "CONTROL RES VQLPC";
	case 54: return "DIGIADPCM";
	case 55: return "CONTROL RES CR10";
	case 56: return "NMS VBXADPCM";
	case 57: return "CS IMAADPCM";
	case 64: return "G721 ADPCM";
	case 80: return "MPEG";
	case 82: return "RT24";
	case 85: return "MPEGLAYER3";
	case 98: return "VOXWARE";
	case 257: return "IBM mu-law";
	case 258: return "IBM a-law";
	case 259: return "IBM AVC ADPCM";
	case 512: return "CREATIVE ADPCM";
	case 514: return "CREATIVE FASTSPEECH8";
	case 515: return "CREATIVE FASTSPEECH10";
	case 768: return "FM TOWNS SND";
	case 4096: return "OLIGSM";
	case 4097: return "OLIADPCM";
	case 4098: return "OLICELP";
	case 4099: return "OLISBC";
	case 4100: return "OLIOPR";
	case 65534: return "EXTENSIBLE";
	default: return nullptr;
	}
}

CWavAudioStream* CWavAudioStream::open(IFileReader* file)
{
	if (!file)
		return nullptr;
	const s64 fileSize = file->getSize();

	u8 riff[12];
	// The RIFF size must be nonzero but is otherwise ignored; chunk bounds are checked against the
	// real file size instead.
	if (fileSize < 12 || !file->seek(0) || !readExactly(file, riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
		readLE32(riff + 4) == 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
	{
		logError("Unknown wave header in file", file);
		return nullptr;
	}

	// Find and read the format chunk.
	bool haveFormat = false;
	u16 tag = 0, channels = 0, bits = 0;
	u32 rate = 0;
	SChunkHeader chunk;
	for (s64 offset = 12; readChunkHeader(file, offset, chunk); offset = nextChunkOffset(chunk))
	{
		if (std::memcmp(chunk.Id, "fmt ", 4) != 0)
			continue;
		u8 fmt[16];
		// Reads the first 16 payload bytes right where the header left the reader. Offsets 8 to 13
		// are not used, and a "fmt " chunk shorter than 16 bytes ends the search.
		if (chunk.Size < 16 || chunk.DataOffset + 16 > fileSize || !readExactly(file, fmt, 16))
			break;
		tag = readLE16(fmt);
		channels = readLE16(fmt + 2);
		rate = readLE32(fmt + 4);
		bits = readLE16(fmt + 14);
		haveFormat = true;
		break;
	}
	if (!haveFormat)
	{
		logError("Wave file has unknown or not supported format.", file);
		return nullptr;
	}
	if (tag != 1)
	{
		const c8* name = getWaveFormatName(tag);
		logError(std::string("Wave file has an unsupported format: ") + (name ? name : std::to_string(tag)) +
				" (only PCM supported currently)",
			file);
		return nullptr;
	}
	if (channels != 1 && channels != 2)
	{
		logError("Wave file has an unsupported amount of channels 2 channels: " + std::to_string(channels), file);
		return nullptr;
	}
	if (bits != 8 && bits != 16 && bits != 24)
	{
		logError("Wave file has an unsupported bits per sample size: " + std::to_string(bits), file);
		return nullptr;
	}
	if (rate == 0 || rate > 384000)
	{
		logError("Wave file has an unsupported sample rate: " + std::to_string(rate), file);
		return nullptr;
	}

	// Find the data chunk; a chunk before it that runs past the end of the
	// file cannot be skipped.
	for (s64 offset = 12;;)
	{
		// This scan restarts at offset 12, so a "data" chunk placed before "fmt " is still found.
		if (offset + 8 > fileSize)
		{
			logError("Wave file has no data chunk.", file);
			return nullptr;
		}
		if (!readChunkHeader(file, offset, chunk))
		{
			logError("Wave file has unknown or not supported format.", file);
			return nullptr;
		}
		if (std::memcmp(chunk.Id, "data", 4) == 0)
			break;
		offset = nextChunkOffset(chunk);
		// An offset exactly at the file size passes here and is then caught at the top of the loop
		// as a missing data chunk.
		if (offset > fileSize)
		{
			logError("Wave file has unknown or not supported format.", file);
			return nullptr;
		}
	}

	const s32 fileBytesPerSample = bits / 8;
	const s64 frameBytes = static_cast<s64>(fileBytesPerSample) * channels;
	// The size field is not trusted: a truncated file plays what it holds.
	s64 dataBytes = chunk.Size;
	const s64 available = fileSize - chunk.DataOffset;
	if (dataBytes > available)
	{
		getSoundLogger()->log("Wave file is shorter than its data chunk says, playing what is there",
			file->getFileName(), ELL_WARNING);
		dataBytes = available;
	}
	// Example: 16-bit stereo has 4-byte frames, so 1001 data bytes give 250 frames and the odd
	// byte is never read.
	s64 frames = dataBytes / frameBytes;
	if (frames > 0x7fffffff)
		frames = 0x7fffffff;

	SAudioStreamFormat format;
	format.ChannelCount = channels;
	format.FrameCount = static_cast<s32>(frames);
	format.SampleRate = static_cast<s32>(rate);
	// 24-bit files report ESF_S16 because readFrames turns them into 16-bit samples.
	format.SampleFormat = bits == 8 ? ESF_U8 : ESF_S16;
	if (!file->seek(chunk.DataOffset))
		return nullptr;
	return new CWavAudioStream(file, format, chunk.DataOffset, fileBytesPerSample);
}

CWavAudioStream::CWavAudioStream(IFileReader* file, const SAudioStreamFormat& format, s64 dataStart,
	s32 fileBytesPerSample)
	: File(file), Format(format), DataStart(dataStart), FileBytesPerSample(fileBytesPerSample)
{
	File->grab();
}

CWavAudioStream::~CWavAudioStream()
{
	File->drop();
}

s32 CWavAudioStream::readFrames(void* target, s32 frameCount)
{
	// Reading stops at FrameCount, so a chunk cut short by the end of the file is never read past.
	const s32 left = Format.FrameCount - FramePos;
	if (frameCount > left)
		frameCount = left;
	if (frameCount <= 0)
		return 0;

	const s32 channels = Format.ChannelCount;
	if (FileBytesPerSample != 3)
	{
		const s32 frameSize = FileBytesPerSample * channels;
		const s32 got = File->read(target, frameCount * frameSize) / frameSize;
		// Each 16-bit sample is rebuilt over the same two bytes it was read from, so the
		// conversion works in place in target. 8-bit data stays unsigned.
		if (FileBytesPerSample == 2)
		{
			// Samples are little-endian in the file.
			u8* bytes = static_cast<u8*>(target);
			s16* out = static_cast<s16*>(target);
			for (s32 i = 0; i < got * channels; ++i)
				out[i] = static_cast<s16>(readLE16(bytes + 2 * i));
		}
		FramePos += got;
		return got;
	}

	// 24-bit data: keep the upper two bytes of each sample.
	s16* out = static_cast<s16*>(target);
	u8 buffer[3 * 2 * 512];
	s32 done = 0;
	while (done < frameCount)
	{
		s32 n = frameCount - done;
		if (n > 512)
			n = 512;
		const s32 got = File->read(buffer, n * 3 * channels) / (3 * channels);
		for (s32 i = 0; i < got * channels; ++i)
			*out++ = static_cast<s16>(buffer[3 * i + 1] | buffer[3 * i + 2] << 8);
		done += got;
		// A short read means the file ended, so only the whole frames read so far count.
		if (got < n)
			break;
	}
	FramePos += done;
	return done;
}

bool CWavAudioStream::setPosition(s32 frame)
{
	// frame may equal FrameCount, which positions at the end so that the next read returns 0.
	if (frame < 0 || frame > Format.FrameCount)
		return false;
	// Example: 24-bit stereo frame 100 lies at DataStart + 100 * 3 * 2 = DataStart + 600.
	const s64 offset = DataStart + static_cast<s64>(frame) * FileBytesPerSample * Format.ChannelCount;
	if (!File->seek(offset))
		return false;
	FramePos = frame;
	return true;
}

bool CWavLoader::isSupported(const c8* lowerCaseFileName)
{
	return lowerCaseFileName && std::strstr(lowerCaseFileName, ".wav") != nullptr;
}

IAudioStream* CWavLoader::createAudioStream(IFileReader* file)
{
	return CWavAudioStream::open(file);
}
} // namespace snd
