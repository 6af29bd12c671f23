#include "engine/video/CFPSCounter.h"

namespace orv::video
{
namespace
{
//! ceil(count × 1000 / milliseconds) without overflow.
u32 perSecond(u32 count, u32 milliseconds)
{
	const u64 scaled = static_cast<u64>(count) * 1000u;
	const u64 value = (scaled + milliseconds - 1) / milliseconds;
	return value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(value);
}
} // namespace

void CFPSCounter::registerFrame(u32 now, u32 primitives)
{
	++FramesCounted;
	PrimitiveTotal += primitives;
	PrimitivesCounted += primitives;
	Primitive = primitives;

	// Unsigned difference: correct across a wrap of the millisecond clock.
	const u32 milliseconds = now - StartTime;
	if (milliseconds >= 1500)
	{
		FPS = static_cast<s32>(perSecond(FramesCounted, milliseconds));
		PrimitiveAverage = perSecond(PrimitivesCounted, milliseconds);
		StartTime = now;
		FramesCounted = 0;
		PrimitivesCounted = 0;
	}
}
} // namespace orv::video
