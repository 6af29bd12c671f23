/*
 * Decodes Ogg Vorbis through libvorbisfile, which reads the engine's IFileReader through three
 * callbacks that get the reader as their data source. open checks the layout and fixes the stream
 * format, and readFrames loops over ov_read until the request is filled. setPosition seeks, or
 * reopens from byte 0 when an unseekable stream must start over. The stream holds a reference to
 * the reader for its whole life.
 */
#include "sound/decoders/COggLoader.h"

#include <cstring>
#include <vorbis/vorbisfile.h>

#include "sound/ISoundLogger.h"

namespace snd
{
namespace
{
size_t readCallback(void* ptr, size_t size, size_t count, void* source)
{
	const size_t bytes = size * count;
	if (bytes == 0)
		return 0;
	auto* file = static_cast<IFileReader*>(source);
	// Capped at 1 GiB so the byte count fits the reader's s32 argument; the result counts whole
	// elements of size bytes, as fread does.
	const s32 chunk = bytes > 0x40000000u ? 0x40000000 : static_cast<s32>(bytes);
	return static_cast<size_t>(file->read(ptr, chunk)) / size;
}

int seekCallback(void* source, ogg_int64_t offset, int whence)
{
	auto* file = static_cast<IFileReader*>(source);
	s64 target = offset;
	if (whence == SEEK_CUR)
		target += file->getPos();
	else if (whence == SEEK_END)
		target += file->getSize();
	// Turns the relative offset into an absolute one; vorbisfile expects 0 on success and -1 on
	// failure.
	return file->seek(target) ? 0 : -1;
}

long tellCallback(void* source)
{
	return static_cast<long>(static_cast<IFileReader*>(source)->getPos());
}

class COggAudioStream : public IAudioStream
{
public:
	COggAudioStream(IFileReader* file) : File(file) { File->grab(); }

	~COggAudioStream() override
	{
		if (Opened)
			ov_clear(&Vorbis);
		File->drop();
	}

	bool open()
	{
		// There is no close callback: the file is released by the destructor, not by ov_clear.
		const ov_callbacks callbacks = {readCallback, seekCallback, nullptr, tellCallback};
		if (!File->seek(0) || ov_open_callbacks(File, &Vorbis, nullptr, 0, callbacks) != 0)
			return false;
		// Set before the checks below so that a rejected file is still cleared by the destructor.
		Opened = true;
		const vorbis_info* info = ov_info(&Vorbis, -1);
		if (!info || (info->channels != 1 && info->channels != 2) || info->rate <= 0 || info->rate > 384000)
		{
			getSoundLogger()->log("Ogg Vorbis file has an unsupported amount of channels or sample rate",
				File->getFileName(), ELL_ERROR);
			return false;
		}
		Format.ChannelCount = info->channels;
		Format.SampleRate = static_cast<s32>(info->rate);
		Format.SampleFormat = ESF_S16;
		const ogg_int64_t total = ov_pcm_total(&Vorbis, -1);
		// ov_pcm_total is negative when the length is unknown; that and a length beyond s32 both
		// become -1.
		Format.FrameCount = total >= 0 && total <= 0x7fffffff ? static_cast<s32>(total) : -1;
		return true;
	}

	SAudioStreamFormat getFormat() const override { return Format; }

	s32 readFrames(void* target, s32 frameCount) override
	{
		const s32 frameSize = 2 * Format.ChannelCount;
		char* out = static_cast<char*>(target);
		s32 bytesLeft = frameCount * frameSize;
		s32 done = 0;
		s32 holes = 0;
		while (bytesLeft > 0)
		{
			int section = 0;
			// Asks for little-endian, 16-bit, signed samples; got is a byte count.
			const long got = ov_read(&Vorbis, out + done, bytesLeft, 0, 2, 1, &section);
			// A gap in the data: decoding goes on after it, but damaged data
			// that is nothing but gaps ends the stream.
			if (got == OV_HOLE && ++holes < 64)
				continue;
			if (got <= 0)
				break;
			const vorbis_info* info = ov_info(&Vorbis, section);
			if (!info || info->channels != Format.ChannelCount)
				break; // a chained stream that changes its layout ends here
			done += static_cast<s32>(got);
			bytesLeft -= static_cast<s32>(got);
		}
		// Example: 1000 stereo frames ask for 4000 bytes; if the stream ends after 2000, 500
		// frames are returned.
		return done / frameSize;
	}

	bool setPosition(s32 frame) override
	{
		if (frame == 0 && !ov_seekable(&Vorbis))
		{
			// Unseekable streams can still start over.
			ov_clear(&Vorbis);
			Opened = false;
			return open();
		}
		return ov_pcm_seek(&Vorbis, frame) == 0;
	}

private:
	IFileReader* File;
	OggVorbis_File Vorbis;
	bool Opened = false;
	SAudioStreamFormat Format;
};
} // namespace

bool COggLoader::isSupported(const c8* lowerCaseFileName)
{
	return lowerCaseFileName && std::strstr(lowerCaseFileName, ".ogg") != nullptr;
}

IAudioStream* COggLoader::createAudioStream(IFileReader* file)
{
	if (!file)
		return nullptr;
	auto* stream = new COggAudioStream(file);
	if (!stream->open())
	{
		stream->drop();
		return nullptr;
	}
	return stream;
}
} // namespace snd
