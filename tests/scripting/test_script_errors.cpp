// Running code and files, error messages, runaway scripts and damaged input:
// every failure is logged as "file:line:message" and the engine goes on.
#include <cstdio>
#include <cstring>
#include <string>

#include "ScriptEngineTestSupport.h"
#include "engine/io/IFileSystem.h"
#include "engine/io/IReadFile.h"

using namespace orv;
using namespace scripttest;

namespace
{
//! A file that claims more bytes than it delivers.
class ShortReadFile : public io::IReadFile
{
public:
	s32 read(void* buffer, s32 sizeToRead) override
	{
		const s32 n = sizeToRead < 3 ? sizeToRead : 3;
		std::memcpy(buffer, "1;\n", static_cast<size_t>(n));
		return n;
	}
	bool seek(s32, bool) override { return true; }
	s32 getSize() const override { return 100; }
	s32 getPos() const override { return 0; }
	const c8* getFileName() const override { return "short.js"; }
};

bool loggedEnding(const std::string& tail)
{
	for (const std::string& l : logs().Lines)
		if (l.size() >= tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0)
			return true;
	return false;
}

//! "file:<line>:script stopped after running for 200 ms"; the line is where
//! the engine noticed the interrupt.
bool loggedStop(const std::string& file)
{
	const std::string tail = ":script stopped after running for 200 ms\n";
	for (const std::string& l : logs().Lines)
		if (l.compare(0, file.size() + 1, file + ":") == 0 && l.size() > tail.size() &&
			l.compare(l.size() - tail.size(), tail.size(), tail) == 0)
			return true;
	return false;
}

struct SErrorCase
{
	const char* Code;
	const char* FileName;
	const char* Logged;
};
} // namespace

TEST_F(ScriptTest, ErrorsAreLoggedAsFileLineAndMessage)
{
	const SErrorCase cases[] = {
		{"var a = ;", nullptr, "script:1:SyntaxError: expected expression, got ';'\n"},
		{"var a = 1;\n\nvar b = ;", "broken.js", "broken.js:3:SyntaxError: expected expression, got ';'\n"},
		{"var a = 1;\nthrow new Error('boom');", "thrower.js", "thrower.js:2:Error: boom\n"},
		{"\nthrow 'plain string';", "strings.js", "strings.js:2:uncaught exception: plain string\n"},
		{"undefinedFunction();", "ref.js", "ref.js:1:ReferenceError: undefinedFunction is not defined\n"},
		{"null.x;", nullptr, "script:1:TypeError: null has no properties\n"},
		{"throw 42;", nullptr, "script:1:uncaught exception: 42\n"},
		{"var n = 1;\nn();", "call.js", "call.js:2:TypeError: n is not a function\n"},
		{"new Array(-1);", nullptr, "script:1:RangeError: invalid array length\n"},
		{"var e = new Error('own');\ne.name = 'MyError';\nthrow e;", "named.js", "named.js:1:MyError: own\n"},
		{"class Custom extends TypeError {}\nthrow new Custom('sub');", "sub.js", "sub.js:1:TypeError: sub\n"},
		{"throw {code: 7};", nullptr, "script:1:uncaught exception: [object Object]\n"},
	};
	for (const SErrorCase& c : cases)
	{
		SCOPED_TRACE(c.Code);
		logs().Lines.clear();
		const bool ok = c.FileName ? Engine->executeCode(c.Code, c.FileName) : Engine->executeCode(c.Code);
		EXPECT_FALSE(ok);
		EXPECT_TRUE(logged(c.Logged)) << allLogs();
		EXPECT_EQ(logs().Lines.size(), 1u) << allLogs();
	}
	// A caught exception is no error.
	logs().Lines.clear();
	EXPECT_TRUE(Engine->executeCode("try { throw new Error('x'); } catch (e) {}"));
	EXPECT_TRUE(logs().Lines.empty()) << allLogs();
}

TEST_F(ScriptTest, LongErrorMessagesAreCut)
{
	const std::string longName(3000, 'n');
	EXPECT_FALSE(Engine->executeCode(("throw new Error('" + longName + "');").c_str()));
	ASSERT_EQ(logs().Lines.size(), 1u);
	EXPECT_EQ(logs().Lines[0].size(), 2047u);
	EXPECT_EQ(logs().Lines[0].compare(0, 17, "script:1:Error: n"), 0);
}

