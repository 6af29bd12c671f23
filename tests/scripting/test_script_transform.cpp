// The rewrite of older script forms: "for each", expression closures, array
// comprehensions and guarded catch clauses are rewritten in place; strings,
// comments, regular expressions and everything else stay as they are.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "scripting/CLegacyScriptTransform.h"

using orv::script::CLegacyScriptTransform;

namespace
{
// Replacement for the word "in" in a "for each" header: an immediately called function that
// collects the property values of the object, so the loop goes over values through "for ... of".
// Its trailing "(" is closed by an extra ")" after the iterated expression, which is why each
// expected header ends in "))".
const std::string ValuesOf = "of (function(o){var v=[];for(var k in o)v.push(o[k]);return v;})(";

// One input text and the text the rewriter must give for it; when both are equal, the input must
// be left untouched.
struct SCase
{
	std::string Input;
	std::string Expected;
};

// Checks one case both ways: untouched input must make rewrite return false and leave the output
// string alone, and rewritten input must match exactly and keep every line break.
void expectRewrite(const SCase& c)
{
	SCOPED_TRACE(c.Input);
	// Preset so that an untouched case also proves rewrite did not write to the output.
	std::string out = "unchanged";
	const bool rewritten = CLegacyScriptTransform::rewrite(c.Input, out);
	if (c.Expected == c.Input)
	{
		EXPECT_FALSE(rewritten);
		EXPECT_EQ(out, "unchanged");
		return;
	}
	ASSERT_TRUE(rewritten);
	EXPECT_EQ(out, c.Expected);
	// Equal newline counts keep later lines at their original numbers, e.g. "for each\n(var
	// x\nin\nobj)\n;" has four newlines in both input and output.
	EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), std::count(c.Input.begin(), c.Input.end(), '\n'));
}
} // namespace

TEST(LegacyScriptTransform, RewritesForEach)
{
	// Only the word "each" is removed; the whitespace and comments around it stay, hence the
	// double space in "for  (".
	const SCase cases[] = {
		{"for each (var x in obj) f(x);", "for  (var x " + ValuesOf + " obj)) f(x);"},
		{"for each(x in a.b[c]) {}", "for (x " + ValuesOf + " a.b[c])) {}"},
		{"for /* c */ each /* d */ (let v in list)", "for /* c */  /* d */ (let v " + ValuesOf + " list))"},
		// The first "in" at the top of the header separates the binding.
		{"for each (var v in (k in o ? a : b)) g(v);", "for  (var v " + ValuesOf + " (k in o ? a : b))) g(v);"},
		{"for each (var v in f(function (y) y))", "for  (var v " + ValuesOf + " f(function (y) { return y })))"},
		{"for each\n(var x\nin\nobj)\n;", "for \n(var x\n" + ValuesOf + "\nobj))\n;"},
	};
	for (const SCase& c : cases)
		expectRewrite(c);
}

TEST(LegacyScriptTransform, RewritesExpressionClosures)
{
	// The body ends at a comma, closing bracket or semicolon on its own nesting level, and is
	// wrapped in "{ return ... }"; nested closures, brackets and regular expressions inside the
	// body are handled too.
	const SCase cases[] = {
		{"var f = function(x) x * 2;", "var f = function(x) { return x * 2 };"},
		{"a.map(function (x) x + 1, this)", "a.map(function (x) { return x + 1 }, this)"},
		{"function twice(x) x + x", "function twice(x) { return x + x }"},
		{"f(function() ({a: 1}))", "f(function() { return ({a: 1}) })"},
		{"f(function(x) x ? 1 : 2, 3)", "f(function(x) { return x ? 1 : 2 }, 3)"},
		{"var o = {a: function(x) x, b: 2};", "var o = {a: function(x) { return x }, b: 2};"},
		{"var g = function(x) function(y) x + y;", "var g = function(x) { return function(y) { return x + y } };"},
		{"var h = function(x) [x, function(z) z][1];", "var h = function(x) { return [x, function(z) { return z }][1] };"},
		{"var s = function(x) x.replace(/a/g, 'b');", "var s = function(x) { return x.replace(/a/g, 'b') };"},
		// The body goes on over a line break when a line ends or starts with
		// an operator, and ends otherwise.
		{"var f = function(x) x\n  + 1;\nvar g = 2;", "var f = function(x) { return x\n  + 1 };\nvar g = 2;"},
		{"var f = function(x) x +\n  1\nvar g = 2;", "var f = function(x) { return x +\n  1 }\nvar g = 2;"},
		{"var f = function(x) x\nvar g = 2;", "var f = function(x) { return x }\nvar g = 2;"},
		{"var f = function(x) x // note\nnext();", "var f = function(x) { return x } // note\nnext();"},
		{"var f = function(x) x\n.y\n++i", "var f = function(x) { return x\n.y }\n++i"},
	};
	for (const SCase& c : cases)
		expectRewrite(c);
}

