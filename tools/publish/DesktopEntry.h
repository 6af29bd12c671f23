// The names in a bundle and its desktop entry, made from the document's
// title. The title may hold anything (slashes, quotes, control characters,
// text that is not valid UTF-8): file names keep only what is safe in a path
// and on a command line, and the entry's Name keeps the title, escaped as
// desktop entries require.
#pragma once

#include <string>

namespace orv::tools
{
//! A file name for `title`: ASCII letters, digits, '-', '_', '.' and
//! non-ASCII letters (valid UTF-8) are kept, every run of other characters
//! becomes one '-'; '-' and '.' are taken off both ends, the length is cut
//! to 64 bytes; an empty result becomes "game" and "lib" (the bundle's
//! library folder) becomes "lib-game".
std::string bundleFileName(const std::string& title);

//! The text of a desktop entry named `title` that starts `executableName`
//! (a name from bundleFileName) from the folder the entry lies in.
std::string desktopEntryText(const std::string& title, const std::string& executableName);
} // namespace orv::tools
