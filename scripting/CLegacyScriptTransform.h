// Rewrites forms of older JavaScript that documents may carry and that
// today's engine refuses, before the script is evaluated:
//
//   for each (var x in obj) ...   ->  for (var x of (function(o){...values of o...})(obj)) ...
//   function (x) x * 2            ->  function (x) { return x * 2 }
//   [x * x for (x in o) if (c)]   ->  an arrow function run at once whose loops
//                                     collect the values (`this` and
//                                     `arguments` stay those of the caller)
//   catch (e if c) {...}          ->  one catch whose body tests each guard in
//                                     turn and throws the exception on when
//                                     none holds
//
// The source is read as tokens, so strings, template literals, comments and
// regular expression literals are never changed, and every rewrite keeps the
// line breaks it came with (error line numbers do not move). A script without
// these forms is returned as it is.
//
// Other old forms are not rewritten and still fail to parse: generator
// expressions, "let" blocks and expressions ("let (a = 1) {...}"), E4X XML
// literals, legacy generators ("yield" in a plain function), sharp variables
// ("#1=") and comprehensions whose bindings are patterns rather than names.
#pragma once

#include <string>

namespace orv::script
{
class CLegacyScriptTransform
{
public:
	//! True when something was rewritten; `result` then holds the new
	//! source. False (and `result` untouched) when the source needs nothing.
	static bool rewrite(const std::string& source, std::string& result);
};
} // namespace orv::script
