// A control interface for tests: the player's variable store over a scene
// manager, a settings store and a script engine of the test's choosing,
// installed as the current editor services' control interface while it
// lives. It keeps the current script behaviour as the player does and
// registers action lists in a table of its own.
#pragma once

#include "actions/IVNActionHandler.h"
#include "app/CKelvVariableStore.h"
#include "content/COrvEditServices.h"
#include "content/IVNControlInterface.h"
#include "behaviors/CKelvAnimatorExtensionScript.h"
#include "scripting/IScriptEngine.h"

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
		scene::keepKelvScriptBehaviour(CurrentScriptBehaviour, nullptr);
		for (IVNActionHandler* list : Lists)
			list->drop();
	}

	void switchToScene(const c8*) override {}
	void reloadScene(const c8*) override {}
	void setActiveCameraDeferred(scene::ICameraSceneNode*) override {}
	script::IScriptEngine* getScriptEngine() override { return Engine; }
	IVNVariable* getVariable(const c8* name, bool create) override { return Variables.getVariable(name, create); }
	void applySpecialVariable(IVNVariable* variable) override { Variables.applySpecialVariable(variable); }
	void persistVariable(IVNVariable* variable, bool load) override
	{
		app::persistKelvVariable(Store, variable, load);
	}
	s32 registerActionHandler(IVNActionHandler* list) override
	{
		if (!list)
			return -1;
		for (size_t i = 0; i < Lists.size(); ++i)
			if (Lists[i] == list)
				return static_cast<s32>(i);
		list->grab();
		Lists.push_back(list);
		return static_cast<s32>(Lists.size() - 1);
	}
	void setCurrentScriptBehaviour(scene::ISceneNodeAnimator* behaviour) override
	{
		scene::keepKelvScriptBehaviour(CurrentScriptBehaviour, behaviour);
		History.push_back(CurrentScriptBehaviour);
	}
	scene::ISceneNodeAnimator* getCurrentScriptBehaviour() const override { return CurrentScriptBehaviour; }

	app::CKelvVariableStore Variables;
	//! The engine getScriptEngine answers (not owned; may be null).
	script::IScriptEngine* Engine = nullptr;
	//! The registered action lists, one reference each.
	std::vector<IVNActionHandler*> Lists;
	//! Every behaviour set as the current one, in order (null for clearing).
	std::vector<const scene::ISceneNodeAnimator*> History;

private:
	COrvEditServices* Services;
	io::ISettingsStore* Store;
	scene::ISceneNodeAnimator* CurrentScriptBehaviour = nullptr;
};
} // namespace orv::kelv::test
