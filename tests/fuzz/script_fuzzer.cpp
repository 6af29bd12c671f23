// Runs a block of bytes as a document script in the script engine, with the
// player's frame-event list, so that promise jobs, the memory limit and the
// watchdog see hostile input; then calls the listed functions once.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/device/OrvaneDevice.h"
#include "engine/device/orvDeviceFactory.h"
#include "engine/scene/orvSceneManagerInstall.h"
#include "engine/video/orvVideoDrivers.h"
#include "scripting/CSpidermonkeyScriptEngine.h"

namespace
{
orv::script::CSpidermonkeyScriptEngine* makeEngine()
{
	using namespace orv;
	video::installBuiltInVideoDrivers();
	scene::installBuiltInSceneManager();
	SDeviceCreationParameters p;
	p.DriverType = video::EDT_NULL;
	OrvaneDevice* device = createDeviceFromParameters(p);
	auto* engine = new script::CSpidermonkeyScriptEngine(device, nullptr, true, false);
	// Short runs keep the fuzzer moving; endless loops end here.
	engine->setTimeBudget(200);
	engine->executeCode("var vntRegisteredFunctionArray = [];", "prelude");
	return engine;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static orv::script::CSpidermonkeyScriptEngine* engine = makeEngine();
	const std::string code(reinterpret_cast<const char*>(data), size);
	engine->executeCode(code.c_str(), "fuzz.js");
	engine->callFunctionList("vntRegisteredFunctionArray", 100);
	engine->executeCode("vntRegisteredFunctionArray = [];", "reset");
	return 0;
}
