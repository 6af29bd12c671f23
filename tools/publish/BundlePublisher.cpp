/*
 * Builds a bundle in a staging folder made beside the target and moves it into place only after
 * every step has succeeded. The steps run in order: check the targets, publish the executable into
 * the staging folder, rename it after the document's title, copy the carried libraries into lib/,
 * write the desktop entry, and confirm that the loader resolves every carried library to lib/.
 * CStagingFolder deletes the staging folder in its destructor, so an early return discards the
 * work. The archive is written from the staging folder to a temporary file, then renamed into
 * place after the folder has moved.
 */
#include "tools/publish/BundlePublisher.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "tools/inspect/CKelvInspector.h"
#include "tools/publish/BundleLibraries.h"
#include "tools/publish/DesktopEntry.h"

// The process environment, which bundleCheckEnvironment copies entry by entry.
extern char** environ;

namespace fs = std::filesystem;

namespace orv::tools
{
namespace
{
// A bare name such as "game.tar.gz" has an empty parent, so "." is returned and the staging folder
// is made in the working folder.
std::string parentFolder(const std::string& path)
{
	const fs::path parent = fs::path(path).parent_path();
	return parent.empty() ? std::string(".") : parent.string();
}

//! The folder name of `path`, without a trailing slash.
std::string lastName(const std::string& path)
{
	// "out/dist/" has an empty filename in std::filesystem, so its parent "out/dist" is used,
	// giving "dist".
	fs::path p(path);
	if (!p.has_filename())
		p = p.parent_path();
	return p.filename().string();
}

bool endsWith(const std::string& s, const std::string& tail)
{
	// The size test comes first, so compare never starts before the beginning of `s`.
	return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

//! The real path, or empty when it cannot be resolved.
std::string realPath(const std::string& path)
{
	// With a null buffer, realpath allocates the result, which is freed here once it has been
	// copied.
	char* resolved = ::realpath(path.c_str(), nullptr);
	const std::string s = resolved ? resolved : "";
	std::free(resolved);
	return s;
}

//! True when `inner` is `outer` or lies inside it (both real paths).
bool isInside(const std::string& inner, const std::string& outer)
{
	// The separator test keeps "/home/ab" from counting as inside "/home/a"; "/" needs its own
	// case because it already ends in the separator.
	return !inner.empty() && !outer.empty() &&
	       (inner == outer || (inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
	                           (outer == "/" || inner[outer.size()] == '/')));
}

//! A bundle folder may be new or empty; one that holds files is replaced
//! only when forced, and never when it holds the inputs, the working folder
//! or the home folder.
bool checkFolderTarget(const SBundleOptions& o, bool& replaces, std::string& error)
{
	replaces = false;
	struct stat st;
	// lstat looks at a symbolic link itself, so a link to a folder is refused and never followed.
	if (::lstat(o.Folder.c_str(), &st) != 0)
	{
		if (errno == ENOENT)
			return true;
		error = "cannot use " + o.Folder + " as the bundle folder: " + std::strerror(errno);
		return false;
	}
	if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode))
	{
		error = "refusing to write the bundle into " + o.Folder + ": it exists and is " +
		        (S_ISLNK(st.st_mode) ? "a symbolic link" : "not a folder");
		return false;
	}
	std::error_code ec;
	// On error, is_empty sets ec, and the folder is then treated like one that holds files.
	if (fs::is_empty(o.Folder, ec) && !ec)
		return true;
	if (!o.Force)
	{
		error = "refusing to write the bundle into " + o.Folder +
		        ": the folder exists and holds files (use --force to replace its contents)";
		return false;
	}
	// Every path is compared in real form, so links and ".." cannot hide a protected path. A path
	// that cannot be resolved is empty and never matches.
	const std::string folder = realPath(o.Folder);
	const char* home = std::getenv("HOME");
	const std::string protectedPaths[] = {realPath(o.Publish.playerPath), realPath(o.Publish.documentPath),
	                                      realPath("."), home ? realPath(home) : std::string()};
	for (const std::string& p : protectedPaths)
		if (isInside(p, folder) || folder == "/")
		{
			error = "refusing to replace " + o.Folder + ": it holds " +
			        (p == realPath(".") ? "the working folder" : p == protectedPaths[3] ? "the home folder" : p);
			return false;
		}
	replaces = true;
	return true;
}

//! An archive is written over a regular file only.
bool checkArchiveTarget(const std::string& path, std::string& error)
{
	if (!endsWith(path, ".tar.gz") && !endsWith(path, ".tgz"))
	{
		error = "the archive " + path + " must be named *.tar.gz or *.tgz";
		return false;
	}
	struct stat st;
	// A missing archive is accepted; only an existing non-regular file is refused.
	if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
	{
		error = "refusing to write " + path + ": it exists and is not a regular file";
		return false;
	}
	return true;
}

//! A new folder, removed again unless kept.
class CStagingFolder
{
public:
	bool make(const std::string& parent, std::string& error)
	{
		std::string pattern = parent + "/.vantorix-bundle-XXXXXX";
		// mkdtemp replaces the XXXXXX in place. It creates the folder with mode 0700, so the chmod
		// widens it for the bundle that will be moved.
		if (!::mkdtemp(pattern.data()))
		{
			error = "cannot make a folder in " + parent + ": " + std::strerror(errno);
			return false;
		}
		Path = pattern;
		::chmod(Path.c_str(), 0755);
		return true;
	}
	~CStagingFolder()
	{
		if (!Path.empty())
		{
			std::error_code ec;
			fs::remove_all(Path, ec);
		}
	}
	// Clearing Path makes the destructor skip removal once the folder has become the bundle.
	void keep() { Path.clear(); }
	const std::string& path() const { return Path; }

private:
	std::string Path;
};

bool writeTextFile(const std::string& path, const std::string& text, mode_t mode, std::string& error)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out << text;
	out.close();
	// The mode is set after writing; publishBundle passes 0755 so the desktop entry can be run.
	if (!out || ::chmod(path.c_str(), mode) != 0)
	{
		error = "cannot write " + path;
		return false;
	}
	return true;
}

