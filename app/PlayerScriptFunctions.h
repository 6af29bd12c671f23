// The script functions the player registers with its script engine (they act
// on the player's active scene and state, found through the process-wide
// player), and the script that defines the frame-event registry.
#pragma once

#include "engine/core/orvTypes.h"

namespace orv::script
{
class IScriptEngine;
}

namespace orv::app
{
//! Registers the player's functions in their fixed order, then runs the
//! frame-event registry script.
void registerPlayerScriptFunctions(script::IScriptEngine* engine);

//! "vntRegisterBehaviorEventReceiver" (mouse, key): two booleans that set
//! which events the current script behaviour of the control interface
//! takes. Another argument count, or no current script behaviour, does
//! nothing.
s32 registerBehaviorEventReceiver(script::IScriptEngine* engine);

//! The frame-event registry: scripts add and remove functions that the
//! player calls once per frame through vntInternalCallFrameEventFunctions.
extern const c8* const FrameEventRegistryScript;
} // namespace orv::app
