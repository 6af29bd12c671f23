#include "engine/device/CTimer.h"

#include <ctime>

namespace orv
{
namespace
{
u32 monotonicMilliseconds()
{
	timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	const u64 ms = static_cast<u64>(ts.tv_sec) * 1000u + static_cast<u64>(ts.tv_nsec) / 1000000u;
	return static_cast<u32>(ms);
}

//! Shared by every timer of the process. Only the application thread uses it.
struct STimerState
{
	bool Initialised = false;
	u32 (*Clock)() = &monotonicMilliseconds;
	//! Real time sampled by the last tick.
	u32 StaticTime = 0;
	//! Real time at which virtual time was last set.
	u32 StartRealTime = 0;
	u32 LastVirtualTime = 0;
	//! 0 while running; every stop lowers it by one.
	s32 StopCounter = 0;
	f32 VirtualSpeed = 1.0f;
};

STimerState State;

u32 realTime()
{
	return State.Clock();
}

u32 virtualTime()
{
	if (State.StopCounter != 0)
		return State.LastVirtualTime;
	// Unsigned difference: correct across the 32-bit wrap of the clock.
	const u32 elapsed = State.StaticTime - State.StartRealTime;
	return State.LastVirtualTime + static_cast<u32>(static_cast<f64>(elapsed) * State.VirtualSpeed);
}

void setVirtualTime(u32 time)
{
	State.StaticTime = realTime();
	State.LastVirtualTime = time;
	State.StartRealTime = State.StaticTime;
}
} // namespace

CTimer::CTimer()
{
	setDebugName("CTimer");
	if (!State.Initialised)
	{
		State.Initialised = true;
		State.StaticTime = realTime();
		State.StartRealTime = State.StaticTime;
	}
}

void CTimer::setClockSource(u32 (*clock)())
{
	State.Clock = clock ? clock : &monotonicMilliseconds;
}

u32 CTimer::getRealTime() const
{
	return realTime();
}

u32 CTimer::getTime() const
{
	return virtualTime();
}

void CTimer::setTime(u32 time)
{
	setVirtualTime(time);
}

void CTimer::stop()
{
	if (State.StopCounter == 0)
		State.LastVirtualTime = virtualTime();
	--State.StopCounter;
}

void CTimer::start()
{
	// A start without a matching stop would otherwise freeze a running clock.
	if (State.StopCounter == 0)
		return;
	++State.StopCounter;
	// Restart from the time at which the clock was stopped, so the time spent
	// stopped is skipped.
	if (State.StopCounter == 0)
		setVirtualTime(State.LastVirtualTime);
}

void CTimer::setSpeed(f32 speed)
{
	setVirtualTime(virtualTime());
	State.VirtualSpeed = speed < 0.0f ? 0.0f : speed;
}

f32 CTimer::getSpeed() const
{
	return State.VirtualSpeed;
}

bool CTimer::isStopped() const
{
	return State.StopCounter != 0;
}

void CTimer::tick()
{
	State.StaticTime = realTime();
}
} // namespace orv
