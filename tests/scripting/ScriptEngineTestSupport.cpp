/*
 * Builds one shared test fixture for the whole process: a null-driver device whose log events go
 * to a recorder, a SpiderMonkey script engine on that device, and a set of test natives the engine
 * exposes to scripts. A gtest global environment creates and registers all of these once, and
 * releases them in its TearDown. Each native reads the current call's argument bag from the
 * engine. It then either records the bag in LastArgs or KeptArgs for tests to inspect, or sets a
 * call result. ScriptTest::SetUp resets the engine settings, the log lines and the recorded bags
 * before every test.
 */
#include "ScriptEngineTestSupport.h"

#include "engine/core/ILogger.h"
#include "engine/device/orvDeviceFactory.h"
#include "engine/io/CAttributes.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "engine/scene/orvSceneManagerInstall.h"
#include "engine/video/orvVideoDrivers.h"

namespace scripttest
{
namespace
{
// Shared state of the test binary. Everything reaches it through state(), never directly.
struct SState
{
	SLogRecorder Logs;
	OrvaneDevice* Device = nullptr;
	script::CSpidermonkeyScriptEngine* Engine = nullptr;
	// Replaced in SetUp by the engine's first nextInstanceId(); the bridge test expects that to be
	// 0.
	s32 FirstInstanceId = -100;
	// Owns one reference; every replacement drops the old bag first, so at most one testArgs bag
	// is held.
	io::IAttributes* LastArgs = nullptr;
	// Each entry owns one reference, kept in call order until dropKept releases them.
	std::vector<io::IAttributes*> KeptArgs;

	// Called both before each test and at teardown, so no kept bag survives into the next test or
	// past the engine.
	void dropKept()
	{
		for (io::IAttributes* bag : KeptArgs)
			bag->drop();
		KeptArgs.clear();
	}
};

// A function-local static is built on first call, so the environment, the natives and the
// accessors share one instance whatever the static initialisation order is.
SState& state()
{
	static SState s;
	return s;
}

// Gives a node only when argument 0 was stored as a user pointer; ints, strings, vectors and a
// missing argument all yield null. The pointer itself is not checked here; callers pass it to
// isSceneNodeValid before touching it.
scene::ISceneNode* nodeArgument(io::IAttributes* args)
{
	if (args->getAttributeType(0) != io::EAT_USER_POINTER)
		return nullptr;
	return static_cast<scene::ISceneNode*>(args->getAttributeAsUserPointer(0));
}

s32 testArgs(script::IScriptEngine* engine)
{
	// Drop before overwrite, so repeated calls do not leak the earlier bag.
	if (state().LastArgs)
		state().LastArgs->drop();
	state().LastArgs = engine->getCallArguments();
	return 0;
}

s32 testKeep(script::IScriptEngine* engine)
{
	// Not dropped here; ownership passes to KeptArgs.
	state().KeptArgs.push_back(engine->getCallArguments());
	return 0;
}

s32 testKeepTwice(script::IScriptEngine* engine)
{
	// Two requests within one call; the bridge test expects two distinct bags with equal contents.
	io::IAttributes* first = engine->getCallArguments();
	io::IAttributes* second = engine->getCallArguments();
	state().KeptArgs.push_back(first);
	state().KeptArgs.push_back(second);
	return 0;
}

// Overwrites every attribute with each kind in turn, adds a named and an unnamed attribute, then
// drops the bag. Tests use it to show the next call's bag starts afresh.
s32 testScribble(script::IScriptEngine* engine)
{
	io::IAttributes* args = engine->getCallArguments();
	for (u32 i = 0; i < args->getAttributeCount(); ++i)
	{
		const s32 index = static_cast<s32>(i);
		args->setAttribute(index, 99);
		args->setAttribute(index, u"scribbled");
		args->setAttribute(index, core::vector3df(9.f, 9.f, 9.f));
		args->setAttribute(index, true);
		// The final kind written is a user pointer to the bag itself.
		args->setAttribute(index, static_cast<void*>(args));
	}
	args->addString("extra", "added");
	args->addInt("", 42);
	args->drop();
	return 0;
}

// Argument 0 names the result kind and argument 1 supplies its value; for example
// testReturn('int', 5) takes the "int" branch and sets 5. An unknown or missing kind sets nothing,
// which scripts see as undefined.
s32 testReturn(script::IScriptEngine* engine)
{
	io::IAttributes* args = engine->getCallArguments();
	const core::stringc kind = args->getAttributeAsString(0);
	if (kind == "int")
		engine->setReturnInt(args->getAttributeAsInt(1));
	else if (kind == "bool")
		engine->setReturnBool(args->getAttributeAsBool(1));
	else if (kind == "float")
		engine->setReturnFloat(args->getAttributeAsFloat(1));
	else if (kind == "string")
		engine->setReturnString(args->getAttributeAsString(1).c_str());
	else if (kind == "nullString")
		engine->setReturnString(nullptr);
	else if (kind == "latin1")
		engine->setReturnString("caf\xe9");
	else if (kind == "wide")
		engine->setReturnWideString(u"wide \u2713 \U0001F600");
	else if (kind == "vector")
		engine->setReturnVector(1.5f, -2.f, 0.0000001f);
	else if (kind == "node")
		engine->setReturnSceneNode(engine->getSceneManager()->getRoot());
	else if (kind == "nullNode")
		engine->setReturnSceneNode(nullptr);
	else if (kind == "twice")
	{
		// Two results in one call; the bridge test expects the later string to be what the script
		// receives.
		engine->setReturnInt(1);
		engine->setReturnString("second");
	}
	args->drop();
	return 0;
}

s32 testRunScript(script::IScriptEngine* engine)
{
	// Runs the nested script before reading its own arguments, which must
	// still be there afterwards.
	io::IAttributes* first = engine->getCallArguments();
	// Copied into a stringc before the bag is dropped, so the code text stays alive while it runs.
	const core::stringc code = first->getAttributeAsString(0);
	first->drop();
	// The nested run is named "nested", so its errors are logged as "nested:<line>:...".
	engine->executeCode(code.c_str(), "nested");
	// Read again after the nested script ran; it must still hold this call's arguments. For
	// example testRunScript(code, 21) returns 42.
	io::IAttributes* args = engine->getCallArguments();
	engine->setReturnInt(args->getAttributeAsInt(1) * 2);
	args->drop();
	return 0;
}

s32 testNode(script::IScriptEngine* engine)
{
	io::IAttributes* args = engine->getCallArguments();
	// Looks up the node in the engine's current scene manager. An unknown id gives a null node,
	// which scripts still receive as an object that testArgs stores as a null user pointer.
	engine->setReturnSceneNode(engine->getSceneManager()->findNodeById(args->getAttributeAsInt(0)));
	args->drop();
	return 0;
}

s32 testNodeValid(script::IScriptEngine* engine)
{
	io::IAttributes* args = engine->getCallArguments();
	engine->setReturnBool(engine->isSceneNodeValid(nodeArgument(args)));
	args->drop();
	return 0;
}

s32 testNodeName(script::IScriptEngine* engine)
{
	io::IAttributes* args = engine->getCallArguments();
	scene::ISceneNode* node = nodeArgument(args);
	// The bag is dropped before validation; the node pointer was only borrowed from it.
	args->drop();
	// Only a node the engine accepts is dereferenced; otherwise a warning is logged and no result
	// is set.
	if (!engine->isSceneNodeValid(node))
	{
		engine->getDevice()->getLogger()->log("testNodeName: provided scene node is invalid", ELL_WARNING);
		return 0;
	}
	engine->setReturnString(node->getName());
	return 0;
}

class ScriptEnvironment : public ::testing::Environment
{
public:
	void SetUp() override
	{
		// Both installs come before device creation, which relies on them for the null driver and
		// the scene manager.
		video::installBuiltInVideoDrivers();
		scene::installBuiltInSceneManager();
		SDeviceCreationParameters p;
		p.DriverType = video::EDT_NULL;
		// Routes the device's log text events into the recorder the tests read.
		p.EventReceiver = &state().Logs;
		state().Device = createDeviceFromParameters(p);
		// A failed ASSERT returns from SetUp at once, skipping the later creation and registration
		// steps.
		ASSERT_NE(state().Device, nullptr);
		ASSERT_NE(state().Device->getSceneManager(), nullptr);
		state().Engine = new script::CSpidermonkeyScriptEngine(state().Device, nullptr, true, false);
		ASSERT_TRUE(state().Engine->hasContext());
		// Taken before anything else asks for an id, so it is the counter's starting value.
		state().FirstInstanceId = state().Engine->nextInstanceId();
		script::IScriptEngine* e = state().Engine;
		ASSERT_TRUE(e->registerFunction(testArgs, "testArgs"));
		ASSERT_TRUE(e->registerFunction(testReturn, "testReturn"));
		ASSERT_TRUE(e->registerFunction(testRunScript, "testRunScript"));
		ASSERT_TRUE(e->registerFunction(testNode, "testNode", 1, 0));
		ASSERT_TRUE(e->registerFunction(testNodeValid, "testNodeValid"));
		ASSERT_TRUE(e->registerFunction(testNodeName, "testNodeName"));
		ASSERT_TRUE(e->registerFunction(testKeep, "testKeep"));
		ASSERT_TRUE(e->registerFunction(testKeepTwice, "testKeepTwice"));
		ASSERT_TRUE(e->registerFunction(testScribble, "testScribble"));
	}

