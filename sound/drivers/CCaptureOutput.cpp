#include "sound/drivers/CCaptureOutput.h"

#include <chrono>

namespace snd::drv
{
s32 CCaptureOutput::getFramesWanted()
{
	std::lock_guard<std::mutex> lock(Mutex);
	// Whatever is handed out now counts as taken, so a second call in the
	// same update does not ask for the same frames again.
	const s32 n = Pending - Taken;
	Taken = Pending;
	return n;
}

void CCaptureOutput::submit(const s16* frames, s32 frameCount)
{
	{
		std::lock_guard<std::mutex> lock(Mutex);
		if (Keep)
			Captured.insert(Captured.end(), frames, frames + static_cast<size_t>(frameCount) * 2);
		Frames += frameCount;
		Pending -= frameCount;
		Taken -= frameCount;
	}
	Delivered.notify_all();
}

void CCaptureOutput::requestFrames(s32 frames)
{
	std::lock_guard<std::mutex> lock(Mutex);
	if (frames > 0)
		Pending += frames;
}

bool CCaptureOutput::waitUntilDelivered(s32 timeoutMs)
{
	std::unique_lock<std::mutex> lock(Mutex);
	return Delivered.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return Pending <= 0; });
}

std::vector<s16> CCaptureOutput::getCaptured() const
{
	std::lock_guard<std::mutex> lock(Mutex);
	return Captured;
}

s32 CCaptureOutput::getCapturedFrames() const
{
	std::lock_guard<std::mutex> lock(Mutex);
	return static_cast<s32>(Frames);
}

void CCaptureOutput::clearCaptured()
{
	std::lock_guard<std::mutex> lock(Mutex);
	Captured.clear();
}
} // namespace snd::drv
