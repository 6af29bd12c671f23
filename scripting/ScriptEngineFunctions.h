// The engine's native script functions ("vntGetSceneNodeFromName" and the
// rest): they work on the script engine's current scene manager, read their
// arguments from the call's bag, log what they refuse on the device's logger
// and leave the script running.
#pragma once

#include "engine/core/orvTypes.h"

namespace orv::script
{
class IScriptEngine;

//! Registers every engine function under its script name, in a fixed order.
void registerEngineScriptFunctions(IScriptEngine* engine);

//! Logs what a native function has to say at information level on the
//! engine's device logger (with ": " and the hint after the text when there
//! is one), or on the process logger when there is no device.
void logScriptMessage(IScriptEngine* engine, const c8* text, const c8* hint = nullptr);
} // namespace orv::script
