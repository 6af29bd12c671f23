// A plug-in for the tests: registers a loader for ".mp3" names whose data
// starts with "FAKEMP3" and plays 4410 frames of the constant value 1000.
#include <cstring>

#include "sound/ISoundEngine.h"

namespace
{
using namespace snd;

// Mono 16-bit stream at 44100 Hz with 4410 frames, a tenth of a second, where every sample is
// 1000.
class CConstantStream : public IAudioStream
{
public:
	SAudioStreamFormat getFormat() const override
	{
		SAudioStreamFormat f;
		f.ChannelCount = 1;
		f.FrameCount = 4410;
		f.SampleRate = 44100;
		f.SampleFormat = ESF_S16;
		return f;
	}
	s32 readFrames(void* target, s32 frameCount) override
	{
		// Clamped to the frames left, so a read at the end returns 0.
		s32 n = 4410 - Pos;
		if (n > frameCount)
			n = frameCount;
		for (s32 i = 0; i < n; ++i)
			static_cast<s16*>(target)[i] = 1000;
		Pos += n;
		return n;
	}
	bool setPosition(s32 frame) override
	{
		// 4410 itself is accepted and means the end of the stream.
		if (frame < 0 || frame > 4410)
			return false;
		Pos = frame;
		return true;
	}

private:
	s32 Pos = 0;
};

class CFakeMp3Loader : public IAudioStreamLoader
{
public:
	// Matches ".mp3" anywhere in the name, not just at its end.
	bool isSupported(const c8* name) override { return std::strstr(name, ".mp3") != nullptr; }
	IAudioStream* createAudioStream(IFileReader* file) override
	{
		char magic[7];
		// A short read or other leading bytes give null instead of a stream.
		if (file->read(magic, 7) != 7 || std::memcmp(magic, "FAKEMP3", 7) != 0)
			return nullptr;
		return new CConstantStream();
	}
};
} // namespace

void SonavelPluginInit(snd::ISoundEngine* engine, const char* version)
{
	// The version strings must match exactly; on a mismatch nothing is registered.
	if (std::strcmp(version, snd::SONAVEL_SDK_VERSION) != 0)
		return;
	auto* loader = new CFakeMp3Loader();
	engine->registerAudioStreamLoader(loader);
	// Gives up the reference taken by new once the engine has the loader.
	loader->drop();
}
