// Loads plug-in libraries that add stream loaders to an engine. A plug-in is
// a shared library whose file name begins with "vlp" and contains ".so"; it
// exports SonavelPluginInit(snd::ISoundEngine*, const char*), which the
// engine calls with itself and its version text.
#pragma once

#include <string>
#include <vector>

#include "sound/sndTypes.h"

namespace snd
{
class ISoundEngine;

class CPluginLoader
{
public:
	CPluginLoader() = default;
	CPluginLoader(const CPluginLoader&) = delete;
	CPluginLoader& operator=(const CPluginLoader&) = delete;
	//! Unloads the libraries; whatever they registered must be gone by then.
	~CPluginLoader();

	//! Loads every plug-in of the folder not loaded yet. Returns the number
	//! of plug-ins loaded now.
	s32 loadFolder(ISoundEngine* engine, const std::string& folder);

	//! The folder of the running executable, or an empty text.
	static std::string getExecutableFolder();
	//! The name rule of plug-in files.
	static bool isPluginFileName(const std::string& fileName);
	//! The symbol name the entry point is exported under.
	static const c8* getEntryPointSymbol();

private:
	struct SLoaded
	{
		std::string Path;
		void* Handle;
	};
	std::vector<SLoaded> Loaded;
};
} // namespace snd
