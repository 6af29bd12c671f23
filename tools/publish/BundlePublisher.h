// Publishing as a bundle: a folder a user can zip and send, holding the
// published executable, a lib/ folder with every shared library it needs
// that a desktop may lack (found through the executable's run path
// $ORIGIN/lib), and a desktop entry named after the document's title; or the
// same folder as one .tar.gz archive.
//
// Everything is made in a new folder beside the target first and checked
// there: the dynamic loader, run without LD_LIBRARY_PATH, must find every
// library either in lib/ or among the baseline libraries. Only then is the
// folder moved into place (and the archive renamed into place), so a failed
// run leaves nothing half-written. A target folder that holds files is
// replaced only with `Force`.
#pragma once

#include <string>
#include <vector>

#include "tools/publish/CPublisher.h"

namespace orv::tools
{
struct SBundleOptions
{
	//! The player, the document and the window settings (outputPath unused).
	SPublishOptions Publish;
	//! The bundle folder; empty for an archive only.
	std::string Folder;
	//! The .tar.gz (or .tgz) archive; empty for a folder only.
	std::string Archive;
	//! Replace a folder that holds files.
	bool Force = false;
};

//! What was written, for the tool's summary.
struct SBundleResult
{
	std::string ExecutableName;
	std::string DesktopEntryName;
	std::vector<std::string> Libraries;
	u64 ExecutableBytes = 0;
	//! All files of the bundle together.
	u64 TotalBytes = 0;
	u64 ArchiveBytes = 0;
};

//! Writes the bundle folder and/or archive. False with a message naming the
//! reason on failure; nothing is left behind then.
bool publishBundle(const SBundleOptions& options, SBundleResult& result, std::string& error);

//! The environment a bundle is checked in: this process's own, without
//! LD_LIBRARY_PATH and LD_PRELOAD.
std::vector<std::string> bundleCheckEnvironment();

//! Checks a bundled executable: every library it carries (see
//! walkCarriedLibraries) is resolved by the dynamic loader, in the bundle
//! check environment, to its lib/ folder, and none is missing. False with a
//! message otherwise.
bool checkBundleLibraries(const std::string& executable, std::string& error);
} // namespace orv::tools
