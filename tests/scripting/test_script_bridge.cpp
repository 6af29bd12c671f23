// The bridge between scripts and natives: argument and result conversion,
// the dispatcher, calls by name, the vector prelude, scene node objects.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ScriptEngineTestSupport.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"

using namespace orv;
using namespace scripttest;

namespace
{
// One conversion row: the script expression passed alone to testArgs, the attribute type it must
// arrive as, and a check of the stored value at index 0.
struct SArgumentCase
{
	const char* Script;
	io::E_ATTRIBUTE_TYPE Type;
	std::function<void(io::IAttributes*)> Check;
};

// The check builders capture their expected value by copy, so each row's check stays usable after
// the builder returns.
std::function<void(io::IAttributes*)> isInt(s32 v)
{
	return [v](io::IAttributes* a) { EXPECT_EQ(a->getAttributeAsInt(0), v); };
}
std::function<void(io::IAttributes*)> isFloat(f32 v)
{
	return [v](io::IAttributes* a) { EXPECT_FLOAT_EQ(a->getAttributeAsFloat(0), v); };
}
std::function<void(io::IAttributes*)> isText(const char* v)
{
	return [v](io::IAttributes* a) { EXPECT_STREQ(a->getAttributeAsString(0).c_str(), v); };
}
std::function<void(io::IAttributes*)> isVector(f32 x, f32 y, f32 z)
{
	return [=](io::IAttributes* a) {
		const core::vector3df v = a->getAttributeAsVector3d(0);
		EXPECT_FLOAT_EQ(v.X, x);
		EXPECT_FLOAT_EQ(v.Y, y);
		EXPECT_FLOAT_EQ(v.Z, z);
	};
}
} // namespace

