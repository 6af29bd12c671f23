// A script engine for tests that runs nothing: it records every text handed
// to executeCode with its file name and the control interface's current
// script behaviour at that moment, hands out instance ids as the real engine
// does, and answers a text that calls "vntRegisterBehaviorEventReceiver" by
// calling the player's native with the arguments the test chose.
#pragma once

#include <string>
#include <vector>

#include "actions/VNActionSupport.h"
#include "app/PlayerScriptFunctions.h"
#include "content/IVNControlInterface.h"
#include "engine/io/CAttributes.h"
#include "scripting/IScriptEngine.h"

namespace orv::script::test
{
class RecordingScriptEngine : public IScriptEngine
{
public:
	struct SRun
	{
		std::string Code;
		std::string FileName;
		//! The control interface's current script behaviour during the run.
		const scene::ISceneNodeAnimator* Current;
	};

	void setSceneManager(scene::ISceneManager*) override {}
	scene::ISceneManager* getSceneManager() override { return nullptr; }
	OrvaneDevice* getDevice() override { return nullptr; }
	s32 reserved() override { return 0; }

	bool executeCode(const c8* code, const c8* fileName) override
	{
		kelv::IVNControlInterface* control = kelv::getVNControlInterface();
		Runs.push_back({code, fileName, control ? control->getCurrentScriptBehaviour() : nullptr});
		if (Runs.back().Code.find("vntRegisterBehaviorEventReceiver(") != std::string::npos)
		{
			Arguments = new io::CAttributes();
			for (bool b : RegisterArguments)
				Arguments->addBool("", b);
			app::registerBehaviorEventReceiver(this);
			Arguments->drop();
			Arguments = nullptr;
		}
		return true;
	}
	bool executeCode(const c8* code) override { return executeCode(code, "script"); }
	bool executeFile(io::IReadFile*) override { return false; }
	bool executeFile(const c8*) override { return false; }
	bool callFunction(const c8*) override { return false; }
	bool registerFunction(NativeScriptFunction, const c8*) override { return false; }

	io::IAttributes* getCallArguments() override
	{
		io::IAttributes* bag = new io::CAttributes();
		if (Arguments)
			for (u32 i = 0; i < Arguments->getAttributeCount(); ++i)
				bag->addBool("", Arguments->getAttributeAsBool(static_cast<s32>(i)));
		return bag;
	}
	void setReturnVector(f32, f32, f32) override {}
	void setReturnInt(s32) override {}
	void setReturnBool(bool) override {}
	void setReturnWideString(const c16*) override {}
	void setReturnString(const c8*) override {}
	void setReturnFloat(f32) override {}
	void setReturnSceneNode(scene::ISceneNode*) override {}
	s32 nextInstanceId() override { return ++InstanceCounter; }
	bool callFunction(const c8*, s32) override { return false; }
	bool registerFunction(NativeScriptFunction, const c8*, s32, s32) override { return false; }
	bool isSceneNodeValid(const scene::ISceneNode*) override { return false; }
	snd::ISoundEngine* getSoundEngine() override { return nullptr; }
	bool callFunctionList(const c8*, u32) override { return false; }
	bool wasLastRunStopped() const override { return false; }

	//! The codes run, in order.
	std::vector<std::string> codes() const
	{
		std::vector<std::string> out;
		for (const SRun& r : Runs)
			out.push_back(r.Code);
		return out;
	}

	std::vector<SRun> Runs;
	//! What "vntRegisterBehaviorEventReceiver" receives: mouse, key.
	std::vector<bool> RegisterArguments = {true, true};
	s32 InstanceCounter = -1;

private:
	io::IAttributes* Arguments = nullptr;
};
} // namespace orv::script::test