bool copyLibraries(const std::vector<SBundleLibrary>& libraries, const std::string& folder, std::string& error)
{
	if (libraries.empty())
		return true;
	// lib/ is made only when there is a library to copy. copy_file refuses an existing target, so
	// two libraries with the same FileName fail here.
	if (::mkdir(folder.c_str(), 0755) != 0)
	{
		error = "cannot make " + folder + ": " + std::strerror(errno);
		return false;
	}
	for (const SBundleLibrary& library : libraries)
	{
		const std::string to = folder + "/" + library.FileName;
		std::error_code ec;
		fs::copy_file(library.Path, to, ec);
		if (!ec)
			fs::permissions(to, fs::perms(0644), ec);
		if (ec)
		{
			error = "cannot copy " + library.Path + " into the bundle: " + ec.message();
			return false;
		}
	}
	return true;
}

//! Every file and folder below `root`, sorted, as paths relative to it.
std::vector<fs::path> listTree(const std::string& root)
{
	std::vector<fs::path> entries;
	// The directory iterator does not follow symbolic links and throws on error; sorting fixes the
	// archive's entry order.
	for (const fs::directory_entry& e : fs::recursive_directory_iterator(root))
		entries.push_back(fs::relative(e.path(), root));
	std::sort(entries.begin(), entries.end());
	return entries;
}

