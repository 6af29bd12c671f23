// The engine's native script functions ("vntGetSceneNodeFromName" and the
// rest): they work on the script engine's current scene manager, read their
// arguments from the call's bag, log what they refuse on the device's logger
// and leave the script running.
#pragma once

namespace orv::script
{
class IScriptEngine;

//! Registers every engine function under its script name, in a fixed order.
void registerEngineScriptFunctions(IScriptEngine* engine);
} // namespace orv::script
