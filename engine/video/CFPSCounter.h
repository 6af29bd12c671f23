// Frame statistics of a driver: frames and primitives per second, measured
// over windows of at least 1.5 seconds, and primitive counts.
#pragma once

#include "engine/core/orvTypes.h"

namespace orv::video
{
class CFPSCounter
{
public:
	//! startTime: the real time (ms) the first measuring window starts at.
	explicit CFPSCounter(u32 startTime = 0) : StartTime(startTime) {}

	//! Frames per second of the last full window (60 before the first).
	s32 getFPS() const { return FPS; }
	u32 getPrimitive() const { return Primitive; }
	u32 getPrimitiveAverage() const { return PrimitiveAverage; }
	u32 getPrimitiveTotal() const { return PrimitiveTotal; }

	//! Counts one frame of `primitives` primitives that ended at `now` (ms).
	void registerFrame(u32 now, u32 primitives);

private:
	s32 FPS = 60;
	u32 Primitive = 0;
	u32 StartTime;
	u32 FramesCounted = 0;
	u32 PrimitivesCounted = 0;
	u32 PrimitiveAverage = 0;
	u32 PrimitiveTotal = 0;
};
} // namespace orv::video