//! Writes the tree below `root` as `topName`/... into a new file beside
//! `archivePath`, named in `tmp`; the caller renames it into place.
bool writeArchive(const std::string& root, const std::string& topName, const std::string& archivePath,
                  std::string& tmp, u64& archiveBytes, std::string& error)
{
	tmp = archivePath + ".XXXXXX";
	// mkstemp creates the file beside the archive, so the final rename stays on one filesystem. It
	// starts as 0600, which fchmod then widens.
	const int fd = ::mkstemp(tmp.data());
	if (fd < 0)
	{
		error = "cannot create a file beside " + archivePath + ": " + std::strerror(errno);
		return false;
	}
	::fchmod(fd, 0644);
	archive* a = archive_write_new();
	archive_write_add_filter_gzip(a);
	// Plain ustar with the names' bytes as they are: no conversion through
	// the locale, which could not take non-ASCII titles in the C locale.
	archive_write_set_format_ustar(a);
	bool ok = archive_write_open_fd(a, fd) == ARCHIVE_OK;
	const time_t now = std::time(nullptr);
	// The empty path stands for the root itself, so the first entry is the folder `topName`.
	std::vector<fs::path> entries{fs::path()};
	const std::vector<fs::path> tree = listTree(root);
	entries.insert(entries.end(), tree.begin(), tree.end());
	std::vector<char> buffer(1u << 16);
	for (size_t i = 0; ok && i < entries.size(); ++i)
	{
		const std::string source = entries[i].empty() ? root : root + "/" + entries[i].string();
		struct stat st;
		// Only folders and regular files are archived; any other kind stops the archive with an
		// error.
		ok = ::lstat(source.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode));
		if (!ok)
			break;
		archive_entry* entry = archive_entry_new();
		archive_entry_copy_pathname(entry, (fs::path(topName) / entries[i]).string().c_str());
		archive_entry_set_filetype(entry, S_ISDIR(st.st_mode) ? AE_IFDIR : AE_IFREG);
		archive_entry_set_perm(entry, st.st_mode & 07777);
		archive_entry_set_size(entry, S_ISREG(st.st_mode) ? st.st_size : 0);
		// Every entry gets the same time of writing, not the file's own.
		archive_entry_set_mtime(entry, now, 0);
		ok = archive_write_header(a, entry) == ARCHIVE_OK;
		archive_entry_free(entry);
		if (ok && S_ISREG(st.st_mode))
		{
			std::ifstream in(source, std::ios::binary);
			// The last short read sets eof and fail but still reports its bytes through gcount.
			// The final in.eof() check tells a complete read from a read error.
			while (ok && in)
			{
				in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
				const la_ssize_t n = static_cast<la_ssize_t>(in.gcount());
				ok = n == 0 || archive_write_data(a, buffer.data(), static_cast<size_t>(n)) == n;
			}
			ok = ok && in.eof();
		}
	}
	// The message is built before the archive is freed, while archive_error_string still refers to
	// it.
	if (!ok)
		error = "cannot write the archive " + tmp + ": " +
		        (archive_error_string(a) ? archive_error_string(a) : "a file of the bundle cannot be read");
	// Closing flushes the gzip stream, so a failure there also fails the archive.
	ok = archive_write_close(a) == ARCHIVE_OK && ok;
	archive_write_free(a);
	struct stat st;
	ok = ::fstat(fd, &st) == 0 && ok;
	archiveBytes = static_cast<u64>(st.st_size);
	if (::close(fd) != 0 || !ok)
	{
		if (error.empty())
			error = "cannot write " + tmp + ": " + std::strerror(errno);
		::unlink(tmp.c_str());
		return false;
	}
	return true;
}

//! Moves the made folder to the target: over an empty or missing folder at
//! once, or swapped with a full one, whose old contents are then removed.
bool moveIntoPlace(CStagingFolder& staging, const std::string& folder, bool replaces, std::string& error)
{
	if (!replaces)
	{
		// rename succeeds over a missing or empty folder. keep() then stops the destructor from
		// deleting the bundle.
		if (std::rename(staging.path().c_str(), folder.c_str()) != 0)
		{
			error = "cannot move the bundle to " + folder + ": " + std::strerror(errno);
			return false;
		}
		staging.keep();
		return true;
	}
	// The staging folder now holds the old contents and goes away with it.
	if (::renameat2(AT_FDCWD, staging.path().c_str(), AT_FDCWD, folder.c_str(), RENAME_EXCHANGE) != 0)
	{
		error = "cannot replace " + folder + ": " + std::strerror(errno);
		return false;
	}
	return true;
}

u64 treeBytes(const std::string& root)
{
	u64 total = 0;
	for (const fs::directory_entry& e : fs::recursive_directory_iterator(root))
		if (e.is_regular_file())
			total += e.file_size();
	return total;
}
} // namespace

std::vector<std::string> bundleCheckEnvironment()
{
	std::vector<std::string> environment;
	for (char** e = environ; *e; ++e)
	{
		const std::string entry = *e;
		// The prefixes include "=", with lengths 16 and 11, so only entries that set these
		// variables are dropped.
		if (entry.compare(0, 16, "LD_LIBRARY_PATH=") != 0 && entry.compare(0, 11, "LD_PRELOAD=") != 0)
			environment.push_back(entry);
	}
	return environment;
}

