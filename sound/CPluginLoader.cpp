/*
 * Finds plug-in libraries in a folder, loads each one once by its resolved path and calls its
 * entry point with the engine. The handles stay in Loaded in load order, and the destructor closes
 * them in reverse.
 */
#include "sound/CPluginLoader.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/orvString.h"
#include "sound/ISoundEngine.h"
#include "sound/ISoundLogger.h"

namespace snd
{
CPluginLoader::~CPluginLoader()
{
	// Reverse order closes the later-loaded libraries first.
	for (auto it = Loaded.rbegin(); it != Loaded.rend(); ++it)
		dlclose(it->Handle);
}

const c8* CPluginLoader::getEntryPointSymbol()
{
	// The decorated name of void SonavelPluginInit(snd::ISoundEngine*, const char*).
	return "_Z17SonavelPluginInitPN3snd12ISoundEngineEPKc";
}

bool CPluginLoader::isPluginFileName(const std::string& fileName)
{
	const std::string lower = orv::core::toLowerAscii(fileName);
	// The test uses the lowered name: at least 7 characters, starting with "vlp", with ".so"
	// anywhere. So "VLPogg.so.1" passes and "libvlpx.so" fails.
	return lower.size() >= 7 && lower.compare(0, 3, "vlp") == 0 && lower.find(".so") != std::string::npos;
}

std::string CPluginLoader::getExecutableFolder()
{
	char path[PATH_MAX];
	// readlink does not terminate the text, so the returned length builds the string; failure or
	// an empty result gives an empty folder.
	const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
	if (n <= 0)
		return std::string();
	std::string exe(path, static_cast<size_t>(n));
	const size_t slash = exe.rfind('/');
	// Example: "/opt/game/bin/player" gives "/opt/game/bin".
	return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

s32 CPluginLoader::loadFolder(ISoundEngine* engine, const std::string& folder)
{
	ISoundLogger* logger = getSoundLogger();
	DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
	if (!dir)
		return 0;
	std::vector<std::string> names;
	while (dirent* entry = readdir(dir))
		if (isPluginFileName(entry->d_name))
			names.emplace_back(entry->d_name);
	closedir(dir);
	// A stable order, so that loaders register the same way on every run.
	std::sort(names.begin(), names.end());

	s32 count = 0;
	for (const std::string& name : names)
	{
		const std::string joined = (folder.empty() ? std::string(".") : folder) + "/" + name;
		char resolved[PATH_MAX];
		// Resolving the path means a library reached through a link or another spelling of the
		// folder is still loaded only once.
		if (!realpath(joined.c_str(), resolved))
			continue;
		struct stat st;
		if (stat(resolved, &st) != 0 || !S_ISREG(st.st_mode))
			continue;
		const std::string path = resolved;
		const bool known = std::any_of(Loaded.begin(), Loaded.end(), [&](const SLoaded& l) { return l.Path == path; });
		if (known)
			continue;

		// RTLD_NOW resolves all symbols at load, so a library with missing symbols fails here
		// rather than later; RTLD_LOCAL keeps its symbols away from libraries loaded afterwards.
		void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
		if (!handle)
		{
			logger->log("Could not load plugin", path.c_str(), ELL_ERROR);
			continue;
		}
		auto init = reinterpret_cast<SonavelPluginInitFn>(dlsym(handle, getEntryPointSymbol()));
		if (!init)
		{
			logger->log("Could not find function 'SonavelPluginInit' in plugin", path.c_str(), ELL_ERROR);
			dlclose(handle);
			continue;
		}
		// The handle is recorded before init runs, so the destructor closes it whatever init does.
		Loaded.push_back({path, handle});
		init(engine, SONAVEL_SDK_VERSION);
		logger->log("Loaded plugin", path.c_str(), ELL_INFO);
		++count;
	}
	return count;
}
} // namespace snd
