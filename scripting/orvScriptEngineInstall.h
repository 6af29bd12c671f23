// Lets the editor services make script engines of this library. Defined
// inline because the services live in the content library, which does not
// link the script engine.
#pragma once

#include "content/COrvEditServices.h"
#include "scripting/CSpidermonkeyScriptEngine.h"

namespace orv::script
{
inline void installScriptEngineFactory()
{
	kelv::COrvEditServices::setScriptEngineFactory(
		[](OrvaneDevice* device, bool registerNatives, bool printResults) -> IScriptEngine* {
			return new CSpidermonkeyScriptEngine(device, nullptr, registerNatives, printResults);
		});
}
} // namespace orv::script
