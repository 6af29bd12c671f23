// Ogg Vorbis files, decoded by libvorbisfile into 16-bit samples.
#pragma once

#include "sound/IAudioStream.h"

namespace snd
{
class COggLoader : public IAudioStreamLoader
{
public:
	bool isSupported(const c8* lowerCaseFileName) override;
	IAudioStream* createAudioStream(IFileReader* file) override;
};
} // namespace snd
