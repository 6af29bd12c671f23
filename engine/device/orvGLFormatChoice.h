// The order in which a window's OpenGL framebuffer formats are asked for.
// The first request always names a 24-bit depth buffer without
// multisampling; the creation parameters' depth bits only count for the
// multisampled formats, which are tried after a plain format has proved that
// the system can give one at all.
#pragma once

#include <functional>

#include "engine/device/CGLContextSDL.h"

namespace orv
{
namespace video
{
//! Makes a window (or a throw-away probe window) with the request; true on
//! success.
using GLFormatAttempt = std::function<bool(const SGLRequest&)>;

//! Tries the plain formats in order: as requested with a 24-bit depth
//! buffer; without stencil (only when stencil was requested; logs the
//! warning and leaves `request.Stencil` off for good); a 16-bit depth buffer
//! (not for 16-bit colour). `request` holds the one that worked, or the last
//! one tried. False when none worked.
bool chooseBaseGLFormat(SGLRequest& request, const GLFormatAttempt& attempt);

//! The multisampled formats after a successful probe: the depth bits asked
//! for, with 4 and then 2 samples. False when neither worked.
bool chooseMultisampledGLFormat(SGLRequest& request, s32 depthBits, const GLFormatAttempt& attempt);
} // namespace video
} // namespace orv
