// Calls script functions with every kind of bad argument: none, too many,
// wrong types, undefined and null, objects of the wrong kind (a vector, a
// plain object, an array or a function where a node goes), a deleted node, a
// huge string, NaN and the infinities, negative and huge integers, and an
// object whose coordinates throw. Each call is a script run of its own, so
// one that throws does not hide the next; the caller checks after each call
// that the engine still runs and that nothing was stopped for running away.
//
// The functions are given by name, so a caller that enumerates the engine's
// registered functions at run time covers every function registered by then.
// The script must define `sweepNode` (a valid node of the engine's scene) and
// `sweepDeletedNode` (a node object whose node is gone) before the sweep.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace scripttest
{
//! Script run once before a sweep: the huge string (4 MiB) the calls pass.
inline const char* const SweepPrelude = "var sweepHuge = 'x'.repeat(4 << 20);\n";

//! Argument values, as script expressions.
inline const std::vector<std::string>& sweepValues()
{
	static const std::vector<std::string> values = {"undefined", "null", "NaN", "Infinity", "-Infinity", "-1",
		"-2147483648", "2147483647", "-2147483649", "4294967296", "1e300", "-1e-300", "0.5", "true", "''",
		"'Position'", "'Texture1'", "sweepHuge", "{}", "{x: NaN, y: Infinity, z: -Infinity}", "new vector3d(1, 2, 3)",
		"[1, 2, 3]", "function () {}", "Symbol('s')", "sweepDeletedNode", "sweepNode",
		"{get x() { throw new Error('coordinate'); }}"};
	return values;
}

//! The calls of one function: without arguments, then for each value the
//! value alone and repeated, after a valid node (so that checks past the
//! node are reached), and far too many times (the huge string at most three
//! times in one call: each copy costs its conversion). Calls with an
//! argument count in `refusedCounts` are left out.
inline std::vector<std::string> sweepCalls(const std::string& name, const std::set<size_t>& refusedCounts,
	const std::vector<std::string>& values = sweepValues())
{
	std::vector<std::string> calls;
	auto add = [&](const std::vector<std::string>& args) {
		if (refusedCounts.count(args.size()))
			return;
		std::string call = name + "(";
		for (size_t i = 0; i < args.size(); ++i)
			call += (i ? ", " : "") + args[i];
		calls.push_back(call + ");");
	};
	add({});
	for (const std::string& v : values)
	{
		const size_t most = v == "sweepHuge" ? 3 : 12;
		for (size_t count : {1, 2, 3, 4, 5, 7, 12})
			if (count <= most)
				add(std::vector<std::string>(count, v));
		for (size_t count : {1, 2, 3, 4, 6})
		{
			if (count > most)
				continue;
			std::vector<std::string> args(count, v);
			args.insert(args.begin(), "sweepNode");
			add(args);
		}
		add({"sweepNode", "0", v});
		add({"sweepNode", "0", v, v});
		add({"sweepNode", "'Position'", v});
		add({"sweepNode", "0", "0", v});
	}
	return calls;
}

//! Functions whose arguments would act on the machine, and the argument
//! counts at which they would: "system" runs its one argument as a command.
inline const std::map<std::string, std::set<size_t>>& sweepRefusedCounts()
{
	static const std::map<std::string, std::set<size_t>> refused = {{"system", {1}}};
	return refused;
}

//! The working directory for the test's length: a fresh folder, where the
//! file functions' writes land, and the one the sweep returns to after each
//! call (vntSetWorkingDirectory changes it).
struct SSweepDirectory
{
	SSweepDirectory()
	{
		char* cwd = getcwd(nullptr, 0);
		Previous = cwd ? cwd : ".";
		std::free(cwd);
		char pattern[] = "/tmp/script-sweep-XXXXXX";
		Path = mkdtemp(pattern) ? pattern : "";
		restore();
	}
	~SSweepDirectory()
	{
		if (chdir(Previous.c_str()) != 0)
			ADD_FAILURE() << "could not return to " << Previous;
		std::error_code ignored;
		if (!Path.empty())
			std::filesystem::remove_all(Path, ignored);
	}
	void restore() const
	{
		if (Path.empty() || chdir(Path.c_str()) != 0)
			ADD_FAILURE() << "no scratch directory";
	}
	std::string Previous;
	std::string Path;
};

//! Runs every call of every named function through `run`; `check` is called
//! after each call with its text and after each function with "".
inline void sweepFunctions(const std::vector<std::string>& names, const std::set<std::string>& skipped,
	const std::function<void(const std::string&)>& run, const std::function<void(const std::string&)>& check,
	const std::vector<std::string>& values = sweepValues())
{
	for (const std::string& name : names)
	{
		if (skipped.count(name))
			continue;
		const auto refused = sweepRefusedCounts().find(name);
		for (const std::string& call :
			sweepCalls(name, refused == sweepRefusedCounts().end() ? std::set<size_t>() : refused->second, values))
		{
			run(call);
			check(call);
		}
		check("");
	}
}
} // namespace scripttest