TEST_F(ScriptTest, ArgumentsConvertByTheTable)
{
	// The rows pin the conversion rules. Whole numbers in the signed 32-bit range arrive as int;
	// 2147483647 stays int, while 2147483648 arrives as float. A fraction within 1e-8, as in
	// 3.000000001, still counts as whole. Values beyond float range, such as 1e300, become
	// infinity. Strings arrive as UTF-8. Plain objects become vectors, with a missing coordinate
	// read as 0. Functions, symbols, BigInts and undefined become int 0.
	const SArgumentCase cases[] = {
		{"undefined", io::EAT_INT, isInt(0)},
		{"null", io::EAT_INT, isInt(0)},
		{"3", io::EAT_INT, isInt(3)},
		{"3.5", io::EAT_FLOAT, isFloat(3.5f)},
		{"3.00000002", io::EAT_FLOAT, isFloat(3.00000002f)},
		// A fractional part within 1e-8 still counts as a whole number.
		{"3.000000001", io::EAT_INT, isInt(3)},
		{"-7.000000001", io::EAT_INT, isInt(-7)},
		{"-0", io::EAT_INT, isInt(0)},
		{"1073741823", io::EAT_INT, isInt(1073741823)},
		{"1073741824", io::EAT_INT, isInt(1073741824)},
		{"2147483647", io::EAT_INT, isInt(2147483647)},
		{"-2147483648", io::EAT_INT, isInt(-2147483647 - 1)},
		{"2147483648", io::EAT_FLOAT, isFloat(2147483648.f)},
		{"4294967296", io::EAT_FLOAT, isFloat(4294967296.f)},
		{"1e300", io::EAT_FLOAT, [](io::IAttributes* a) { EXPECT_TRUE(std::isinf(a->getAttributeAsFloat(0))); }},
		{"NaN", io::EAT_FLOAT, [](io::IAttributes* a) { EXPECT_TRUE(std::isnan(a->getAttributeAsFloat(0))); }},
		{"'plain'", io::EAT_STRING, isText("plain")},
		{"''", io::EAT_STRING, isText("")},
		{"'h\\u00e9llo \\u2713 \\ud83d\\ude00'", io::EAT_STRING, isText("h\xc3\xa9llo \xe2\x9c\x93 \xf0\x9f\x98\x80")},
		{"'caf\\u00e9 \\u00ff\\u0080'", io::EAT_STRING, isText("caf\xc3\xa9 \xc3\xbf\xc2\x80")},
		// Lone surrogates become U+FFFD; a zero character ends the text.
		{"'a\\ud800b\\udc00'", io::EAT_STRING, isText("a\xef\xbf\xbd" "b\xef\xbf\xbd")},
		{"'before\\0after'", io::EAT_STRING, isText("before")},
		{"'\\u2713\\0after'", io::EAT_STRING, isText("\xe2\x9c\x93")},
		// Texts built at run time (ropes) and longer than any small buffer.
		{"(function(a) { return a + 'efghijklmnopqrstuvwxyz0123456789'; })('abcd')", io::EAT_STRING,
			isText("abcdefghijklmnopqrstuvwxyz0123456789")},
		{"'\\u00e9'.repeat(300)", io::EAT_STRING,
			[](io::IAttributes* a) {
				// 300 copies of the two-byte UTF-8 form of é, 600 bytes in all.
				std::string expected;
				for (int i = 0; i < 300; ++i)
					expected += "\xc3\xa9";
				EXPECT_EQ(a->getAttributeAsString(0), expected);
			}},
		{"true", io::EAT_BOOL, [](io::IAttributes* a) { EXPECT_TRUE(a->getAttributeAsBool(0)); }},
		{"false", io::EAT_BOOL, [](io::IAttributes* a) { EXPECT_FALSE(a->getAttributeAsBool(0)); }},
		{"({x: 1})", io::EAT_VECTOR3D, isVector(1, 0, 0)},
		{"({x: '2', y: 3.5, z: undefined})", io::EAT_VECTOR3D, isVector(2, 3.5f, 0)},
		{"({x: null, y: true, z: 'x'})", io::EAT_VECTOR3D,
			[](io::IAttributes* a) {
				// Each coordinate goes through number conversion: null gives 0, true gives 1, and
				// 'x' gives NaN.
				const core::vector3df v = a->getAttributeAsVector3d(0);
				EXPECT_EQ(v.X, 0.f);
				EXPECT_EQ(v.Y, 1.f);
				EXPECT_TRUE(std::isnan(v.Z));
			}},
		{"new vector3d(1, -2, 3.25)", io::EAT_VECTOR3D, isVector(1, -2, 3.25f)},
		{"[1, 2, 3]", io::EAT_VECTOR3D, isVector(0, 0, 0)},
		{"function() { return 1; }", io::EAT_INT, isInt(0)},
		{"Math.max", io::EAT_INT, isInt(0)},
		{"Symbol('s')", io::EAT_INT, isInt(0)},
		{"10n", io::EAT_INT, isInt(0)},
		{"testNode(-12345)", io::EAT_USER_POINTER,
			[](io::IAttributes* a) { EXPECT_EQ(a->getAttributeAsUserPointer(0), nullptr); }},
	};
	// Every row must produce exactly one unnamed attribute, so a conversion that added or split
	// attributes would fail here.
	for (const SArgumentCase& c : cases)
	{
		SCOPED_TRACE(c.Script);
		ASSERT_TRUE(Engine->executeCode((std::string("testArgs(") + c.Script + ")").c_str())) << allLogs();
		ASSERT_NE(lastArgs(), nullptr);
		ASSERT_EQ(lastArgs()->getAttributeCount(), 1u);
		// Script arguments carry no names; they are addressed only by index.
		EXPECT_STREQ(lastArgs()->getAttributeName(0), "");
		EXPECT_EQ(lastArgs()->getAttributeType(0), c.Type);
		c.Check(lastArgs());
	}
}

