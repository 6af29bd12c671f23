/*
 * Works out which shared libraries a published Linux executable must carry beside itself. The
 * system's dynamic loader is run in trace mode on the executable, and its listing is parsed into
 * resolved paths and missing names. DT_NEEDED entries, read with libelf, are then walked from the
 * executable through each non-baseline library, pairing every name with its resolved path.
 * Baseline libraries are neither carried nor followed. When anything is carried, the executable's
 * run paths must include BUNDLE_RUN_PATH.
 */
#include "tools/publish/BundleLibraries.h"

#include <fcntl.h>
#include <gelf.h>
#include <libelf.h>
#include <link.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

// Copied into the loader's environment, so libraries resolve as they would for this process.
extern char** environ;

namespace orv::tools
{
namespace
{
//! Libraries every desktop has, by the name before ".so".
const char* const BaselineNames[] = {
    // The C library and the loader.
    "libc", "libm", "libdl", "libpthread", "librt", "libresolv", "libutil", "libanl", "libmvec", "libBrokenLocale",
    "libcidn", "libthread_db",
    // The C++ runtime.
    "libstdc++", "libgcc_s",
    // X11 session libraries.
    "libICE", "libSM",
    // OpenGL, EGL and the GL dispatch, and the graphics stack under them.
    "libGL", "libGLX", "libGLdispatch", "libEGL", "libOpenGL", "libGLESv1_CM", "libGLESv2", "libglapi", "libdrm",
    "libgbm",
    // Sound servers and clients.
    "libasound", "libpulse", "libpulse-simple", "libpulse-mainloop-glib", "libjack", "libpipewire-0.3",
    // Fonts and text.
    "libfontconfig", "libfreetype", "libharfbuzz", "libfribidi", "libthai",
    // The desktop bus and other system libraries of the exclusion list.
    "libdbus-1", "libz", "libexpat", "libuuid", "libusb-1.0", "libgpg-error", "libcom_err", "libp11-kit", "libgmp",
    "libxkbcommon", "libxshmfence"};

//! Families of baseline libraries, by the start of their names ("libX" is
//! every X11 client library: libX11, libXext, libXi, libXrandr, ...).
const char* const BaselinePrefixes[] = {"ld-linux", "libnss_", "libX", "libxcb", "libwayland-", "libpulsecommon-"};

std::string trim(const std::string& s)
{
	const size_t first = s.find_first_not_of(" \t");
	const size_t last = s.find_last_not_of(" \t\r");
	// A line of blanks only becomes empty; a trailing \r is also dropped, which the leading side
	// does not strip.
	return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

//! The path of this process's own dynamic loader (the interpreter named in
//! its program headers): the system's loader.
std::string systemLoader()
{
	std::string loader;
	dl_iterate_phdr(
	    [](dl_phdr_info* info, size_t, void* data) -> int {
		    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i)
			    if (info->dlpi_phdr[i].p_type == PT_INTERP)
			    {
				    *static_cast<std::string*>(data) =
				        reinterpret_cast<const char*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
				    return 1;
			    }
		    return 1; // the main program comes first; only it names the loader
	    },
	    &loader);
	return loader;
}

//! Runs `argv` with `environment`; its standard output and error together
//! in `output`, its wait status in `status`.
bool runCapturing(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                  std::string& output, int& status, std::string& error)
{
	int pipeFds[2];
	// Close-on-exec keeps the child from inheriting the pipe; dup2 onto its output clears that
	// flag only on the copies the child uses.
	if (::pipe2(pipeFds, O_CLOEXEC) != 0)
	{
		error = std::string("cannot run ") + argv[0] + ": " + std::strerror(errno);
		return false;
	}
	std::vector<char*> args, env;
	for (const std::string& a : argv)
		args.push_back(const_cast<char*>(a.c_str()));
	args.push_back(nullptr);
	for (const std::string& e : environment)
		env.push_back(const_cast<char*>(e.c_str()));
	env.push_back(nullptr);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	// Standard input is /dev/null, so a child that reads it gets end of file at once.
	posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
	posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
	posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
	pid_t pid = -1;
	// posix_spawn does no PATH search, so argv[0] must be a path. It returns the error number
	// instead of setting errno.
	const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
	posix_spawn_file_actions_destroy(&actions);
	::close(pipeFds[1]);
	if (spawned != 0)
	{
		::close(pipeFds[0]);
		error = std::string("cannot run ") + argv[0] + ": " + std::strerror(spawned);
		return false;
	}
	char buffer[4096];
	for (;;)
	{
		const ssize_t n = ::read(pipeFds[0], buffer, sizeof(buffer));
		if (n < 0 && errno == EINTR)
			continue;
		// Zero is end of file, reached once the child and anything sharing the pipe have closed
		// it.
		if (n <= 0)
			break;
		output.append(buffer, static_cast<size_t>(n));
	}
	::close(pipeFds[0]);
	while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
	{
	}
	// Success only means the child ran; the caller judges its exit status.
	return true;
}

struct CElfFile
{
	explicit CElfFile(const std::string& path)
	{
		// libelf requires elf_version before elf_begin; Elf stays null when the file cannot be
		// opened.
		elf_version(EV_CURRENT);
		Fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
		if (Fd >= 0)
			Elf = elf_begin(Fd, ELF_C_READ, nullptr);
	}
	~CElfFile()
	{
		if (Elf)
			elf_end(Elf);
		if (Fd >= 0)
			::close(Fd);
	}
	CElfFile(const CElfFile&) = delete;
	CElfFile& operator=(const CElfFile&) = delete;

