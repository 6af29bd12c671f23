// Rewrites two forms of older JavaScript that documents may carry and that
// today's engine refuses, before the script is evaluated:
//
//   for each (var x in obj) ...   ->  for (var x of (function(o){...values of o...})(obj)) ...
//   function (x) x * 2            ->  function (x) { return x * 2 }
//
// The source is read as tokens, so strings, template literals, comments and
// regular expression literals are never changed, and every rewrite stays on
// the lines it came from (error line numbers do not move). A script without
// these forms is returned as it is.
//
// Other old forms are not rewritten and still fail to parse: array
// comprehensions ("[x for (x in y)]"), generator expressions, "let" blocks and
// expressions ("let (a = 1) {...}"), conditional catch clauses
// ("catch (e if ...)"), E4X XML literals, legacy generators ("yield" in a
// plain function) and sharp variables ("#1=").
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