TEST_F(ScriptTest, ArgumentsKeepTheirOrderAndCount)
{
	// null at index 2 arrives as int, and {y: 4} becomes the vector (0, 4, 0).
	ASSERT_TRUE(Engine->executeCode("testArgs(1, 'two', null, {y: 4}, false)"));
	io::IAttributes* a = lastArgs();
	ASSERT_EQ(a->getAttributeCount(), 5u);
	EXPECT_EQ(a->getAttributeAsInt(0), 1);
	EXPECT_STREQ(a->getAttributeAsString(1).c_str(), "two");
	EXPECT_EQ(a->getAttributeType(2), io::EAT_INT);
	EXPECT_EQ(a->getAttributeAsVector3d(3), core::vector3df(0, 4, 0));
	EXPECT_FALSE(a->getAttributeAsBool(4));

	// A call without arguments still yields an empty bag, which replaces the previous one.
	ASSERT_TRUE(Engine->executeCode("testArgs()"));
	EXPECT_EQ(lastArgs()->getAttributeCount(), 0u);
}

namespace
{
// A bag's expected contents: one letter per attribute for its kind (i int,
// f float, s string, v vector, b bool), the values in order.
struct SExpected
{
	// One letter per attribute; its length must equal the bag's attribute count.
	const char* Kinds;
	// Consumed in order: one entry for each i, f or b, and three for each v. Strings come from
	// Texts instead.
	std::vector<double> Numbers; // ints, floats, bools (0/1), vectors (x, y, z)
	std::vector<std::string> Texts;
};

// Compares the bag position by position against the expected kinds and values. An ASSERT or FAIL
// inside it ends only this helper, not the calling test.
void expectBag(io::IAttributes* bag, const SExpected& e)
{
	ASSERT_NE(bag, nullptr);
	const size_t count = std::strlen(e.Kinds);
	ASSERT_EQ(bag->getAttributeCount(), count);
	// Separate cursors for numbers and texts, because the kinds interleave them.
	size_t number = 0, text = 0;
	for (size_t i = 0; i < count; ++i)
	{
		SCOPED_TRACE(i);
		const s32 index = static_cast<s32>(i);
		EXPECT_STREQ(bag->getAttributeName(index), "");
		switch (e.Kinds[i])
		{
		case 'i':
			EXPECT_EQ(bag->getAttributeType(index), io::EAT_INT);
			EXPECT_EQ(bag->getAttributeAsInt(index), static_cast<s32>(e.Numbers[number++]));
			break;
		case 'f':
			EXPECT_EQ(bag->getAttributeType(index), io::EAT_FLOAT);
			EXPECT_FLOAT_EQ(bag->getAttributeAsFloat(index), static_cast<f32>(e.Numbers[number++]));
			break;
		case 'b':
			EXPECT_EQ(bag->getAttributeType(index), io::EAT_BOOL);
			EXPECT_EQ(bag->getAttributeAsBool(index), e.Numbers[number++] != 0);
			break;
		case 's':
			EXPECT_EQ(bag->getAttributeType(index), io::EAT_STRING);
			EXPECT_EQ(bag->getAttributeAsString(index), e.Texts[text++]);
			break;
		case 'v':
		{
			EXPECT_EQ(bag->getAttributeType(index), io::EAT_VECTOR3D);
			const core::vector3df v = bag->getAttributeAsVector3d(index);
			EXPECT_FLOAT_EQ(v.X, static_cast<f32>(e.Numbers[number]));
			EXPECT_FLOAT_EQ(v.Y, static_cast<f32>(e.Numbers[number + 1]));
			EXPECT_FLOAT_EQ(v.Z, static_cast<f32>(e.Numbers[number + 2]));
			number += 3;
			break;
		}
		default:
			FAIL() << "unknown kind " << e.Kinds[i];
		}
	}
}
} // namespace

