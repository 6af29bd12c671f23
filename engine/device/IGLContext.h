// The OpenGL context of a device window, as the OpenGL driver uses it: entry
// points, buffer swaps, the swap interval and the format actually obtained.
#pragma once

#include "engine/core/orvTypes.h"

namespace orv
{
namespace video
{
struct SGLContextFormat
{
	s32 RedBits = 0;
	s32 GreenBits = 0;
	s32 BlueBits = 0;
	s32 AlphaBits = 0;
	s32 DepthBits = 0;
	s32 StencilBits = 0;
	//! 0 without multisampling.
	s32 Samples = 0;
};

class IGLContext
{
public:
	virtual ~IGLContext() = default;

	virtual bool makeCurrent() = 0;
	virtual void swapBuffers() = 0;
	//! Null when the entry point does not exist.
	virtual void* getProcAddress(const c8* name) = 0;
	//! 1 waits for the vertical retrace, 0 does not. False when refused.
	virtual bool setSwapInterval(s32 interval) = 0;
	virtual const SGLContextFormat& getFormat() const = 0;
};
} // namespace video
} // namespace orv
