// Promise jobs, the memory limit over every kind of script memory, and lists
// of functions called one by one (the player's frame events): hostile scripts
// end with a logged error and the engine goes on.
#include <string>

#include "ScriptEngineTestSupport.h"

using namespace orv;
using namespace scripttest;

namespace
{
bool loggedContaining(const std::string& part)
{
	for (const std::string& l : logs().Lines)
		if (l.find(part) != std::string::npos)
			return true;
	return false;
}
} // namespace

TEST_F(ScriptTest, PromiseJobsRunWhenTheRunThatQueuedThemEnds)
{
	ASSERT_TRUE(Engine->executeCode("var order = [];\n"
									"Promise.resolve(1).then(function (v) { order.push('then' + v); });\n"
									"(async function () { await null; order.push('async'); })();\n"
									"var steps = 0;\n"
									"function step() { if (++steps < 100) Promise.resolve().then(step); }\n"
									"step();\n"
									"order.push('script');\n"))
		<< allLogs();
	expectTrue("order.join() === 'script,then1,async' && steps === 100");

	// After a call by name as well; a job that throws rejects its promise
	// and the jobs after it still run.
	ASSERT_TRUE(Engine->executeCode("function later() {\n"
									"  Promise.reject(new Error('in a job')).then(null, function (e) { throw e; });\n"
									"  Promise.resolve().then(function () { afterFailure = true; });\n"
									"}\n",
		"jobs.js"));
	EXPECT_TRUE(Engine->callFunction("later")) << allLogs();
	expectTrue("afterFailure === true");
}

TEST_F(ScriptTest, EndlessPromiseJobsAreStoppedWithTheirRun)
{
	Engine->setTimeBudget(200);
	EXPECT_TRUE(Engine->executeCode("var rounds = 0;\n"
									"function again() { ++rounds; Promise.resolve().then(again); }\n"
									"again();\n",
		"chain.js"));
	EXPECT_TRUE(Engine->wasLastRunStopped());
	EXPECT_TRUE(loggedContaining("chain.js:2:script stopped after running for 200 ms")) << allLogs();
	// The dropped chain does not come back with the next run.
	ASSERT_TRUE(Engine->executeCode("var seen = rounds;"));
	EXPECT_FALSE(Engine->wasLastRunStopped());
	expectTrue("rounds === seen && rounds > 1");
}

TEST_F(ScriptTest, MemoryLimitHoldsForEveryKindOfScriptMemory)
{
	struct SCase
	{
		const char* Kind;
		const char* Code;
	} cases[] = {
		{"objects", "var all = []; for (;;) all.push({a: all.length, b: [all.length]});"},
		{"array elements", "var all = []; for (;;) all.push(all.length + 0.5);"},
		{"filled typed arrays", "var all = []; for (;;) all.push(new Float64Array(1 << 17).fill(1));"},
		{"one large buffer", "var big = new ArrayBuffer(1 << 30); for (;;) {}"},
		{"buffers in a promise job", "var all = []; Promise.resolve().then(function () { for (;;) all.push(new "
									 "ArrayBuffer(1 << 20)); });"},
		{"strings", "var all = []; for (var i = 0;; ++i) all.push(String.fromCharCode(65 + i % 26).repeat(1 << 20).toLowerCase());"},
	};
	// Every case reaches the memory limit in well under a second (the strings
	// are made flat, so their characters really are allocated); the clock is
	// only a backstop, generous for a busy machine under the sanitizers.
	Engine->setTimeBudget(60000);
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Kind);
		logs().Lines.clear();
		const std::string code = std::string("(function () { ") + c.Code + " })();";
		Engine->executeCode(code.c_str(), "memory.js");
		EXPECT_TRUE(Engine->wasLastRunStopped());
		EXPECT_TRUE(loggedContaining("out of memory: scripts may use at most 64 MiB")) << allLogs();
		EXPECT_FALSE(loggedContaining("stopped after running")) << "the limit, not the clock, ends it: " << allLogs();
		// What the script held was its own: the next scripts run normally.
		expectTrue("new Array(1000).fill(7).length === 1000");
	}
	// A buffer beyond the largest size is refused at once.
	logs().Lines.clear();
	EXPECT_FALSE(Engine->executeCode("new ArrayBuffer(2 ** 31);"));
	EXPECT_TRUE(logged("script:1:RangeError: invalid array length\n")) << allLogs();
	EXPECT_FALSE(Engine->wasLastRunStopped());
}