TEST_F(ScriptTest, ExecuteCodeAndFiles)
{
	EXPECT_TRUE(Engine->executeCode("globalThis.fromCode = 1;"));
	EXPECT_TRUE(Engine->executeCode(""));
	EXPECT_FALSE(Engine->executeCode(nullptr));

	const std::string path = std::string(ORV_TEST_BINARY_DIR) + "/script_file_test.js";
	FILE* f = std::fopen(path.c_str(), "wb");
	ASSERT_NE(f, nullptr);
	// A single-byte encoded text (as older documents carry) runs as well.
	std::fputs("fromFile = 'caf\xe9';\nthrow new Error('line two');\n", f);
	std::fclose(f);
	EXPECT_FALSE(Engine->executeFile(path.c_str()));
	EXPECT_TRUE(logged(path + ":2:Error: line two\n")) << allLogs();
	expectTrue("fromFile === 'caf\\u00e9'");
	std::remove(path.c_str());

	EXPECT_FALSE(Engine->executeFile("no/such/script.js"));
	EXPECT_FALSE(Engine->executeFile(static_cast<io::IReadFile*>(nullptr)));
	EXPECT_FALSE(Engine->executeFile(static_cast<const c8*>(nullptr)));

	char text[] = "fromMemory = 3;";
	io::IReadFile* memory = device()->getFileSystem()->createMemoryReadFile(text, sizeof(text) - 1, "memory.js");
	EXPECT_TRUE(Engine->executeFile(memory));
	memory->drop();
	expectTrue("fromMemory === 3");

	ShortReadFile* shortFile = new ShortReadFile();
	EXPECT_FALSE(Engine->executeFile(shortFile));
	shortFile->drop();
	EXPECT_TRUE(logged("short.js:0:the script file could not be read\n")) << allLogs();
}

TEST_F(ScriptTest, EndlessRecursionEndsAsAScriptError)
{
	EXPECT_FALSE(Engine->executeCode("function down(n) { return down(n + 1) + 1; }\ndown(0);", "deep.js"));
	EXPECT_TRUE(logged("deep.js:1:InternalError: too much recursion\n")) << allLogs();
	expectTrue("true");
	// Recursion through a native that runs scripts ends at the innermost
	// nested script; each level logs its own failure and the outer ones go on.
	logs().Lines.clear();
	EXPECT_TRUE(Engine->executeCode("function again() { testRunScript('again()', 1); }\nagain(); after = 1;"));
	EXPECT_TRUE(loggedEnding("too much recursion\n")) << allLogs();
	expectTrue("after === 1");
}

TEST_F(ScriptTest, RunawayAllocationEndsAsOutOfMemory)
{
	EXPECT_FALSE(Engine->executeCode("(function() { var all = []; for (;;) all.push({a: all.length}); })();"));
	EXPECT_TRUE(logged("script:1:out of memory: scripts may use at most 64 MiB\n")) << allLogs();
	// The garbage is collectable again, so ordinary scripts run on.
	expectTrue("(function() { var some = []; for (var i = 0; i < 10000; ++i) some.push({i: i}); "
			   "return some.length; })() === 10000");
	EXPECT_FALSE(Engine->executeCode("(function() { var s = 'x'; for (;;) s += s; })();"));
	EXPECT_EQ(logs().Lines.size(), 2u) << allLogs();
	expectTrue("true");
}

TEST_F(ScriptTest, ScriptsThatNeverEndAreStoppedAtTheirTimeBudget)
{
	Engine->setTimeBudget(200);
	EXPECT_FALSE(Engine->executeCode("var i = 0;\nfor (;;) { ++i; }", "loop.js"));
	EXPECT_TRUE(loggedStop("loop.js")) << allLogs();
	// The stop cannot be caught by the script.
	logs().Lines.clear();
	EXPECT_FALSE(Engine->executeCode("try { while (true) {} } catch (e) { caught = true; }"));
	EXPECT_EQ(logs().Lines.size(), 1u) << allLogs();
	expectTrue("typeof caught === 'undefined'");
	// A loop in a nested script stops the outer script as well.
	logs().Lines.clear();
	EXPECT_FALSE(Engine->executeCode("testRunScript('for (;;) {}', 1); afterNested = true;"));
	EXPECT_TRUE(loggedStop("nested")) << allLogs();
	EXPECT_EQ(logs().Lines.size(), 1u) << allLogs();
	expectTrue("typeof afterNested === 'undefined'");
	// Handlers called by name are stopped too.
	ASSERT_TRUE(Engine->executeCode("function spin() {\n for (;;) {}\n}", "spin.js"));
	logs().Lines.clear();
	EXPECT_FALSE(Engine->callFunction("spin", 1));
	EXPECT_TRUE(loggedStop("spin.js")) << allLogs();
	expectTrue("true");
}

TEST_F(ScriptTest, DamagedScriptsLogAndLeaveTheEngineUsable)
{
	const std::string damaged[] = {
		std::string("\xff\xfe\x00garbage", 10),
		"function (",
		"{{{{",
		"/* never closed",
		"'unterminated",
		"`${",
		std::string(100000, '('),
		std::string(100000, '[') + std::string(100000, ']'),
		"\x01\x02\x03",
		"for each (",
		"function(x) ",
	};
	for (const std::string& code : damaged)
	{
		SCOPED_TRACE(code.substr(0, 20));
		logs().Lines.clear();
		EXPECT_FALSE(Engine->executeCode(code.c_str(), "damaged.js"));
		EXPECT_FALSE(logs().Lines.empty());
		expectTrue("1 + 1 === 2");
	}
}

