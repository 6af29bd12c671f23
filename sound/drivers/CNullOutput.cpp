#include "sound/drivers/CNullOutput.h"

namespace snd::drv
{
CNullOutput::CNullOutput() : Start(std::chrono::steady_clock::now())
{
}

s32 CNullOutput::getFramesWanted()
{
	using namespace std::chrono;
	const s64 elapsedUs = duration_cast<microseconds>(steady_clock::now() - Start).count();
	const s64 due = elapsedUs * getSampleRate() / 1000000;
	s64 wanted = due - FramesTaken;
	// After a long stall, catch up by one second at most.
	if (wanted > getSampleRate())
	{
		FramesTaken = due - getSampleRate();
		wanted = getSampleRate();
	}
	if (wanted < 0)
		wanted = 0;
	FramesTaken += wanted;
	return static_cast<s32>(wanted);
}
} // namespace snd::drv
