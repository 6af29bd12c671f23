// Real and virtual time in unsigned 32-bit milliseconds. Virtual time can be
// stopped, set and run faster or slower than real time; the engine animates
// with it.
#pragma once

#include "engine/core/IReferenceCounted.h"

namespace orv
{
class ITimer : public virtual IReferenceCounted
{
public:
	virtual u32 getRealTime() const = 0;
	virtual u32 getTime() const = 0;
	virtual void setTime(u32 time) = 0;
	//! Stops are counted: every stop needs its own start.
	virtual void stop() = 0;
	virtual void start() = 0;
	//! Negative speeds are stored as 0.
	virtual void setSpeed(f32 speed = 1.0f) = 0;
	virtual f32 getSpeed() const = 0;
	virtual bool isStopped() const = 0;
	//! Samples the real time that virtual time is computed from.
	virtual void tick() = 0;
};
} // namespace orv