	int Fd = -1;
	::Elf* Elf = nullptr;
};
} // namespace

bool isBaselineLibrary(const std::string& fileName)
{
	// Keeps everything before the first ".so": "libpulse-simple.so.0" gives "libpulse-simple",
	// which matches a name, and "libX11.so.6" gives "libX11", which matches the prefix "libX". A
	// name without ".so" is compared whole. The comparison is case-sensitive, so "libxml2.so.2"
	// matches neither list.
	const std::string stem = fileName.substr(0, fileName.find(".so"));
	for (const char* name : BaselineNames)
		if (stem == name)
			return true;
	for (const char* prefix : BaselinePrefixes)
		if (stem.compare(0, std::strlen(prefix), prefix) == 0)
			return true;
	return false;
}

SLoaderReport parseLoaderList(const std::string& output)
{
	SLoaderReport report;
	size_t start = 0;
	while (start < output.size())
	{
		size_t end = output.find('\n', start);
		if (end == std::string::npos)
			end = output.size();
		// A line such as "libfoo.so.1 => /usr/lib/libfoo.so.1 (0x...)" yields
		// Resolved["libfoo.so.1"] = "/usr/lib/libfoo.so.1" once the address part is cut.
		const std::string line = trim(output.substr(start, end - start));
		start = end + 1;
		if (line.find("statically linked") != std::string::npos ||
		    line.find("not a dynamic executable") != std::string::npos)
			report.Static = true;
		const size_t arrow = line.find(" => ");
		if (arrow == std::string::npos)
			continue; // the vDSO or the loader itself: nothing to carry
		const std::string name = line.substr(0, arrow);
		std::string target = line.substr(arrow + 4);
		// A "not found" target records the name as missing instead of resolving it.
		if (target.compare(0, 9, "not found") == 0)
		{
			report.Missing.push_back(name);
			continue;
		}
		const size_t address = target.rfind(" (0x");
		if (address != std::string::npos)
			target.erase(address);
		// Only absolute targets are kept; a name listed twice keeps the later path.
		if (!name.empty() && !target.empty() && target[0] == '/')
			report.Resolved[name] = target;
	}
	return report;
}

bool listLoadedLibraries(const std::string& executable, const std::vector<std::string>& environment,
                         SLoaderReport& report, std::string& error)
{
	const std::string loader = systemLoader();
	if (loader.empty())
	{
		error = "cannot find this system's dynamic loader";
		return false;
	}
	// The loader in trace mode, as ldd runs it: it maps the libraries and
	// lists them without running any of the file's code, and goes on past a
	// library it cannot find.
	std::vector<std::string> traceEnvironment = environment;
	traceEnvironment.push_back("LD_TRACE_LOADED_OBJECTS=1");
	std::string output;
	int status = 0;
	if (!runCapturing({loader, executable}, traceEnvironment, output, status, error))
		return false;
	report = parseLoaderList(output);
	// A static file has nothing to carry, and the loader's exit status is not checked.
	if (report.Static)
		return true;
	if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
	{
		if (!report.Missing.empty())
			return true; // the caller names the missing libraries
		error = "the dynamic loader (" + loader + ") cannot load " + executable + ": " + trim(output);
		return false;
	}
	return true;
}

bool readDynamicSection(const std::string& path, std::vector<std::string>& needed, std::vector<std::string>& runPaths,
                        std::string& error)
{
	CElfFile file(path);
	if (!file.Elf || elf_kind(file.Elf) != ELF_K_ELF)
	{
		// errno is reported only when open failed; otherwise libelf refused the file, or the file
		// is not an ELF object (an archive, for example).
		error = "cannot read " + path + " as an ELF file" + (file.Fd < 0 ? std::string(": ") + std::strerror(errno) : "");
		return false;
	}
	Elf_Scn* section = nullptr;
	while ((section = elf_nextscn(file.Elf, section)) != nullptr)
	{
		GElf_Shdr header;
		if (!gelf_getshdr(section, &header) || header.sh_type != SHT_DYNAMIC || header.sh_entsize == 0)
			continue;
		Elf_Data* data = elf_getdata(section, nullptr);
		if (!data)
			continue;
		// Taking the smaller of the header's and the data's entry counts keeps gelf_getdyn within
		// the loaded bytes.
		const size_t count = std::min<size_t>(header.sh_size / header.sh_entsize, data->d_size / header.sh_entsize);
		for (size_t i = 0; i < count; ++i)
		{
			GElf_Dyn entry;
			if (!gelf_getdyn(data, static_cast<int>(i), &entry))
				break;
			if (entry.d_tag != DT_NEEDED && entry.d_tag != DT_RPATH && entry.d_tag != DT_RUNPATH)
				continue;
			// Entry values are offsets into the string table that the section header links to.
			const char* text = elf_strptr(file.Elf, header.sh_link, entry.d_un.d_val);
			if (!text)
				continue;
			(entry.d_tag == DT_NEEDED ? needed : runPaths).push_back(text);
		}
	}
	return true;
}

bool walkCarriedLibraries(const std::string& executable, const std::string& shownName, const SLoaderReport& report,
                          std::vector<SBundleLibrary>& libraries, std::vector<std::string>& runPaths,
                          std::string& error)
{
	if (!report.Missing.empty())
	{
		std::string names;
		for (const std::string& m : report.Missing)
			names += (names.empty() ? "" : ", ") + m;
		error = shownName + " needs libraries that cannot be found on this machine: " + names;
		return false;
	}
	// Walk the dependencies from the executable, through carried libraries
	// only: what a baseline library needs comes with it on every desktop.
	std::vector<std::string> pending;
	runPaths.clear();
	// Seeds the stack with the executable's DT_NEEDED names; its run paths are the ones
	// findBundleLibraries checks.
	if (!readDynamicSection(executable, pending, runPaths, error))
		return false;
	std::set<std::string> seen;
	libraries.clear();
	while (!pending.empty())
	{
		const std::string name = pending.back();
		pending.pop_back();
		// Baseline names are skipped without being followed, and the seen set keeps duplicates and
		// cycles from being visited twice.
		if (isBaselineLibrary(name) || !seen.insert(name).second)
			continue;
		const auto found = report.Resolved.find(name);
		if (found == report.Resolved.end())
		{
			// A needed name absent from the trace listing cannot be located, so the walk stops.
			error = shownName + " needs " + name + ", which the dynamic loader does not report";
			return false;
		}
		libraries.push_back({name, found->second});
		// A carried library's own run paths are read but discarded.
		std::vector<std::string> ignored;
		if (!readDynamicSection(found->second, pending, ignored, error))
			return false;
	}
	// Sorted by file name, so the result does not depend on the stack order of the walk.
	std::sort(libraries.begin(), libraries.end(),
	          [](const SBundleLibrary& a, const SBundleLibrary& b) { return a.FileName < b.FileName; });
	return true;
}

bool findBundleLibraries(const std::string& executable, const std::string& shownName,
                         std::vector<SBundleLibrary>& libraries, std::string& error)
{
	std::vector<std::string> environment;
	for (char** e = environ; *e; ++e)
		environment.push_back(*e);
	SLoaderReport report;
	std::vector<std::string> runPaths;
	if (!listLoadedLibraries(executable, environment, report, error) ||
	    !walkCarriedLibraries(executable, shownName, report, libraries, runPaths, error))
		return false;
	bool looksBeside = false;
	for (const std::string& runPath : runPaths)
		for (size_t start = 0; start <= runPath.size();)
		{
			// Each colon-separated element is compared whole: "a:b" checks "a" then "b", and start
			// ends at size + 1. An empty element, such as the one after a trailing colon, is
			// compared too.
			const size_t colon = std::min(runPath.find(':', start), runPath.size());
			looksBeside = looksBeside || runPath.compare(start, colon - start, BUNDLE_RUN_PATH) == 0;
			start = colon + 1;
		}
	// The run path is demanded only when something is carried; an executable needing only baseline
	// libraries passes.
	if (!libraries.empty() && !looksBeside)
	{
		error = shownName + " does not look for libraries in lib/ beside itself (its run path must be " +
		        BUNDLE_RUN_PATH + "; the player built by this project has it)";
		return false;
	}
	return true;
}
} // namespace orv::tools