TEST_F(ScriptTest, EveryCallGetsItsOwnArgumentsWhateverEarlierNativesDidWithTheirs)
{
	// Bags kept by a native stay as they were while later calls of the same
	// and other shapes come and go.
	ASSERT_TRUE(Engine->executeCode("testKeep(1.5, 'first text', {x: 1, y: 2, z: 3}, true);\n"
									"testKeep(2.5, 'second', new vector3d(4, 5, 6), false);\n"
									"testArgs(7, 'third', {z: 9}, true);\n"
									"testKeep('fourth', 8.25);"))
		<< allLogs();
	ASSERT_EQ(keptArgs().size(), 3u);
	// Built as 1.5 (f), 'first text' (s), {x: 1, y: 2, z: 3} (v, which uses 1, 2, 3), then true
	// (b, which uses 1). That gives Numbers {1.5, 1, 2, 3, 1}.
	expectBag(keptArgs()[0], {"fsvb", {1.5, 1, 2, 3, 1}, {"first text"}});
	expectBag(keptArgs()[1], {"fsvb", {2.5, 4, 5, 6, 0}, {"second"}});
	expectBag(keptArgs()[2], {"sf", {8.25}, {"fourth"}});
	// 7 arrives as int and {z: 9} as the vector (0, 0, 9). testArgs kept this bag in lastArgs, not
	// in keptArgs.
	expectBag(lastArgs(), {"isvb", {7, 0, 0, 9, 1}, {"third"}});

	// A native that takes its arguments twice gets two separate bags.
	ASSERT_TRUE(Engine->executeCode("testKeepTwice(5, 'q');"));
	// Two more bags join the three from the first script.
	ASSERT_EQ(keptArgs().size(), 5u);
	EXPECT_NE(keptArgs()[3], keptArgs()[4]);
	expectBag(keptArgs()[3], {"is", {5}, {"q"}});
	expectBag(keptArgs()[4], {"is", {5}, {"q"}});

	// Whatever a native changed in the bag it dropped does not reach the next
	// call: values, added attributes and kinds all start afresh.
	ASSERT_TRUE(Engine->executeCode("testScribble(1, 'x', {x: 1}, true, 2.5);\n"
									"testArgs(2, 'y', {y: 2}, false, 3.5);"));
	// Despite the scribbling, each attribute keeps the kind of its own argument: {y: 2} is (0, 2,
	// 0), and no extra attributes appear.
	expectBag(lastArgs(), {"isvbf", {2, 0, 2, 0, 0, 3.5}, {"y"}});
	ASSERT_TRUE(Engine->executeCode("testScribble('a', 'b', 'c', 'd');\n"
									"testArgs(true, 1, 'z');"));
	expectBag(lastArgs(), {"bis", {1, 1}, {"z"}});
	// A null node object arrives as a user pointer holding null, not as an int.
	ASSERT_TRUE(Engine->executeCode("testScribble(testNode(-12345)); testArgs(testNode(-12345));"));
	ASSERT_EQ(lastArgs()->getAttributeCount(), 1u);
	EXPECT_EQ(lastArgs()->getAttributeType(0), io::EAT_USER_POINTER);
	EXPECT_EQ(lastArgs()->getAttributeAsUserPointer(0), nullptr);

	// Many arguments of one kind.
	ASSERT_TRUE(Engine->executeCode("testArgs.apply(null, Array.from({length: 100}, (v, i) => i + 0.5));"));
	ASSERT_EQ(lastArgs()->getAttributeCount(), 100u);
	for (s32 i = 0; i < 100; ++i)
		EXPECT_FLOAT_EQ(lastArgs()->getAttributeAsFloat(i), static_cast<f32>(i) + 0.5f);
}

TEST_F(ScriptTest, NativesCalledWhileArgumentsAreConvertedKeepTheirOwn)
{
	// The vector's getters call natives while the outer call's arguments are
	// being converted; both calls see their own arguments.
	ASSERT_TRUE(Engine->executeCode(
		"testArgs(1, {get x() { testKeep(9, 'inner', {x: 4, y: 5, z: 6}); return 2; },"
		" get y() { testReturn('int', 5); return 3; }}, 'outer', {x: 7});"))
		<< allLogs();
	// The getters return 2 and 3 and z is missing, so the vector is (2, 3, 0); {x: 7} becomes (7,
	// 0, 0).
	expectBag(lastArgs(), {"ivsv", {1, 2, 3, 0, 7, 0, 0}, {"outer"}});
	// Only testKeep retains a bag; testReturn inside the getter leaves none behind.
	ASSERT_EQ(keptArgs().size(), 1u);
	expectBag(keptArgs()[0], {"isv", {9, 4, 5, 6}, {"inner"}});

	// Natives that run scripts that call natives, three levels deep.
	ASSERT_TRUE(Engine->executeCode(
		"level = testRunScript(\"level2 = testRunScript(`testKeep(3, 'deepest'); level3 = testReturn('int', 3);`, 2);"
		" testKeep(2.5, 'middle');\", 1);"))
		<< allLogs();
	// Innermost, testReturn gives 3. The middle call returns 2 * 2 = 4, and the outer call returns
	// 1 * 2 = 2.
	expectTrue("level === 2 && level2 === 4 && level3 === 3");
	// keptArgs[0] is the bag from the first script of this test.
	ASSERT_EQ(keptArgs().size(), 3u);
	expectBag(keptArgs()[1], {"is", {3}, {"deepest"}});
	expectBag(keptArgs()[2], {"fs", {2.5}, {"middle"}});
}

