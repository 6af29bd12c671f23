// An OpenGL context of an SDL window (compatibility profile). The device asks
// for the buffer sizes before it creates the window, because on X11 the
// window's visual fixes them.
#pragma once

#include "engine/device/IGLContext.h"

struct SDL_Window;

namespace orv
{
namespace video
{
//! The framebuffer a window is created with.
struct SGLRequest
{
	s32 ColorBits = 32;
	bool AlphaChannel = false;
	s32 DepthBits = 24;
	bool Stencil = false;
	//! 0 without multisampling.
	s32 Samples = 0;
};

class CGLContextSDL : public IGLContext
{
public:
	//! Sets SDL's GL attributes for the next window to be created.
	static void applyRequest(const SGLRequest& request);

	//! Creates and activates a context on the window; null (and an error in
	//! the log) on failure.
	static CGLContextSDL* create(SDL_Window* window);
	~CGLContextSDL() override;

	bool makeCurrent() override;
	void swapBuffers() override;
	void* getProcAddress(const c8* name) override;
	bool setSwapInterval(s32 interval) override;
	const SGLContextFormat& getFormat() const override { return Format; }

private:
	CGLContextSDL(SDL_Window* window, void* context);

	SDL_Window* Window;
	void* Context;
	SGLContextFormat Format;
};
} // namespace video
} // namespace orv