TEST_F(ScriptTest, OlderScriptFormsRunAfterTheRewrite)
{
	ASSERT_TRUE(Engine->executeCode(
		"var sum = 0;\n"
		"for each (var v in {a: 1, b: 2, c: 3}) sum += v;\n"
		"var doubled = [1, 2, 3].map(function (x) x * 2);\n"
		"var names = []; for each (var n in ['p', 'q']) { names.push(n); }\n"
		"function twice(x) x + x\n"
		"var text = 'for each (x in y) stays';\n",
		"legacy.js"))
		<< allLogs();
	expectTrue("sum === 6 && doubled.join() === '2,4,6' && names.join() === 'p,q' && twice(4) === 8 && "
			   "text === 'for each (x in y) stays'");
	// Line numbers still point at the original lines.
	EXPECT_FALSE(Engine->executeCode("var f = function (x) x;\nfor each (var v in [1]) {}\nthrow new Error('three');",
		"lines.js"));
	EXPECT_TRUE(logged("lines.js:3:Error: three\n")) << allLogs();
	// Forms the rewrite leaves alone still fail to parse.
	EXPECT_FALSE(Engine->executeCode("let (a = 1) { a; }"));
}

TEST_F(ScriptTest, ComprehensionsAndGuardedCatchesKeepTheirMeaning)
{
	struct SMeaning
	{
		const char* Code;
		const char* Holds;
	};
	const SMeaning cases[] = {
		{"var squares = [x * x for (x of [1, 2, 3])];", "squares.join() === '1,4,9'"},
		// "in" gives the keys, "for each" the values, as a for-in loop would.
		{"var keys = [k for (k in {a: 1, b: 2})];", "keys.join() === 'a,b'"},
		{"var values = [v * 10 for each (v in {a: 1, b: 2})];", "values.join() === '10,20'"},
		{"var pairs = [x + y for (x of ['a', 'b']) for (y of ['1', '2']) if (x + y !== 'b1')];",
			"pairs.join() === 'a1,a2,b2'"},
		{"var nested = [[y for (y of [x, x])] for (x of [1, 2])];", "JSON.stringify(nested) === '[[1,1],[2,2]]'"},
		{"var none = [x for (x of [])];", "Array.isArray(none) && none.length === 0"},
		// "this" and outer variables inside the expression are those of the
		// surrounding code; the binding does not leak out.
		{"var scale = 3; var o = {f: 2, g: function () { return [this.f * x * scale for (x of [1])]; }};"
		 "var scaled = o.g();",
			"scaled[0] === 6 && typeof x === 'undefined'"},
		{"var caught = ''; try { null.x; } catch (e if e instanceof RangeError) { caught = 'range'; }"
		 " catch (e if e instanceof TypeError) { caught = 'type'; } catch (e) { caught = 'other'; }",
			"caught === 'type'"},
		{"var fell = ''; try { throw 5; } catch (e if e > 9) { fell = 'big'; } catch (e) { fell = 'rest ' + e; }",
			"fell === 'rest 5'"},
		// No guard holds and no plain clause follows: the exception goes on,
		// through the finally block, to the outer catch.
		{"var trail = []; try { try { throw 'x'; } catch (e if e === 'y') { trail.push('y'); }"
		 " finally { trail.push('finally'); } } catch (outer) { trail.push('outer ' + outer); }",
			"trail.join() === 'finally,outer x'"},
		// A guard's binding is a real catch parameter: the block may declare it.
		{"var redeclared = 0; try { throw 1; } catch (e if e === 1) { var e = 7; redeclared = e; }", "redeclared === 7"},
		{"function firstMatch(v) { try { throw v; } catch (e if e > 0) { return 'positive'; } catch (e if e < 0) {"
		 " return 'negative'; } catch { return 'zero'; } }",
			"firstMatch(2) === 'positive' && firstMatch(-1) === 'negative' && firstMatch(0) === 'zero'"},
	};
	for (const SMeaning& c : cases)
	{
		SCOPED_TRACE(c.Code);
		logs().Lines.clear();
		ASSERT_TRUE(Engine->executeCode(c.Code, "legacy.js")) << allLogs();
		expectTrue(c.Holds);
	}
	// Errors after a rewritten form keep their lines.
	EXPECT_FALSE(Engine->executeCode(
		"var a = [x for (x of [1])];\ntry { f(); } catch (e if e) {\n}\nthrow new Error('four');", "lines.js"));
	EXPECT_TRUE(logged("lines.js:4:Error: four\n")) << allLogs();
}

TEST_F(ScriptTest, ASecondEngineWhileOneLivesHasNoContext)
{
	script::CSpidermonkeyScriptEngine* second = new script::CSpidermonkeyScriptEngine(device(), nullptr, true, false);
	EXPECT_FALSE(second->hasContext());
	EXPECT_FALSE(second->executeCode("1"));
	EXPECT_FALSE(second->callFunction("record"));
	EXPECT_FALSE(second->registerFunction(nullptr, "x"));
	EXPECT_EQ(second->nextInstanceId(), 0);
	second->drop();
	EXPECT_TRUE(logged("Script engine: another script engine exists already; this one has no context.\n"));
	expectTrue("true");
}
