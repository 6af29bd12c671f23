// The engine's native script functions ("vntGetSceneNodeFromName" and the
// rest): they work on the script engine's current scene manager, read their
// arguments from the call's bag, log what they refuse on the device's logger
// and leave the script running.
#pragma once

#include <cstddef>

#include "scripting/IScriptEngine.h"

namespace orv::script
{
//! Registers every engine function under its script name, in a fixed order.
void registerEngineScriptFunctions(IScriptEngine* engine);

//! Logs what a native function has to say at information level on the
//! engine's device logger (with ": " and the hint after the text when there
//! is one), or on the process logger when there is no device.
void logScriptMessage(IScriptEngine* engine, const c8* text, const c8* hint = nullptr);

//! A native function and the name scripts call it by.
struct SScriptFunction
{
	NativeScriptFunction Native;
	const c8* Name;
};

//! Registers the functions in the table's order.
template <size_t N>
void registerScriptFunctions(IScriptEngine* engine, const SScriptFunction (&functions)[N])
{
	for (const SScriptFunction& f : functions)
		engine->registerFunction(f.Native, f.Name);
}
} // namespace orv::script
