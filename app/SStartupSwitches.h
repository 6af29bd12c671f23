// The player's command line: the only state it takes from the process start.
#pragma once

#include <string>

#include "engine/core/orvArray.h"
#include "engine/core/orvString.h"

namespace orv::app
{
struct SStartupSwitches
{
	bool debug = false;        // "-debug": debug console and testing mode
	bool windowed = false;     // "-windowed": never full screen, no desktop resolution
	bool oculusRift = false;   // "-oculusrift": use the head-mounted display
	std::string scriptPath;    // "-script:PATH"; empty means no script file
};

//! Reads the switches from the arguments after the program name, already
//! narrowed to 8 bits (os::getCommandLineArguments). The switches match exactly
//! and case-sensitively; the last "-script:" wins; anything else is ignored.
SStartupSwitches parseStartupSwitches(const core::array<core::stringc>& arguments);
} // namespace orv::app
