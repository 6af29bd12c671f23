/*
 * Keeps the process-wide services object and the script engine factory in file-level globals, and
 * forwards the settings calls to the settings store. An instance grabs the device, sound engine,
 * store and document it holds and drops them in its destructor. The control interface is held
 * without a reference, and every settings call answers false when there is no store.
 */
#include "content/COrvEditServices.h"

#include "content/CKelvDocument.h"
#include "engine/device/OrvaneDevice.h"
#include "engine/io/ISettingsStore.h"
#include "sound/ISoundEngine.h"

namespace orv::kelv
{
namespace
{
// Holds the one reference taken by setCurrent; setCurrent(nullptr) releases it.
COrvEditServices* CurrentServices = nullptr;
// Shared by every instance, so one factory serves all createScriptEngine calls.
COrvEditServices::ScriptEngineFactory ScriptEngineMaker = nullptr;
} // namespace

void COrvEditServices::setScriptEngineFactory(ScriptEngineFactory factory)
{
	ScriptEngineMaker = factory;
}

script::IScriptEngine* COrvEditServices::createScriptEngine(bool registerNatives, bool printResults)
{
	return ScriptEngineMaker ? ScriptEngineMaker(Device, registerNatives, printResults) : nullptr;
}

COrvEditServices::COrvEditServices(OrvaneDevice* device, snd::ISoundEngine* soundEngine, io::ISettingsStore* store)
	: Device(device), SoundEngine(soundEngine), Store(store)
{
	setDebugName("COrvEditServices");
	if (Device)
		Device->grab();
	if (SoundEngine)
		SoundEngine->grab();
	// A created store arrives with its creation reference, which matches the grab taken on a
	// passed one, so the destructor drops either.
	if (Store)
		Store->grab();
	else
		Store = io::createUserSettingsStore();
}

COrvEditServices::~COrvEditServices()
{
	if (Document)
		Document->drop();
	if (Store)
		Store->drop();
	if (SoundEngine)
		SoundEngine->drop();
	if (Device)
		Device->drop();
}

COrvEditServices* COrvEditServices::getCurrent()
{
	return CurrentServices;
}

void COrvEditServices::setCurrent(COrvEditServices* services)
{
	// Grabbing before dropping keeps the object alive when the same instance is set again.
	if (services)
		services->grab();
	if (CurrentServices)
		CurrentServices->drop();
	CurrentServices = services;
}

void COrvEditServices::setDocument(CKelvDocument* document)
{
	if (document)
		document->grab();
	if (Document)
		Document->drop();
	Document = document;
}

bool COrvEditServices::readRegistryDword(const c8* keyPath, const c8* valueName, u32& value)
{
	return Store && Store->readDword(keyPath, valueName, value);
}

bool COrvEditServices::readRegistryValue(const c8* keyPath, const c8* valueName, void* buffer, u32 bufferSize)
{
	u32 length = 0;
	// The length the store reports is discarded; only success or failure reaches the caller.
	return Store && Store->readValue(keyPath, valueName, buffer, bufferSize, length);
}

bool COrvEditServices::writeRegistryDword(const c8* keyPath, const c8* valueName, u32 value)
{
	return Store && Store->writeDword(keyPath, valueName, value);
}

bool COrvEditServices::writeRegistryString(const c8* keyPath, const c8* valueName, const core::stringc& text)
{
	return Store && Store->writeString(keyPath, valueName, text);
}
} // namespace orv::kelv