	// Releases in dependency order: recorded bags first, then the engine, then the device it was
	// built on.
	void TearDown() override
	{
		if (state().LastArgs)
			state().LastArgs->drop();
		state().LastArgs = nullptr;
		state().dropKept();
		if (state().Engine)
			state().Engine->drop();
		state().Engine = nullptr;
		if (state().Device)
			state().Device->drop();
		state().Device = nullptr;
	}
};

// Namespace-scope initialisation registers the environment with gtest before any test runs.
const ::testing::Environment* const Registered = ::testing::AddGlobalTestEnvironment(new ScriptEnvironment());
} // namespace

OrvaneDevice* device()
{
	return state().Device;
}

script::CSpidermonkeyScriptEngine* engine()
{
	return state().Engine;
}

SLogRecorder& logs()
{
	return state().Logs;
}

s32 firstInstanceId()
{
	return state().FirstInstanceId;
}

io::IAttributes* lastArgs()
{
	return state().LastArgs;
}

const std::vector<io::IAttributes*>& keptArgs()
{
	return state().KeptArgs;
}

// Per-test reset: detaches the scene manager, restores the default time budget a test may have
// raised, and clears the logs and recorded bags.
void ScriptTest::SetUp()
{
	ASSERT_NE(engine(), nullptr);
	Engine = engine();
	// With null set, the bridge test still expects getSceneManager() to report the device's
	// manager; ScriptSceneTest attaches it explicitly.
	Engine->setSceneManager(nullptr);
	Engine->setTimeBudget(script::CSpidermonkeyScriptEngine::DefaultTimeBudgetMs);
	logs().Lines.clear();
	if (state().LastArgs)
		state().LastArgs->drop();
	state().LastArgs = nullptr;
	state().dropKept();
}
} // namespace scripttest