TEST_F(ScriptTest, FunctionListsCallEachFunctionAsARunOfItsOwn)
{
	ASSERT_TRUE(Engine->executeCode("var calls = [];\n"
									"var list = [function a() { calls.push('a'); list.push(c); },\n"
									"            function b() { calls.push(this === list ? 'b' : 'b?'); },\n"
									"            function () { calls.push('anonymous'); Promise.resolve().then(function "
									"() { calls.push('job'); }); }];\n"
									"function c() { calls.push('c'); }\n"))
		<< allLogs();
	EXPECT_TRUE(Engine->callFunctionList("list", 100));
	expectTrue("calls.join() === 'a,b,anonymous,job,c'");

	EXPECT_FALSE(Engine->callFunctionList("noSuchList", 100));
	ASSERT_TRUE(Engine->executeCode("var notAList = 3;"));
	EXPECT_FALSE(Engine->callFunctionList("notAList", 100));

	// An error ends the list's calls, as it ends a script loop over it.
	ASSERT_TRUE(Engine->executeCode("calls = []; list = [function () { calls.push(1); }, function () { throw new "
									"Error('bad'); }, function () { calls.push(3); }, 7];"));
	logs().Lines.clear();
	EXPECT_FALSE(Engine->callFunctionList("list", 100));
	EXPECT_TRUE(logged("script:1:Error: bad\n")) << allLogs();
	expectTrue("calls.join() === '1'");
}

TEST_F(ScriptTest, AStoppedFunctionIsTakenOutOfItsListAndTheRestGoOn)
{
	Engine->setTimeBudget(200);
	ASSERT_TRUE(Engine->executeCode("var calls = 0;\n"
									"function spin() {\n  for (;;) {}\n}\n"
									"var list = [function () { ++calls; }, spin, function () { ++calls; }];\n",
		"spin.js"));
	logs().Lines.clear();
	EXPECT_FALSE(Engine->callFunctionList("list", 100));
	EXPECT_TRUE(logged("spin.js:2:function spin was stopped and is taken out of list\n")) << allLogs();
	expectTrue("calls === 2 && list.length === 2 && list.indexOf(spin) === -1");
	logs().Lines.clear();
	EXPECT_TRUE(Engine->callFunctionList("list", 100));
	EXPECT_TRUE(logs().Lines.empty()) << allLogs();
	expectTrue("calls === 4");
}

// Each function of a list has a budget of its own: functions that together
// run longer than one budget all run, and the promise jobs of one that run
// out of time are dropped without taking the function out.
TEST_F(ScriptTest, EveryFunctionOfAListHasItsOwnTimeBudget)
{
	Engine->setTimeBudget(1000);
	ASSERT_TRUE(Engine->executeCode("var calls = 0;\n"
									"function busy() { var end = Date.now() + 400; while (Date.now() < end) {} ++calls; }\n"
									"function again() { Promise.resolve().then(again); }\n"
									"var list = [busy, busy, busy, again, busy];\n",
		"budget.js"));
	logs().Lines.clear();
	EXPECT_TRUE(Engine->callFunctionList("list", 100)) << allLogs();
	expectTrue("calls === 4 && list.length === 5");
	EXPECT_TRUE(loggedContaining("script stopped after running for 1000 ms")) << allLogs();
	EXPECT_EQ(logs().Lines.size(), 1u) << allLogs();
}

// A list function that keeps memory over the limit is stopped, and so is
// every later one that takes more; one that only reads what is kept runs.
TEST_F(ScriptTest, MemoryKeptByAListFunctionCountsForTheFunctionsAfterIt)
{
	ASSERT_TRUE(Engine->executeCode("var kept = [], counted = 0;\n"
									"function grow() { for (var i = 0; i < 8; ++i) kept.push(new Float64Array(1 << 17)); }\n"
									"function count() { counted = kept.length; }\n"
									"var list = [];\n"
									"for (var i = 0; i < 12; ++i) list.push(grow);\n"
									"list.push(count);\n"));
	logs().Lines.clear();
	EXPECT_FALSE(Engine->callFunctionList("list", 100));
	EXPECT_TRUE(loggedContaining("out of memory: scripts may use at most 64 MiB\n")) << allLogs();
	EXPECT_TRUE(loggedContaining("function grow was stopped and is taken out of list\n")) << allLogs();
	expectTrue("counted >= 7 * 8 && list.length < 13 && list[list.length - 1] === count");
	expectTrue("list.slice(0, -1).every(function (f) { return f === grow; })");

	// Letting go of it brings the list back.
	ASSERT_TRUE(Engine->executeCode("kept = null; list = [function () { kept = [1]; }, count];"));
	logs().Lines.clear();
	EXPECT_TRUE(Engine->callFunctionList("list", 100)) << allLogs();
	expectTrue("counted === 1");
	EXPECT_TRUE(logs().Lines.empty()) << allLogs();
}

