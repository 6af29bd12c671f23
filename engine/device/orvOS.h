// Small process helpers the player needs at start-up.
#pragma once

#include "engine/core/orvArray.h"
#include "engine/core/orvString.h"

namespace orv
{
namespace os
{
//! Full path of the running executable (UTF-8), empty when it cannot be read.
core::stringc getModulePath();

//! The command line arguments after the program name. Each is decoded from
//! UTF-8 to UTF-16 and narrowed by keeping the low byte of every unit, the
//! form in which the player compares its switches.
core::array<core::stringc> getCommandLineArguments(int argc, const char* const* argv);

//! Sleeps the calling thread; restarts after signals until the time is over.
void sleepMilliseconds(u32 milliseconds);
} // namespace os
} // namespace orv
