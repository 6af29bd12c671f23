// The Linux output driver: an SDL2 audio device fed through SDL's audio
// queue with the engine's software mix (16-bit stereo, 44100 Hz). Only this
// file and its implementation include SDL.
#pragma once

#include <string>

#include "sound/drivers/ISoundOutput.h"

namespace snd::drv
{
class CSDLAudioOutput : public ISoundOutput
{
public:
	//! Opens the device named deviceID, or the default device when it is
	//! empty or names no device. Check isUsable() afterwards.
	explicit CSDLAudioOutput(const c8* deviceID);
	~CSDLAudioOutput() override;

	const c8* getName() const override { return "SDL"; }
	bool isUsable() const override { return Device != 0; }
	s32 getSampleRate() const override { return SampleRate; }
	s32 getFramesWanted() override;
	void submit(const s16* frames, s32 frameCount) override;
	bool wantsWorkerThread() const override { return true; }
	void* getInternalInterface() override { return &Device; }

private:
	u32 Device = 0;
	bool SubsystemStarted = false;
	s32 SampleRate = 44100;
	//! How far ahead of the device the queue is kept filled: a little more
	//! than two updates of the worker thread.
	s32 QueueTargetFrames = 6144;
};
} // namespace snd::drv
