// The one script engine of the test process (SpiderMonkey runs one context per
// process here), made by a test environment on a device with the null driver
// and its scene manager, with a few test natives registered:
//
//   testArgs(...)              keeps the argument bag in lastArgs()
//   testReturn(kind, value)    sets a result of that kind ("int", "float", ...)
//   testRunScript(code, n)     runs code first, then returns 2 * n
//   testNode(id)               the device scene manager's node of that id
//   testNodeValid(node)        whether the engine accepts the node
//   testNodeName(node)         the node's name; logs and returns nothing for
//                              a node the engine refuses
//   testKeep(...)              keeps the argument bag in keptArgs()
//   testKeepTwice(...)         takes its arguments twice, keeping both bags
//   testScribble(...)          takes its bag, changes every value in it, adds
//                              and drops it again
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/IEventReceiver.h"
#include "engine/device/OrvaneDevice.h"
#include "engine/io/IAttributes.h"
#include "engine/scene/ISceneManager.h"
#include "scripting/CSpidermonkeyScriptEngine.h"

namespace scripttest
{
using namespace orv;

struct SLogRecorder : IEventReceiver
{
	std::vector<std::string> Lines;
	bool OnEvent(const SEvent& event) override
	{
		if (event.EventType != EET_LOG_TEXT_EVENT)
			return false;
		Lines.push_back(event.LogEvent.Text ? event.LogEvent.Text : "");
		return true;
	}
};

OrvaneDevice* device();
script::CSpidermonkeyScriptEngine* engine();
SLogRecorder& logs();
//! The first nextInstanceId() of the engine, taken right after it was made.
s32 firstInstanceId();
//! The bag of the last testArgs call (null before one).
io::IAttributes* lastArgs();
//! The bags testKeep and testKeepTwice kept, oldest first.
const std::vector<io::IAttributes*>& keptArgs();

//! Fresh log and argument record for every test.
class ScriptTest : public ::testing::Test
{
protected:
	void SetUp() override;

	script::CSpidermonkeyScriptEngine* Engine = nullptr;

	bool logged(const std::string& line) const
	{
		for (const std::string& l : logs().Lines)
			if (l == line)
				return true;
		return false;
	}
	std::string allLogs() const
	{
		std::string all;
		for (const std::string& l : logs().Lines)
			all += "[" + l + "]";
		return all;
	}
	//! Runs the script and expects it to pass true to testArgs.
	void expectTrue(const std::string& code)
	{
		SCOPED_TRACE(code);
		ASSERT_TRUE(Engine->executeCode(("testArgs(" + code + ")").c_str())) << allLogs();
		ASSERT_NE(lastArgs(), nullptr);
		ASSERT_EQ(lastArgs()->getAttributeType(0), io::EAT_BOOL);
		EXPECT_TRUE(lastArgs()->getAttributeAsBool(0));
	}

	//! One call of a native function table: the call, what must hold of its
	//! result and what it logs.
	struct SCallCase
	{
		const char* Call;
		//! Script expression over `r`, the call's result.
		const char* Holds;
		//! The lines logged, each in brackets; "" for none, "*" for any.
		const char* Logged;
	};

	template <size_t N>
	void expectCalls(const SCallCase (&cases)[N])
	{
		for (const SCallCase& c : cases)
		{
			SCOPED_TRACE(c.Call);
			logs().Lines.clear();
			const std::string code = std::string("var r = ") + c.Call + "; testArgs(" + c.Holds + ");";
			ASSERT_TRUE(Engine->executeCode(code.c_str())) << allLogs();
			EXPECT_TRUE(lastArgs()->getAttributeAsBool(0));
			if (std::string(c.Logged) != "*")
			{
				EXPECT_EQ(allLogs(), c.Logged);
			}
		}
	}
};

//! A ScriptTest whose engine works on the device's scene manager, emptied
//! before and after each test.
class ScriptSceneTest : public ScriptTest
{
protected:
	void SetUp() override
	{
		ScriptTest::SetUp();
		Manager = device()->getSceneManager();
		Manager->clear();
		Engine->setSceneManager(Manager);
	}
	void TearDown() override
	{
		Manager->clear();
		Engine->setSceneManager(nullptr);
	}

	scene::ISceneManager* Manager = nullptr;
};
} // namespace scripttest
