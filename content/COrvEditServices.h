// The process-wide access point of behaviours, actions and scripts to the
// document, the player's control interface, the device, the sound engine and
// the user's saved settings (the registry of the authoring tool's platform;
// here an io::ISettingsStore).
#pragma once

#include "engine/core/IReferenceCounted.h"
#include "engine/core/orvString.h"

namespace orv
{
class OrvaneDevice;
namespace io
{
class ISettingsStore;
}
} // namespace orv

namespace snd
{
class ISoundEngine;
}

namespace orv::script
{
class IScriptEngine;
}

namespace orv::kelv
{
class CKelvDocument;
class IVNControlInterface;

class COrvEditServices : public virtual IReferenceCounted
{
public:
	//! Grabs the device and the sound engine (either may be null). Without a
	//! settings store the user's store (createUserSettingsStore) is used.
	COrvEditServices(OrvaneDevice* device, snd::ISoundEngine* soundEngine, io::ISettingsStore* store = nullptr);
	~COrvEditServices() override;

	//! The current instance, or null. setCurrent grabs the new one and drops
	//! the old one; null clears it.
	static COrvEditServices* getCurrent();
	static void setCurrent(COrvEditServices* services);

	//! Grabs the document.
	virtual void setDocument(CKelvDocument* document);
	virtual CKelvDocument* getDocument() const { return Document; }
	//! The player's control interface; not owned (the player outlives it).
	virtual IVNControlInterface* getControlInterface() const { return ControlInterface; }
	virtual void setControlInterface(IVNControlInterface* controlInterface) { ControlInterface = controlInterface; }
	virtual OrvaneDevice* getDevice() const { return Device; }
	virtual snd::ISoundEngine* getSoundEngine() const { return SoundEngine; }
	//! No physics simulation is built into the player: always null.
	virtual IReferenceCounted* createPhysicsSimulation(bool flag) { (void)flag; return nullptr; }
	//! A new script engine for the device, without sound engine, made by the
	//! installed script engine factory with the two switches (one reference
	//! for the caller); null when no factory is installed.
	virtual script::IScriptEngine* createScriptEngine(bool registerNatives, bool printResults);
	//! Reserved operations; both answer 0.
	virtual s32 reservedOperation1() { return 0; }
	virtual s32 reservedOperation2() { return 0; }

	//! Reads a 32-bit value; false when the key or value is missing.
	virtual bool readRegistryDword(const c8* keyPath, const c8* valueName, u32& value);
	//! Reads the raw value into the buffer; false on failure (also when it
	//! does not fit).
	virtual bool readRegistryValue(const c8* keyPath, const c8* valueName, void* buffer, u32 bufferSize);
	//! Creates the key if needed and stores a 32-bit value.
	virtual bool writeRegistryDword(const c8* keyPath, const c8* valueName, u32 value);
	//! Creates the key if needed and stores the text (without terminator).
	virtual bool writeRegistryString(const c8* keyPath, const c8* valueName, const core::stringc& text);

	io::ISettingsStore* getSettingsStore() const { return Store; }

	//! Makes script engines for createScriptEngine. The content library does
	//! not link the script engine; the program that does installs it.
	using ScriptEngineFactory = script::IScriptEngine* (*)(OrvaneDevice* device, bool registerNatives,
		bool printResults);
	static void setScriptEngineFactory(ScriptEngineFactory factory);

private:
	OrvaneDevice* Device;
	snd::ISoundEngine* SoundEngine;
	io::ISettingsStore* Store;
	CKelvDocument* Document = nullptr;
	IVNControlInterface* ControlInterface = nullptr;
};
} // namespace orv::kelv
