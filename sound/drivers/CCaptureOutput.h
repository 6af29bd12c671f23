// An output that keeps what was mixed. Whoever drives it asks for a number of
// frames with requestFrames(); the engine's next update mixes exactly that
// many. Nothing here depends on a clock, so tests are deterministic.
#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

#include "sound/drivers/ISoundOutput.h"

namespace snd::drv
{
class CCaptureOutput : public ISoundOutput
{
public:
	explicit CCaptureOutput(s32 sampleRate = 44100) : SampleRate(sampleRate) {}

	const c8* getName() const override { return "Capture"; }
	bool isUsable() const override { return true; }
	s32 getSampleRate() const override { return SampleRate; }
	s32 getFramesWanted() override;
	void submit(const s16* frames, s32 frameCount) override;
	bool wantsWorkerThread() const override { return true; }

	//! The next update mixes this many more frames.
	void requestFrames(s32 frames);
	//! Waits until every requested frame was mixed (for a worker-thread
	//! engine); false when that did not happen within the time limit.
	bool waitUntilDelivered(s32 timeoutMs);

	//! Everything captured so far, interleaved 16-bit stereo.
	std::vector<s16> getCaptured() const;
	s32 getCapturedFrames() const;
	void clearCaptured();
	//! When false, submitted frames are counted but not kept (benchmarks).
	void setKeepFrames(bool keep) { Keep = keep; }

private:
	const s32 SampleRate;
	mutable std::mutex Mutex;
	std::condition_variable Delivered;
	s32 Pending = 0;
	s32 Taken = 0;
	s64 Frames = 0;
	bool Keep = true;
	std::vector<s16> Captured;
};
} // namespace snd::drv