bool checkBundleLibraries(const std::string& executable, std::string& error)
{
	SLoaderReport report;
	std::vector<SBundleLibrary> carried;
	std::vector<std::string> runPaths;
	// The check runs on the copied lib/, so it must follow copyLibraries. Missing libraries are
	// reported by walkCarriedLibraries.
	if (!listLoadedLibraries(executable, bundleCheckEnvironment(), report, error) ||
	    !walkCarriedLibraries(executable, "the bundled executable", report, carried, runPaths, error))
		return false;
	// Both sides are real paths, so a library reached through a link outside the bundle fails the
	// isInside test.
	const std::string libFolder = realPath(parentFolder(executable)) + "/lib";
	for (const SBundleLibrary& library : carried)
		if (!isInside(realPath(library.Path), libFolder))
		{
			error = "the bundled executable loads " + library.FileName + " from " + library.Path +
			        " instead of its lib/ folder";
			return false;
		}
	return true;
}

bool publishBundle(const SBundleOptions& options, SBundleResult& result, std::string& error)
{
	// "dist/" and "dist" name the same folder.
	SBundleOptions o = options;
	// "/" itself is kept: the loop stops at one character.
	while (o.Folder.size() > 1 && o.Folder.back() == '/')
		o.Folder.pop_back();
	result = SBundleResult();
	if (o.Folder.empty() && o.Archive.empty())
	{
		error = "no bundle folder and no archive given";
		return false;
	}
	bool replaces = false;
	if ((!o.Folder.empty() && !checkFolderTarget(o, replaces, error)) ||
	    (!o.Archive.empty() && !checkArchiveTarget(o.Archive, error)))
		return false;

	CStagingFolder staging;
	// The staging folder sits beside the folder target, or beside the archive when there is no
	// folder, so the later renames stay within one filesystem.
	if (!staging.make(parentFolder(o.Folder.empty() ? o.Archive : o.Folder), error))
		return false;
	// The executable first: publishing checks the player and the document.
	SPublishOptions p = o.Publish;
	// The executable's final name depends on the title, which is read back from the published
	// file. Until then it is called "game".
	p.outputPath = staging.path() + "/game";
	if (!publish(p, error))
		return false;
	SInspectReport report;
	inspectFile(p.outputPath.c_str(), report);
	result.ExecutableName = bundleFileName(report.Settings.Title);
	result.DesktopEntryName = result.ExecutableName + ".desktop";
	const std::string executable = staging.path() + "/" + result.ExecutableName;
	if (std::rename(p.outputPath.c_str(), executable.c_str()) != 0)
	{
		error = "cannot name the executable " + executable + ": " + std::strerror(errno);
		return false;
	}

	std::vector<SBundleLibrary> libraries;
	// The player's path names the executable in messages, since the staging path means nothing to
	// the user.
	if (!findBundleLibraries(executable, o.Publish.playerPath, libraries, error) ||
	    !copyLibraries(libraries, staging.path() + "/lib", error) ||
	    !writeTextFile(staging.path() + "/" + result.DesktopEntryName,
	                   desktopEntryText(report.Settings.Title, result.ExecutableName), 0755, error) ||
	    !checkBundleLibraries(executable, error))
		return false;
	for (const SBundleLibrary& library : libraries)
		result.Libraries.push_back(library.FileName);
	result.ExecutableBytes = fs::file_size(executable);
	result.TotalBytes = treeBytes(staging.path());

	std::string archiveTmp;
	if (!o.Archive.empty())
	{
		// "out/My Game.tar.gz" gives "My Game.tar.gz", and erasing 7 bytes leaves "My Game".
		// checkArchiveTarget guarantees one of the two endings.
		std::string top = o.Folder.empty() ? lastName(o.Archive) : lastName(o.Folder);
		if (o.Folder.empty())
			top.erase(top.size() - (endsWith(top, ".tgz") ? 4 : 7));
		// An archive named just ".tgz" leaves an empty name; the executable's name is used
		// instead.
		if (top.empty() || top == "." || top == "..")
			top = result.ExecutableName;
		// The archive is written before the move, because the exchange leaves the staging folder
		// holding the old contents.
		if (!writeArchive(staging.path(), top, o.Archive, archiveTmp, result.ArchiveBytes, error))
			return false;
	}
	if (!o.Folder.empty() && !moveIntoPlace(staging, o.Folder, replaces, error))
	{
		if (!archiveTmp.empty())
			::unlink(archiveTmp.c_str());
		return false;
	}
	// The archive is renamed last, after the folder is in place.
	if (!archiveTmp.empty() && std::rename(archiveTmp.c_str(), o.Archive.c_str()) != 0)
	{
		error = "cannot finish " + o.Archive + ": " + std::strerror(errno);
		::unlink(archiveTmp.c_str());
		return false;
	}
	return true;
}
} // namespace orv::tools
