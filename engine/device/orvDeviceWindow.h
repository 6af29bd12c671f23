// Placing a device's window on the desktop, for output that must appear on
// a particular display (the head-mounted display's).
#pragma once

#include "engine/core/orvTypes.h"

namespace orv
{
class OrvaneDevice;

//! Moves the device's window so that its client area starts at the desktop
//! position; false for a device without a window of its own.
bool moveDeviceWindow(OrvaneDevice* device, s32 x, s32 y);
} // namespace orv
