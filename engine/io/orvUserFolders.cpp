/*
 * Creates folder chains that only the owner may enter, and finds the user's cache subfolder. The
 * cache path comes from the environment and goes through makePrivateFolders, and it is returned
 * only once lstat shows a real folder owned by the current user.
 */
#include "engine/io/orvUserFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace orv::io
{
bool makePrivateFolders(const std::string& path)
{
	// Starting at 1 skips the leading "/": "/a/b" makes "/a", then "/a/b". A part that already
	// exists (EEXIST) is passed over.
	for (size_t i = 1; i <= path.size(); ++i)
	{
		if (i == path.size() || path[i] == '/')
		{
			const std::string part = path.substr(0, i);
			if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
				return false;
		}
	}
	return true;
}

std::string getPrivateCacheFolder(const char* name)
{
	std::string root;
	const char* cache = std::getenv("XDG_CACHE_HOME");
	if (cache && cache[0] == '/')
		root = cache;
	else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
		root = std::string(home) + "/.cache";
	if (root.empty() || !name || !name[0])
		return std::string();
	const std::string folder = root + "/" + name;
	if (!makePrivateFolders(folder))
		return std::string();
	struct stat st;
	if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
		return std::string();
	if ((st.st_mode & 0077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
		return std::string();
	return folder;
}
} // namespace orv::io