TEST_F(ScriptTest, AVectorWhoseCoordinateThrowsEndsTheScriptWithAnError)
{
	// The getter throws while arguments are converted, so the script fails before reaching reached
	// = true. The error is logged under the default name "script".
	EXPECT_FALSE(Engine->executeCode("testArgs(1, {get x() { throw new Error('bad x'); }}, 3); reached = true;"));
	EXPECT_TRUE(logged("script:1:Error: bad x\n")) << allLogs();
	ASSERT_NE(lastArgs(), nullptr);
	// testArgs still recorded a three-attribute bag for that call.
	EXPECT_EQ(lastArgs()->getAttributeCount(), 3u);
	expectTrue("typeof reached == 'undefined'");
}

TEST_F(ScriptTest, ResultsConvertByTheTable)
{
	// Ints across the full 32-bit range survive. A null string becomes ''. Each node result is a
	// new object, so two calls compare unequal. The vector's z of 0.0000001 prints as 0 because
	// only six decimals pass.
	const char* const checks[] = {
		"testReturn('int', 5) === 5",
		"testReturn('int', 1073741823) === 1073741823",
		"testReturn('int', -1073741823) === -1073741823",
		"testReturn('int', 1073741824) === 1073741824",
		"testReturn('int', 2147483647) === 2147483647",
		"testReturn('int', -2147483648) === -2147483648",
		"testReturn('bool', true) === true",
		"testReturn('bool', false) === false",
		"testReturn('float', 0.5) === 0.5",
		"Math.abs(testReturn('float', 0.1) - 0.1) < 1e-7",
		"testReturn('string', 'h\\u00e9llo \\u2713') === 'h\\u00e9llo \\u2713'",
		"testReturn('nullString') === ''",
		"testReturn('latin1') === 'caf\\u00e9'",
		"testReturn('wide') === 'wide \\u2713 \\ud83d\\ude00'",
		"testReturn('vector') instanceof vector3d",
		// Coordinates pass through six decimals.
		"testReturn('vector').toString() === '(1.5, -2, 0)'",
		"typeof testReturn('node') === 'object'",
		"testNodeValid(testReturn('node'))",
		"testReturn('node') !== testReturn('node')",
		"typeof testReturn('nullNode') === 'object'",
		"!testNodeValid(testReturn('nullNode'))",
		"testReturn('none') === undefined",
		"testReturn('twice') === 'second'",
	};
	for (const char* check : checks)
		expectTrue(check);
}

TEST_F(ScriptTest, OutsideANativeCallArgumentsAreEmptyAndResultsDropped)
{
	// Outside any native call the bag is empty but still owned, so it is dropped. The setReturn
	// calls that follow must not disturb later scripts.
	io::IAttributes* args = Engine->getCallArguments();
	ASSERT_NE(args, nullptr);
	EXPECT_EQ(args->getAttributeCount(), 0u);
	args->drop();
	Engine->setReturnInt(1);
	Engine->setReturnString("x");
	Engine->setReturnVector(1, 2, 3);
	Engine->setReturnSceneNode(nullptr);
	Engine->setReturnWideString(u"x");
	Engine->setReturnFloat(1);
	Engine->setReturnBool(true);
	expectTrue("true");
}

