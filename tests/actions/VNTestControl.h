// A control interface for tests: the player's variable store over a scene
// manager, a settings store and a script engine of the test's choosing,
// installed as the current editor services' control interface while it
// lives.
#pragma once

#include "app/CKelvVariableStore.h"
#include "content/COrvEditServices.h"
#include "content/IVNControlInterface.h"

namespace orv::kelv::test
{
class CTestControl : public IVNControlInterface
{
public:
	explicit CTestControl(scene::ISceneManager* manager = nullptr, io::ISettingsStore* store = nullptr)
		: Store(store)
	{
		Services = new COrvEditServices(nullptr, nullptr, store);
		Services->setControlInterface(this);
		COrvEditServices::setCurrent(Services);
		Variables.setContext(manager, nullptr);
	}
	~CTestControl() override
	{
		Services->setControlInterface(nullptr);
		COrvEditServices::setCurrent(nullptr);
		Services->drop();
	}

	void switchToScene(const c8*) override {}
	void reloadScene(const c8*) override {}
	void setActiveCameraDeferred(scene::ICameraSceneNode*) override {}
	script::IScriptEngine* getScriptEngine() override { return nullptr; }
	IVNVariable* getVariable(const c8* name, bool create) override { return Variables.getVariable(name, create); }
	void applySpecialVariable(IVNVariable* variable) override { Variables.applySpecialVariable(variable); }
	void persistVariable(IVNVariable* variable, bool load) override
	{
		app::persistKelvVariable(Store, variable, load);
	}
	s32 registerActionHandler(IVNActionHandler*) override { return -1; }

	app::CKelvVariableStore Variables;

private:
	COrvEditServices* Services;
	io::ISettingsStore* Store;
};
} // namespace orv::kelv::test
