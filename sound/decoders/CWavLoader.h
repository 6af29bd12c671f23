// WAV files: RIFF/WAVE with an uncompressed PCM "fmt " chunk of 8, 16 or
// 24-bit samples (24-bit data is read as 16-bit) and one or two channels.
// Every size field is checked against the real file size.
#pragma once

#include "sound/IAudioStream.h"

namespace snd
{
class CWavAudioStream : public IAudioStream
{
public:
	//! Parses the header; returns nullptr and logs why when the file is not
	//! a usable WAV file.
	static CWavAudioStream* open(IFileReader* file);
	~CWavAudioStream() override;

	SAudioStreamFormat getFormat() const override { return Format; }
	s32 readFrames(void* target, s32 frameCount) override;
	bool setPosition(s32 frame) override;

private:
	CWavAudioStream(IFileReader* file, const SAudioStreamFormat& format, s64 dataStart, s32 fileBytesPerSample);

	IFileReader* File;
	SAudioStreamFormat Format;
	s64 DataStart;
	//! 1, 2 or 3 (24-bit data).
	s32 FileBytesPerSample;
	s32 FramePos = 0;
};

class CWavLoader : public IAudioStreamLoader
{
public:
	bool isSupported(const c8* lowerCaseFileName) override;
	IAudioStream* createAudioStream(IFileReader* file) override;
};

//! Name of a WAVE format tag ("MS ADPCM", ...), or nullptr when unknown.
const c8* getWaveFormatName(u32 tag);
} // namespace snd