TEST_F(ScriptTest, ANativeThatRunsAScriptKeepsItsOwnArgumentsAndResult)
{
	// The nested script sets inner, and the outer call returns 21 * 2 = 42.
	ASSERT_TRUE(Engine->executeCode("outer = testRunScript('inner = testReturn(\"int\", 5); testArgs(7, 8, 9);', 21);"))
		<< allLogs();
	expectTrue("outer === 42 && inner === 5");
	// A nested script that fails is logged under its own name; the outer
	// native goes on.
	ASSERT_TRUE(Engine->executeCode("outer2 = testRunScript('syntax error here', 4);"));
	EXPECT_TRUE(logged("nested:1:SyntaxError: unexpected token: identifier\n")) << allLogs();
	expectTrue("outer2 === 8");
}

TEST_F(ScriptTest, NativesAreGlobalFunctionsWithoutDeclaredArguments)
{
	// Natives declare no parameters, so their length is 0.
	expectTrue("typeof testArgs === 'function' && testArgs.length === 0");
	// A native called as a method or through call/apply still reaches the
	// dispatcher.
	expectTrue("({f: testReturn}).f('int', 3) === 3 && testReturn.call(null, 'int', 4) === 4");
	expectTrue("testReturn.apply(undefined, ['bool', true])");
	// Registering over a name replaces the script's function.
	ASSERT_TRUE(Engine->registerFunction(nullptr, "testMissing"));
	EXPECT_FALSE(Engine->executeCode("testMissing(1);"));
	EXPECT_TRUE(logged("script:1:Error: native function without an implementation\n")) << allLogs();
	EXPECT_FALSE(Engine->registerFunction(nullptr, nullptr));
}

TEST_F(ScriptTest, CallFunctionByNameWithAndWithoutAnInteger)
{
	ASSERT_TRUE(Engine->executeCode("calls = []; function record(n) { calls.push(n); }"));
	EXPECT_TRUE(Engine->callFunction("record"));
	// The integer overload passes its value as the function's first argument; the plain call
	// passes none, so n is undefined.
	EXPECT_TRUE(Engine->callFunction("record", -17));
	EXPECT_TRUE(Engine->callFunction("record", 2147483647));
	expectTrue("calls.length === 3 && calls[0] === undefined && calls[1] === -17 && calls[2] === 2147483647");

	EXPECT_FALSE(Engine->callFunction("noSuchFunction"));
	EXPECT_TRUE(logged("script:0:TypeError: noSuchFunction is not a function\n")) << allLogs();
	ASSERT_TRUE(Engine->executeCode("notCallable = 5;"));
	EXPECT_FALSE(Engine->callFunction("notCallable", 1));
	EXPECT_TRUE(logged("script:0:TypeError: notCallable is not a function\n"));
	EXPECT_FALSE(Engine->callFunction(nullptr));

	// The name given here labels errors from this code, with the line of the throw.
	ASSERT_TRUE(Engine->executeCode("function fails() {\n  throw new Error('inside');\n}", "handlers.js"));
	EXPECT_FALSE(Engine->callFunction("fails"));
	EXPECT_TRUE(logged("handlers.js:2:Error: inside\n")) << allLogs();
	// The engine keeps calling functions after a failed call.
	EXPECT_TRUE(Engine->callFunction("record", 1));
}

