// The symboliser half of crash reports: a fresh process (so that a damaged
// heap in the crashed one does not matter) that maps the crashed process's
// program counters to modules, function names and source lines with libdw,
// reading the crashed process's memory map while it waits. Function names
// come from the symbol tables, which the published player keeps; source lines
// need the separate debug information (found through the executable's debug
// link, beside it, or by build id under /usr/lib/debug).
#include "app/CrashReporter.h"

#include <cxxabi.h>
#include <elfutils/libdwfl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace orv::app
{
namespace
{
bool parseNumber(const char* text, int base, u64& out)
{
	char* end = nullptr;
	errno = 0;
	const unsigned long long v = std::strtoull(text, &end, base);
	if (errno != 0 || end == text || *end != 0)
		return false;
	out = v;
	return true;
}

std::string demangle(const char* name)
{
	int status = -1;
	char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
	std::string s = status == 0 && d ? d : name;
	std::free(d);
	return s;
}

std::string baseName(const char* path)
{
	const char* slash = std::strrchr(path, '/');
	return slash ? slash + 1 : path;
}

std::string buildId(Dwfl_Module* module)
{
	const unsigned char* bits = nullptr;
	GElf_Addr vaddr = 0;
	const int n = dwfl_module_build_id(module, &bits, &vaddr);
	std::string id;
	for (int i = 0; i < n; ++i)
	{
		char hex[3];
		std::snprintf(hex, sizeof(hex), "%02x", bits[i]);
		id += hex;
	}
	return id.empty() ? "none" : id;
}
} // namespace

int runCrashSymboliser(int argc, char** argv)
{
	u64 pid = 0;
	if (argc < 3 || !parseNumber(argv[2], 10, pid) || static_cast<pid_t>(pid) != ::getppid())
	{
		std::fprintf(stderr, "%s: only the crash handler of a player starts this\n", CRASH_SYMBOLISER_SWITCH);
		return 2;
	}
	std::vector<u64> frames;
	for (int i = 3; i < argc; ++i)
	{
		u64 pc = 0;
		if (!parseNumber(argv[i], 16, pc))
			return 2;
		frames.push_back(pc);
	}

	static char* debugInfoPath = nullptr;
	static const Dwfl_Callbacks callbacks = {dwfl_linux_proc_find_elf, dwfl_standard_find_debuginfo, nullptr,
	                                         &debugInfoPath};
	Dwfl* dwfl = dwfl_begin(&callbacks);
	if (!dwfl)
		return 1;
	dwfl_report_begin(dwfl);
	const int reported = dwfl_linux_proc_report(dwfl, static_cast<pid_t>(pid));
	dwfl_report_end(dwfl, nullptr, nullptr);
	if (reported != 0)
	{
		dwfl_end(dwfl);
		return 1;
	}

	std::vector<Dwfl_Module*> modules;
	for (size_t i = 0; i < frames.size(); ++i)
	{
		// Outer frames hold return addresses: look up the call before them.
		const Dwarf_Addr pc = frames[i];
		const Dwarf_Addr at = i == 0 ? pc : pc - 1;
		Dwfl_Module* module = dwfl_addrmodule(dwfl, at);
		std::string line = "  #" + std::to_string(i) + " ";
		char address[32];
		std::snprintf(address, sizeof(address), "0x%016" PRIx64, static_cast<uint64_t>(pc));
		line += address;
		if (!module)
		{
			std::printf("%s (no module)\n", line.c_str());
			continue;
		}
		const char* symbol = dwfl_module_addrname(module, at);
		line += " in " + (symbol ? demangle(symbol) : std::string("??"));
		if (Dwfl_Line* source = dwfl_module_getsrc(module, at))
		{
			int lineNumber = 0;
			if (const char* file = dwfl_lineinfo(source, nullptr, &lineNumber, nullptr, nullptr, nullptr))
				line += " at " + std::string(file) + ":" + std::to_string(lineNumber);
		}
		Dwarf_Addr start = 0;
		const char* name = dwfl_module_info(module, nullptr, &start, nullptr, nullptr, nullptr, nullptr, nullptr);
		char offset[32];
		std::snprintf(offset, sizeof(offset), "+0x%" PRIx64, static_cast<uint64_t>(pc - start));
		line += " (" + baseName(name ? name : "?") + offset + ")";
		std::printf("%s\n", line.c_str());
		if (std::find(modules.begin(), modules.end(), module) == modules.end())
			modules.push_back(module);
	}

	std::printf("\nModules (build ids):\n");
	for (Dwfl_Module* module : modules)
	{
		const char* name = dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
		std::printf("  %s %s\n", name ? name : "?", buildId(module).c_str());
	}
	dwfl_end(dwfl);
	return std::fflush(stdout) == 0 ? 0 : 1;
}
} // namespace orv::app
