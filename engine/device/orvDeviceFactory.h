// The two ways to create a device.
#pragma once

#include "engine/core/dimension2d.h"
#include "engine/device/OrvaneDevice.h"
#include "engine/device/SDeviceCreationParameters.h"

namespace orv
{
//! A new device (one reference for the caller), or null when a renderer was
//! asked for and could not be created; the window is gone again then.
OrvaneDevice* createDeviceFromParameters(const SDeviceCreationParameters& parameters);

//! createDeviceFromParameters with the other fields at their defaults (depth
//! 16, no anti-aliasing, no alpha channel, window border, no parent window).
OrvaneDevice* createDevice(video::EDRIVER_TYPE driverType = video::EDT_NULL,
	const core::dimension2di& windowSize = core::dimension2di(640, 480), u32 colorBits = 16,
	bool fullscreen = false, bool stencilBuffer = false, bool vsync = false, IEventReceiver* receiver = nullptr);
} // namespace orv