TEST_F(ScriptTest, TheVectorPreludeKeepsItsQuirks)
{
	// Locks in the prelude's behaviour. The method is spelled substract, with no subtract.
	// normalize returns undefined and leaves a zero vector at 0. A vector built without arguments
	// has undefined members, so its length is NaN.
	const char* const checks[] = {
		// Without arguments the members stay undefined; only null zeroes them.
		"(function() { var v = new vector3d(); return v.x === undefined && v.y === undefined && v.z === undefined; })()",
		"(function() { var v = new vector3d(null); return v.x === 0 && v.y === 0 && v.z === 0; })()",
		"(function() { var v = new vector3d(1); return v.x === 1 && v.y === undefined; })()",
		"new vector3d(1, 2, 3).add(new vector3d(10, 20, 30)).toString() === '(11, 22, 33)'",
		"new vector3d(1, 2, 3).substract(new vector3d(1, 1, 1)).toString() === '(0, 1, 2)'",
		"vector3d.prototype.subtract === undefined",
		"new vector3d(3, 4, 0).getLength() === 5",
		"(function() { var v = new vector3d(0, 3, 4); return v.normalize() === undefined && Math.abs(v.y - 0.6) < 1e-12 && Math.abs(v.z - 0.8) < 1e-12; })()",
		"(function() { var v = new vector3d(0, 0, 0); v.normalize(); return v.x === 0; })()",
		"'' + new vector3d(1.5, -2, 0) === '(1.5, -2, 0)'",
		"isNaN(new vector3d().getLength())",
	};
	for (const char* check : checks)
		expectTrue(check);
}

TEST_F(ScriptTest, TheInstanceCounterStartsAtZeroAndCountsUp)
{
	// The counter's first value is 0, and each later call returns one more than the previous one.
	EXPECT_EQ(firstInstanceId(), 0);
	const s32 next = Engine->nextInstanceId();
	EXPECT_GT(next, 0);
	EXPECT_EQ(Engine->nextInstanceId(), next + 1);
	EXPECT_EQ(Engine->reserved(), 0);
	EXPECT_EQ(Engine->getDevice(), device());
	EXPECT_EQ(Engine->getSoundEngine(), nullptr);
}

TEST_F(ScriptTest, NodeObjectsAreValidatedAgainstTheCurrentSceneTree)
{
	// ScriptTest set the manager to null, yet the engine is expected to report the device's
	// manager.
	scene::ISceneManager* manager = device()->getSceneManager();
	EXPECT_EQ(Engine->getSceneManager(), manager);
	scene::ISceneNode* parent = manager->addEmptySceneNode(nullptr, 4100);
	scene::ISceneNode* node = manager->addEmptySceneNode(parent, 4101);
	node->setName("deep");

	ASSERT_TRUE(Engine->executeCode("var n = testNode(4101);"));
	ASSERT_TRUE(Engine->executeCode("testArgs(n)"));
	// A node object passes back to natives as the raw node pointer.
	EXPECT_EQ(lastArgs()->getAttributeAsUserPointer(0), static_cast<void*>(node));
	expectTrue("testNodeValid(n) && testNodeName(n) === 'deep'");

	// Another scene's manager does not know the node.
	scene::ISceneManager* other = manager->createSiblingManager();
	Engine->setSceneManager(other);
	EXPECT_EQ(Engine->getSceneManager(), other);
	expectTrue("!testNodeValid(n)");
	Engine->setSceneManager(nullptr);
	other->drop();
	expectTrue("testNodeValid(n)");

	// Once the node has left the scene (and is deleted) the object is refused
	// without the node being touched.
	parent->remove();
	expectTrue("!testNodeValid(n) && testNodeName(n) === undefined");
	EXPECT_TRUE(logged("testNodeName: provided scene node is invalid")) << allLogs();
}

TEST_F(ScriptTest, NativesGivenWrongArgumentsLogAndReturnNothing)
{
	// Each of these yields either no node from nodeArgument or one that isSceneNodeValid rejects,
	// so every call logs the warning and returns undefined.
	const char* const calls[] = {"testNodeName()", "testNodeName(5)", "testNodeName('root')", "testNodeName(null)",
		"testNodeName({x: 1})", "testNodeName(testReturn('nullNode'))", "testNodeName(function() {})"};
	for (const char* call : calls)
	{
		SCOPED_TRACE(call);
		logs().Lines.clear();
		expectTrue(std::string(call) + " === undefined");
		EXPECT_TRUE(logged("testNodeName: provided scene node is invalid")) << allLogs();
	}
	// Natives that read missing arguments get the bag's defaults.
	expectTrue("testReturn() === undefined && testReturn('int') === 0");
}
