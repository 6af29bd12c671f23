// The shared libraries a bundle carries: every library the player needs,
// directly or through another carried library, that is not part of a Linux
// desktop's baseline. Libraries are located by the system's dynamic loader
// itself (its trace mode, as ldd uses it), so the bundle holds exactly the files the player
// loads on this machine; which library needs which is read from their
// dynamic sections with libelf.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace orv::tools
{
//! Whether a library (by its file name, "libX11.so.6") is one every desktop
//! has and a bundle leaves out: the C library and the loader, libstdc++ and
//! libgcc, the X11, xcb and Wayland client libraries, OpenGL/EGL and the GL
//! dispatch, ALSA and PulseAudio clients, fontconfig and FreeType, D-Bus and
//! the others of the widely used AppImage exclusion list.
bool isBaselineLibrary(const std::string& fileName);

//! What the dynamic loader reports for an executable.
struct SLoaderReport
{
	//! File name as needed -> the path it resolves to.
	std::map<std::string, std::string> Resolved;
	//! File names the loader cannot find.
	std::vector<std::string> Missing;
	//! The loader says the file needs no libraries (statically linked).
	bool Static = false;
};

//! Reads the output of the loader's trace mode ("\tlibz.so.1 => /lib/libz.so.1
//! (0x...)", "\tlibq.so => not found"). Lines of another form are skipped.
SLoaderReport parseLoaderList(const std::string& output);

//! Runs this system's dynamic loader in trace mode on `executable`, with the
//! environment `environment` ("NAME=value" entries). False with a message
//! when the loader cannot be run or does not accept the file.
bool listLoadedLibraries(const std::string& executable, const std::vector<std::string>& environment,
                         SLoaderReport& report, std::string& error);

//! The library names in an ELF file's dynamic section (DT_NEEDED), and its
//! run paths (DT_RPATH and DT_RUNPATH) in `runPaths`.
bool readDynamicSection(const std::string& path, std::vector<std::string>& needed,
                        std::vector<std::string>& runPaths, std::string& error);

struct SBundleLibrary
{
	std::string FileName; // as the player or a library names it
	std::string Path;     // where the loader finds it here
};

//! The libraries a bundle of `executable` must carry, sorted by name, as the
//! loader's `report` for it locates them: those it needs that are not
//! baseline libraries, and what those need in turn. Its own run paths go to
//! `runPaths`. False with a message (naming the executable `shownName`)
//! when a library cannot be found.
bool walkCarriedLibraries(const std::string& executable, const std::string& shownName, const SLoaderReport& report,
                          std::vector<SBundleLibrary>& libraries, std::vector<std::string>& runPaths,
                          std::string& error);

//! The libraries a bundle of `executable` must carry, as the loader finds
//! them in this process's environment. False with a message when one cannot
//! be found or the executable does not look for libraries in lib/ (the
//! messages name it `shownName`).
bool findBundleLibraries(const std::string& executable, const std::string& shownName,
                         std::vector<SBundleLibrary>& libraries, std::string& error);

//! The run path a bundled player must have, so that it finds lib/.
constexpr const char* BUNDLE_RUN_PATH = "$ORIGIN/lib";
} // namespace orv::tools