// An entry that cannot be called is an error named by its place in the list.
TEST_F(ScriptTest, AListEntryThatIsNoFunctionEndsTheListWithAnError)
{
	ASSERT_TRUE(Engine->executeCode("var calls = 0; var list = [function () { ++calls; }, 7, function () { ++calls; }];"));
	logs().Lines.clear();
	EXPECT_FALSE(Engine->callFunctionList("list", 100));
	EXPECT_TRUE(logged("script:0:TypeError: list[1] is not a function\n")) << allLogs();
	expectTrue("calls === 1");
}

TEST_F(ScriptTest, AFunctionListIsCutAtItsLongestLength)
{
	ASSERT_TRUE(Engine->executeCode("var calls = 0;\n"
									"var list = [function again() { ++calls; list.push(again); }];\n"))
		<< allLogs();
	logs().Lines.clear();
	EXPECT_TRUE(Engine->callFunctionList("list", 50));
	expectTrue("calls === 50 && list.length === 50");
	EXPECT_TRUE(loggedContaining("list holds more than 50 functions")) << allLogs();
	logs().Lines.clear();
	EXPECT_TRUE(Engine->callFunctionList("list", 50));
	expectTrue("calls === 100 && list.length === 50");
	EXPECT_TRUE(logs().Lines.empty()) << "logged once: " << allLogs();
}

// Memory that earlier runs keep counts for later runs: once it is over the
// limit, a later run may read what is kept but is stopped as soon as it takes
// more; one that lets the memory go brings the engine back.
TEST_F(ScriptTest, MemoryKeptByEarlierRunsCountsForLaterRuns)
{
	ASSERT_TRUE(Engine->executeCode("var kept = [];\n"
									"function grow() { for (var i = 0; i < 8; ++i) kept.push(new Float64Array(1 << 17)); }\n"
									"function count() { var n = 0; for (var i = 0; i < kept.length; ++i) n += kept[i].length; "
									"return n; }\n"));
	// Each call keeps 8 MiB: the calls succeed until the limit is reached.
	bool stopped = false;
	int calls = 0;
	for (; calls < 20 && !stopped; ++calls)
		stopped = !Engine->callFunction("grow");
	EXPECT_TRUE(stopped);
	EXPECT_GE(calls, 7);
	EXPECT_TRUE(Engine->wasLastRunStopped());
	EXPECT_TRUE(loggedContaining("out of memory: scripts may use at most 64 MiB\n")) << allLogs();

	// Still over the limit: reading what is kept works, taking more does not.
	logs().Lines.clear();
	expectTrue("count() >= 7 * 8 * (1 << 17)");
	EXPECT_FALSE(Engine->wasLastRunStopped()) << allLogs();
	EXPECT_FALSE(Engine->callFunction("grow"));
	EXPECT_TRUE(Engine->wasLastRunStopped());
	EXPECT_TRUE(loggedContaining("out of memory: scripts may use at most 64 MiB\n")) << allLogs();

	// Letting go of it brings everything back.
	logs().Lines.clear();
	EXPECT_TRUE(Engine->executeCode("kept = null;", "release.js")) << allLogs();
	EXPECT_FALSE(Engine->wasLastRunStopped());
	expectTrue("new Array(1000).fill(7).length === 1000");
	ASSERT_TRUE(Engine->executeCode("kept = [];"));
	EXPECT_TRUE(Engine->callFunction("grow")) << allLogs();
	expectTrue("count() === 8 * (1 << 17)");
	EXPECT_TRUE(logs().Lines.empty()) << allLogs();
	ASSERT_TRUE(Engine->executeCode("kept = null;"));
}
