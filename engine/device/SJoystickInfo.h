// What enableJoysticks would report per joystick. Joystick input is not built
// in, so no device ever fills it.
#pragma once

#include "engine/core/orvString.h"

namespace orv
{
struct SJoystickInfo
{
	u8 Joystick = 0;
	core::stringc Name;
	u32 Buttons = 0;
	u32 Axes = 0;
};
} // namespace orv
