// The drivers the video library can create, offered to the device through
// its driver factory seam (engine/device/orvEngineParts.h).
#pragma once

#include "engine/device/orvEngineParts.h"

namespace orv::video
{
//! Creates the driver of the requested type (the null driver for type 0, the
//! OpenGL driver on the creation's context for type 5);
//! null for a type this build cannot create. One reference for the caller.
IVideoDriver* createBuiltInVideoDriver(const SVideoDriverCreation& creation);

//! The factory of the built-in drivers, for setVideoDriverFactory.
SVideoDriverFactory getBuiltInVideoDriverFactory();

//! Makes the device create the built-in drivers. Defined inline because the
//! seam lives in the device library, which links this one.
inline void installBuiltInVideoDrivers()
{
	setVideoDriverFactory(getBuiltInVideoDriverFactory());
}
} // namespace orv::video
