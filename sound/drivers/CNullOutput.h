// The silent driver: takes frames at the pace of the monotonic clock and
// throws them away, so sounds play in time without producing output.
#pragma once

#include <chrono>

#include "sound/drivers/ISoundOutput.h"

namespace snd::drv
{
class CNullOutput : public ISoundOutput
{
public:
	CNullOutput();
	const c8* getName() const override { return "NULL"; }
	bool isUsable() const override { return true; }
	s32 getSampleRate() const override { return 44100; }
	s32 getFramesWanted() override;
	void submit(const s16*, s32) override {}
	bool wantsWorkerThread() const override { return true; }

private:
	std::chrono::steady_clock::time_point Start;
	s64 FramesTaken = 0;
};
} // namespace snd::drv
