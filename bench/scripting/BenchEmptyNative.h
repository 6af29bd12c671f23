// The empty native of the script benchmarks: what every native does first
// (take its arguments as an attribute bag) and nothing else, the floor of
// any native call through the bridge.
#pragma once

#include <benchmark/benchmark.h>

#include "engine/io/IAttributes.h"
#include "scripting/IScriptEngine.h"

namespace orv::script
{
inline s32 benchEmptyNative(IScriptEngine* engine)
{
	io::IAttributes* args = engine->getCallArguments();
	benchmark::DoNotOptimize(args);
	args->drop();
	return 0;
}
} // namespace orv::script
