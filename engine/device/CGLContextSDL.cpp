/*
 * Wraps the OpenGL context of one SDL window. applyRequest sets SDL's process-wide GL attributes
 * before the window exists, and create then builds a context on that window and makes it current.
 * The private constructor reads back the attributes actually granted into Format. The object keeps
 * the window and context handles, and its destructor deletes the context.
 */
#include "engine/device/CGLContextSDL.h"

#include <SDL.h>

#include "engine/core/ILogger.h"

namespace orv
{
namespace video
{
void CGLContextSDL::applyRequest(const SGLRequest& request)
{
	// Resetting first keeps attributes from an earlier request out of this one; every attribute
	// below is then set again.
	SDL_GL_ResetAttributes();
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
	SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
	// Above 16 bits the request is 8/8/8, otherwise 5/6/5. Alpha is 8 or 1 bits when wanted, so
	// ColorBits 16 with AlphaChannel gives 5/6/5/1.
	const bool highColor = request.ColorBits > 16;
	SDL_GL_SetAttribute(SDL_GL_RED_SIZE, highColor ? 8 : 5);
	SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, highColor ? 8 : 6);
	SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, highColor ? 8 : 5);
	SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, request.AlphaChannel ? (highColor ? 8 : 1) : 0);
	SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, request.DepthBits);
	SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, request.Stencil ? 8 : 0);
	// Samples 0 disables the multisample buffer; any positive count enables one buffer with that
	// many samples.
	SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, request.Samples > 0 ? 1 : 0);
	SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, request.Samples);
}

CGLContextSDL* CGLContextSDL::create(SDL_Window* window)
{
	SDL_GLContext context = SDL_GL_CreateContext(window);
	if (!context)
	{
		os::Printer::log("Cannot create a GL rendering context.", SDL_GetError(), ELL_ERROR);
		return nullptr;
	}
	// The new context is deleted on this path, so a null return leaves no context behind.
	if (SDL_GL_MakeCurrent(window, context) != 0)
	{
		os::Printer::log("Cannot activate GL rendering context", SDL_GetError(), ELL_ERROR);
		SDL_GL_DeleteContext(context);
		return nullptr;
	}
	return new CGLContextSDL(window, context);
}

CGLContextSDL::CGLContextSDL(SDL_Window* window, void* context) : Window(window), Context(context)
{
	// What was actually obtained, which may be more than was asked for.
	SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &Format.RedBits);
	SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &Format.GreenBits);
	SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &Format.BlueBits);
	SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &Format.AlphaBits);
	SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &Format.DepthBits);
	SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &Format.StencilBits);
	int buffers = 0;
	SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers);
	// Samples is read only when a multisample buffer was granted; otherwise this constructor
	// leaves Format.Samples untouched.
	if (buffers > 0)
		SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &Format.Samples);
}

CGLContextSDL::~CGLContextSDL()
{
	// The context is unbound only when it is current, so a different context active on this thread
	// stays bound.
	if (SDL_GL_GetCurrentContext() == Context)
		SDL_GL_MakeCurrent(Window, nullptr);
	SDL_GL_DeleteContext(Context);
}

bool CGLContextSDL::makeCurrent()
{
	return SDL_GL_MakeCurrent(Window, Context) == 0;
}

void CGLContextSDL::swapBuffers()
{
	SDL_GL_SwapWindow(Window);
}

void* CGLContextSDL::getProcAddress(const c8* name)
{
	// A null name returns null without calling SDL.
	return name ? SDL_GL_GetProcAddress(name) : nullptr;
}

bool CGLContextSDL::setSwapInterval(s32 interval)
{
	return SDL_GL_SetSwapInterval(interval) == 0;
}
} // namespace video
} // namespace orv
