// Tracker modules (MOD, S3M, XM, IT), rendered by DUMB into 16-bit stereo at
// 44100 Hz. A module plays once; the engine loops it by starting over.
#pragma once

#include "sound/IAudioStream.h"

namespace snd
{
class CModuleLoader : public IAudioStreamLoader
{
public:
	bool isSupported(const c8* lowerCaseFileName) override;
	IAudioStream* createAudioStream(IFileReader* file) override;
};
} // namespace snd