TEST(LegacyScriptTransform, RewritesComprehensionsAndGuardedCatchesInPlace)
{
	// The comprehension becomes an arrow function that is called at once. It declares the loop
	// variables with let, and __vntItem returns the element expression. The original for and if
	// clauses are repeated with the push as their body.
	const std::string items = "const __vntItems = [], __vntItem = () => (";
	const std::string push = " __vntItems.push(__vntItem()); return __vntItems; })()";
	// A guarded catch binds __vntCaught, rethrows it into a nested try whose catch uses the
	// original binding and turns the guard into an if. The else branch rethrows, or holds the next
	// catch, and finally stays outside.
	const std::string rethrow = "try { throw __vntCaught; } catch (";
	const SCase cases[] = {
		{"[x * x for (x in o)]", "(() => { let x; " + items + "x * x ); for (x in o)" + push},
		{"[k for (k in a) if (k > 1)]", "(() => { let k; " + items + "k ); for (k in a) if (k > 1)" + push},
		{"[x + y for (x of a) for (y of a)]", "(() => { let x, y; " + items + "x + y ); for (x of a) for (y of a)" + push},
		{"[v for each (v in o)]", "(() => { let v; " + items + "v ); for  (v " + ValuesOf + " o))" + push},
		{"[x\nfor (x in o)\n]", "(() => { let x; " + items + "x\n); for (x in o)\n" + push},
		{"try { f(); } catch (e if e > 1) { g(e); }",
			"try { f(); } catch (__vntCaught) { " + rethrow + "e ) { if ( e > 1) { g(e); } else throw __vntCaught;}}"},
		{"try {} catch (e if a) {} catch (f if b) {} catch (g) {}",
			"try {} catch (__vntCaught) { " + rethrow + "e ) { if ( a) {} else { " + rethrow + "f ) { if ( b) {} else { " +
				rethrow + "g) {}}}}}}"},
		{"try {} catch (e if a)\n{}\ncatch {}\nfinally {}",
			"try {} catch (__vntCaught) { " + rethrow + "e ) { if ( a)\n{}\nelse {}}}\nfinally {}"},
	};
	for (const SCase& c : cases)
		expectRewrite(c);
	// Not comprehensions or guarded catches: left as they are.
	const std::string untouched[] = {
		"var a = [for_x, each];",
		"var a = [x, y]; for (x in a) {}",
		"try {} catch (e) { if (e) {} }",
		"p.catch(function (e) { return e; });",
		"[for (x of y) x]",
		"[x for (var x in o)]",
	};
	for (const std::string& input : untouched)
		expectRewrite({input, input});
}

TEST(LegacyScriptTransform, LeavesEverythingElseAlone)
{
	// Covers strings, comments, regular expressions, template literals, property names, methods,
	// arrow functions and generators. "a / b / function_c" checks that division is not read as a
	// regular expression.
	const std::string untouched[] = {
		"",
		"var x = 1;",
		"function f(x) { return x * 2; }",
		"var f = function (x) { return x; };",
		"for (var k in obj) { each(k); }",
		"for (const v of list) {}",
		"var each = 1; for (each in o) {}",
		"var s = 'for each (x in y) and function(x) x';",
		"var s = \"function(x) x \\\" for each (a in b)\";",
		"// for each (x in y)\n// function(x) x\n",
		"/* for each (x in y)\n function(x) x */ var z = 1;",
		"var r = /for each (x in y)/;",
		"var r = /function(x) x/g, t = /[/]function(y) y/;",
		"var r = x.split(/'/); var q = 'function(a) a';",
		"if (a) /function(b) b/.test(s);",
		"var t = `function(x) x ${ 'for each (a in b)' } for each (c in d)`;",
		"var d = a / b / function_c; var e = 'function(x) x';",
		"obj.function = 1; obj.each = 2;",
		"var m = {f(x) { return x; }, get g() { return 1; }};",
		"var a = (x) => x * 2;",
		"function* gen(x) { yield x; }",
	};
	for (const std::string& input : untouched)
		expectRewrite({input, input});
}

TEST(LegacyScriptTransform, DamagedInputNeverBreaksTheRewriter)
{
	// Inputs that stop halfway, nest 10000 levels deep or hold a NUL byte (kept by giving the
	// string length 14) must neither crash nor hang; their result is not checked.
	const std::string damaged[] = {
		"for each",
		"for each (",
		"for each (x",
		"for each (x in",
		"function",
		"function (",
		"function (x",
		"function (x) ",
		"'unterminated function(x) x",
		"/* unterminated function(x) x",
		"`unterminated ${ function(x) x",
		"var r = /unterminated function(x) x",
		std::string("function(\0x) x", 14),
		std::string(10000, '(') + "function(x) x",
		"[x for",
		"[x for (",
		"[x for (x in o)",
		"[x for (x in o) if",
		"try {} catch (e if",
		"try {} catch (e if a) {",
		"try {} catch (e if a) {} catch {",
		"try {} catch (e if a) {} catch (",
		std::string(10000, '[') + "x for (x in o)",
	};
	for (const std::string& input : damaged)
	{
		// Only the first 30 characters are traced, so the 10000-character inputs do not flood the
		// failure output.
		SCOPED_TRACE(input.substr(0, 30));
		std::string out;
		CLegacyScriptTransform::rewrite(input, out);
	}
	// An unclosed closure body runs to the end of the text.
	std::string out;
	ASSERT_TRUE(CLegacyScriptTransform::rewrite("f(function(x) x", out));
	EXPECT_EQ(out, "f(function(x) { return x }");
}
