#include "sound/drivers/CSDLAudioOutput.h"

#include <SDL.h>

#include "sound/ISoundLogger.h"

namespace snd::drv
{
CSDLAudioOutput::CSDLAudioOutput(const c8* deviceID)
{
	ISoundLogger* logger = getSoundLogger();
	if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
	{
		logger->log("Could not start up SDL audio", SDL_GetError(), ELL_ERROR);
		return;
	}
	SubsystemStarted = true;

	const char* deviceName = nullptr;
	if (deviceID && *deviceID)
	{
		const int count = SDL_GetNumAudioDevices(0);
		for (int i = 0; i < count; ++i)
		{
			const char* name = SDL_GetAudioDeviceName(i, 0);
			if (name && SDL_strcmp(name, deviceID) == 0)
			{
				deviceName = name;
				logger->log("Using device", name, ELL_INFO);
				break;
			}
		}
	}

	SDL_AudioSpec want;
	SDL_zero(want);
	want.freq = 44100;
	want.format = AUDIO_S16SYS;
	want.channels = 2;
	want.samples = 1024;
	want.callback = nullptr; // fed through SDL_QueueAudio
	SDL_AudioSpec have;
	SDL_zero(have);
	// The engine mixes 16-bit stereo at the device's rate; SDL converts
	// anything else it has to.
	Device = SDL_OpenAudioDevice(deviceName, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
	if (Device == 0)
	{
		logger->log("Could not open SDL audio device", SDL_GetError(), ELL_ERROR);
		// Quitting the audio subsystem joins SDL's device-watching thread,
		// which sleeps in steps of 100 ms: a machine without a sound device
		// would wait for it at every start. The subsystem is left up; the
		// program's end takes it down.
		SubsystemStarted = false;
		return;
	}
	SampleRate = have.freq > 0 ? have.freq : 44100;
	QueueTargetFrames = static_cast<s32>(static_cast<s64>(SampleRate) * 140 / 1000);
	SDL_PauseAudioDevice(Device, 0);
	logger->log("Using SDL driver", SDL_GetCurrentAudioDriver(), ELL_INFO);
}

CSDLAudioOutput::~CSDLAudioOutput()
{
	if (Device != 0)
	{
		SDL_PauseAudioDevice(Device, 1);
		SDL_ClearQueuedAudio(Device);
		SDL_CloseAudioDevice(Device);
	}
	if (SubsystemStarted)
		SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

s32 CSDLAudioOutput::getFramesWanted()
{
	if (Device == 0)
		return 0;
	const s32 queued = static_cast<s32>(SDL_GetQueuedAudioSize(Device) / 4);
	return queued < QueueTargetFrames ? QueueTargetFrames - queued : 0;
}

void CSDLAudioOutput::submit(const s16* frames, s32 frameCount)
{
	if (Device == 0 || frameCount <= 0)
		return;
	if (SDL_QueueAudio(Device, frames, static_cast<Uint32>(frameCount) * 4) != 0)
		getSoundLogger()->log("Could not queue audio for update", SDL_GetError(), ELL_ERROR);
}
} // namespace snd::drv
