// The player's command line: the only state it takes from the process start.
#pragma once

#include <string>
#include <vector>

#include "engine/core/orvTypes.h"

namespace orv::app
{
struct SStartupSwitches
{
	bool debug = false;        // "-debug": debug console and testing mode
	bool windowed = false;     // "-windowed": never full screen, no desktop resolution
	bool oculusRift = false;   // "-oculusrift": use the head-mounted display
	std::string scriptPath;    // "-script:PATH"; empty means no script file
};

//! Reads the switches from the arguments (index 0 is the program and is
//! skipped). Each argument is narrowed to 8 bits by keeping the low byte of
//! every UTF-16 unit; the switches match exactly and case-sensitively; the last
//! "-script:" wins; anything else is ignored.
SStartupSwitches parseStartupSwitches(const std::vector<std::u16string>& arguments);

//! The process arguments as UTF-16: each argv entry decoded from UTF-8.
std::vector<std::u16string> widenArguments(int argc, char** argv);
} // namespace orv::app
