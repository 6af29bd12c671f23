// The timer. Its state is process-wide: every CTimer reads and changes the same
// virtual clock, so the device's timer and any other timer agree.
#pragma once

#include "engine/device/ITimer.h"

namespace orv
{
class CTimer : public ITimer
{
public:
	CTimer();

	u32 getRealTime() const override;
	u32 getTime() const override;
	void setTime(u32 time) override;
	void stop() override;
	void start() override;
	void setSpeed(f32 speed = 1.0f) override;
	f32 getSpeed() const override;
	bool isStopped() const override;
	void tick() override;

	//! Replaces the real-time clock (milliseconds) so that virtual time can be
	//! checked without waiting; null restores the monotonic clock. Call it
	//! before creating timers, then set the time to start from a known state.
	static void setClockSource(u32 (*clock)());
};
} // namespace orv
