/*
 * Runs fallback sequences of OpenGL framebuffer requests through a caller-supplied attempt,
 * stopping at the first that succeeds.
 */
#include "engine/device/orvGLFormatChoice.h"

#include "engine/core/ILogger.h"

namespace orv
{
namespace video
{
bool chooseBaseGLFormat(SGLRequest& request, const GLFormatAttempt& attempt)
{
	request.Samples = 0;
	request.DepthBits = 24;
	if (attempt(request))
		return true;
	if (request.Stencil)
	{
		os::Printer::log("Cannot create a GL device with stencil buffer, disabling stencil shadows.", ELL_WARNING);
		request.Stencil = false;
		if (attempt(request))
			return true;
	}
	// With 16-bit colour there is no 16-bit-depth retry, so this fails after the 24-bit tries.
	if (request.ColorBits == 16)
		return false;
	request.DepthBits = 16;
	return attempt(request);
}

bool chooseMultisampledGLFormat(SGLRequest& request, s32 depthBits, const GLFormatAttempt& attempt)
{
	// Each try starts from the unchanged base, and a total failure restores request to it.
	const SGLRequest base = request;
	for (const s32 samples : {4, 2})
	{
		request = base;
		request.DepthBits = depthBits;
		request.Samples = samples;
		if (attempt(request))
			return true;
	}
	request = base;
	return false;
}
} // namespace video
} // namespace orv
