/*
 * Maps registry-style key paths onto folders below a root and keeps each folder's values in one
 * text file. A read parses the whole file under a shared folder lock and picks out the named
 * value. A write takes an exclusive lock, merges the new value into the parsed list, and replaces
 * the file through an fsynced temporary file and a rename. Value names match without regard to
 * ASCII case. A store made with an empty root maps no key to a folder, so every read and write
 * fails.
 */
#include "engine/io/CFileSettingsStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/ILogger.h"
#include "engine/io/orvUserFolders.h"

namespace orv::io
{
namespace
{
const char* const ValuesFile = "values.reg";

// Appends the whole file to out; returns false only when the file cannot be opened.
bool readFile(const std::string& path, std::string& out)
{
	std::FILE* f = std::fopen(path.c_str(), "rb");
	if (!f)
		return false;
	char buffer[8192];
	size_t n;
	while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
		out.append(buffer, n);
	std::fclose(f);
	return true;
}

//! An advisory lock on a folder, held for the object's lifetime.
class CFolderLock
{
public:
	// flock without LOCK_NB waits until the lock is granted; when opening or locking fails the
	// object holds nothing and locked() is false.
	CFolderLock(const std::string& folder, int operation)
	{
		Fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
		if (Fd >= 0 && ::flock(Fd, operation) != 0)
		{
			::close(Fd);
			Fd = -1;
		}
	}
	~CFolderLock()
	{
		if (Fd >= 0)
			::close(Fd); // closing releases the lock
	}
	bool locked() const { return Fd >= 0; }

private:
	int Fd = -1;
};

void appendQuoted(std::string& out, const std::string& s)
{
	static const char hex[] = "0123456789abcdef";
	out += '"';
	for (const char c : s)
	{
		const u8 b = static_cast<u8>(c);
		if (c == '\\' || c == '"')
		{
			out += '\\';
			out += c;
		}
		else if (b < 0x20 || b == 0x7F)
		{
			// Control bytes become lowercase \xNN, so a newline is written as \x0a and cannot
			// split the line; bytes of 0x80 and up pass through unchanged.
			out += "\\x";
			out += hex[b >> 4];
			out += hex[b & 15];
		}
		else
		{
			out += c;
		}
	}
	out += '"';
}

int hexDigit(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	// -1 marks a character that is not a hex digit.
	return -1;
}

//! Reads a quoted text starting at line[pos] (the opening quote); on success
//! pos stands after the closing quote.
bool parseQuoted(const std::string& line, size_t& pos, std::string& out)
{
	if (pos >= line.size() || line[pos] != '"')
		return false;
	++pos;
	while (pos < line.size())
	{
		const char c = line[pos++];
		if (c == '"')
			return true;
		if (c != '\\')
		{
			out += c;
			continue;
		}
		if (pos >= line.size())
			return false;
		const char e = line[pos++];
		if (e == '\\' || e == '"')
		{
			out += e;
		}
		else if (e == 'x' && pos + 1 < line.size() && hexDigit(line[pos]) >= 0 && hexDigit(line[pos + 1]) >= 0)
		{
			// Exactly two hex digits must follow \x, so "\x41" yields 'A'; any other escape, or a
			// missing closing quote, fails the whole text.
			out += static_cast<char>(hexDigit(line[pos]) * 16 + hexDigit(line[pos + 1]));
			pos += 2;
		}
		else
		{
			return false;
		}
	}
	return false;
}
} // namespace

CFileSettingsStore::CFileSettingsStore(const std::string& rootFolder) : Root(rootFolder)
{
	setDebugName("CFileSettingsStore");
	// Trailing slashes are removed unless the root is a single slash: "/home/u/.config/" becomes
	// "/home/u/.config", and "/" stays.
	while (Root.size() > 1 && Root.back() == '/')
		Root.pop_back();
}

std::string CFileSettingsStore::folderOf(const c8* keyPath) const
{
	if (!keyPath || Root.empty())
		return std::string();
	std::vector<std::string> parts;
	std::string part;
	for (const c8* p = keyPath;; ++p)
	{
		// Splitting on backslash keeps empty parts, so a doubled or trailing backslash gives an
		// empty component that is refused below.
		if (*p == '\\' || *p == '\0')
		{
			parts.push_back(part);
			part.clear();
			if (*p == '\0')
				break;
		}
		else
		{
			part += *p;
		}
	}
	// The user's own root stands for "Software".
	if (!parts.empty() && core::equalsIgnoreCaseAscii(parts[0], "Software"))
		parts.erase(parts.begin());
	// A path that is only "Software" names the root itself and is refused; "Software\\A\\B" and
	// "A\\B" both map to Root + "/A/B".
	if (parts.empty())
		return std::string();
	std::string folder = Root;
	for (const std::string& p : parts)
	{
		// Refusing these stops a component from naming the parent, the same folder, or several
		// levels at once.
		if (p.empty() || p == "." || p == ".." || p.find('/') != std::string::npos)
			return std::string();
		folder += '/';
		folder += p;
	}
	return folder;
}

std::vector<CFileSettingsStore::SValue> CFileSettingsStore::parseValues(const std::string& content)
{
	std::vector<SValue> values;
	size_t start = 0;
	while (start < content.size())
	{
		size_t end = content.find('\n', start);
		if (end == std::string::npos)
			end = content.size();
		std::string line = content.substr(start, end - start);
		start = end + 1;
		if (!line.empty() && line.back() == '\r')
			line.pop_back();
		// Lines that do not open with a quote, such as blank lines, are skipped.
		if (line.empty() || line[0] != '"')
			continue;

		SValue v;
		size_t pos = 0;
		if (!parseQuoted(line, pos, v.Name) || pos >= line.size() || line[pos] != '=')
			continue;
		++pos;
		if (line.compare(pos, 6, "dword:") == 0)
		{
			// A dword needs exactly eight hex digits and nothing after them: "dword:0000000a"
			// reads as 10, while "dword:a" is skipped.
			const std::string digits = line.substr(pos + 6);
			if (digits.size() != 8)
				continue;
			u32 value = 0;
			bool ok = true;
			for (char c : digits)
			{
				const int d = hexDigit(c);
				ok = ok && d >= 0;
				// A bad digit adds 0 and clears ok, so the line is dropped after the loop.
				value = value * 16 + static_cast<u32>(d < 0 ? 0 : d);
			}
			if (!ok)
				continue;
			v.IsDword = true;
			v.Dword = value;
		}
		else if (!parseQuoted(line, pos, v.Text) || pos != line.size())
		{
			// A text value must end at its closing quote; anything after that drops the line.
			continue;
		}
		// A later line of the same name wins, as a rewrite would leave it.
		bool replaced = false;
		// Names are kept unique as they are inserted, so at most one old entry matches.
		for (SValue& old : values)
			if (core::equalsIgnoreCaseAscii(old.Name, v.Name))
			{
				old = v;
				replaced = true;
			}
		if (!replaced)
			values.push_back(v);
	}
	return values;
}

std::string CFileSettingsStore::formatValues(const std::vector<SValue>& values)
{
	std::string out;
	for (const SValue& v : values)
	{
		appendQuoted(out, v.Name);
		out += '=';
		if (v.IsDword)
		{
			char digits[16];
			// Eight lowercase hex digits, the form parseValues requires: 10 gives dword:0000000a.
			std::snprintf(digits, sizeof(digits), "dword:%08x", v.Dword);
			out += digits;
		}
		else
		{
			appendQuoted(out, v.Text);
		}
		out += '\n';
	}
	return out;
}

bool CFileSettingsStore::find(const c8* keyPath, const c8* valueName, SValue& out) const
{
	const std::string folder = folderOf(keyPath);
	if (folder.empty() || !valueName)
		return false;
	std::string content;
	{
		// The shared lock lasts only while the file is read; parsing happens after it is released.
		CFolderLock lock(folder, LOCK_SH);
		// A missing file counts as the value not being found.
		if (!lock.locked() || !readFile(folder + "/" + ValuesFile, content))
			return false;
	}
	for (const SValue& v : parseValues(content))
		if (core::equalsIgnoreCaseAscii(v.Name, valueName))
		{
			out = v;
			return true;
		}
	return false;
}

bool CFileSettingsStore::readDword(const c8* keyPath, const c8* valueName, u32& out)
{
	SValue v;
	if (!find(keyPath, valueName, v) || !v.IsDword)
		return false;
	out = v.Dword;
	return true;
}

bool CFileSettingsStore::readValue(const c8* keyPath, const c8* valueName, void* buffer, u32 bufferSize, u32& length)
{
	SValue v;
	if (!buffer || !find(keyPath, valueName, v))
		return false;
	if (v.IsDword)
	{
		if (bufferSize < 4)
			return false;
		u8* b = static_cast<u8*>(buffer);
		// The dword is stored as four little-endian bytes: 10 gives 0a 00 00 00.
		for (int i = 0; i < 4; ++i)
			b[i] = static_cast<u8>(v.Dword >> (8 * i));
		length = 4;
		return true;
	}
	// Text is copied without a terminator; when it does not fit, nothing is copied and length
	// keeps its old value.
	if (v.Text.size() > bufferSize)
		return false;
	std::memcpy(buffer, v.Text.data(), v.Text.size());
	length = static_cast<u32>(v.Text.size());
	return true;
}

bool CFileSettingsStore::writeDword(const c8* keyPath, const c8* valueName, u32 value)
{
	SValue v;
	// A null name becomes an empty string first, since std::string cannot be built from null; the
	// && below then returns false without writing.
	v.Name = valueName ? valueName : "";
	v.IsDword = true;
	v.Dword = value;
	return valueName && write(keyPath, v);
}

bool CFileSettingsStore::writeString(const c8* keyPath, const c8* valueName, const core::stringc& text)
{
	SValue v;
	v.Name = valueName ? valueName : "";
	v.Text = text;
	return valueName && write(keyPath, v);
}

bool CFileSettingsStore::write(const c8* keyPath, const SValue& value)
{
	const std::string folder = folderOf(keyPath);
	// makePrivateFolders must succeed before the folder can be locked.
	if (folder.empty() || !makePrivateFolders(folder))
		return false;
	// The exclusive lock covers the read, the merge and the rename, so another writer cannot read
	// the old file between them.
	CFolderLock lock(folder, LOCK_EX);
	if (!lock.locked())
		return false;

	const std::string path = folder + "/" + ValuesFile;
	std::string content;
	// A missing or unreadable file gives an empty list, so the first write creates the file.
	readFile(path, content);
	std::vector<SValue> values = parseValues(content);
	bool replaced = false;
	for (SValue& v : values)
		if (core::equalsIgnoreCaseAscii(v.Name, value.Name))
		{
			// The first spelling of a name stays, as the registry keeps it.
			const std::string name = v.Name;
			v = value;
			v.Name = name;
			replaced = true;
		}
	if (!replaced)
		values.push_back(value);
	const std::string text = formatValues(values);

	// The process id keeps the temporary files of different processes apart.
	const std::string temp = path + ".tmp." + std::to_string(::getpid());
	const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
	if (fd < 0)
		return false;
	size_t done = 0;
	while (done < text.size())
	{
		const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
		// A write interrupted by a signal is retried; a zero or failed write ends the loop early,
		// which then fails the size check below.
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			break;
		done += static_cast<size_t>(n);
	}
	// fsync before rename makes the new content durable before the name points at it; rename then
	// replaces the whole file in one step.
	const bool written = done == text.size() && ::fsync(fd) == 0;
	::close(fd);
	if (!written || std::rename(temp.c_str(), path.c_str()) != 0)
	{
		std::remove(temp.c_str());
		os::Printer::log("Could not save settings", path.c_str(), ELL_WARNING);
		return false;
	}
	return true;
}

ISettingsStore* createUserSettingsStore()
{
	std::string root;
	// Only absolute paths are accepted; when neither XDG_CONFIG_HOME nor HOME is absolute, the
	// root stays empty and the store refuses every key.
	const char* config = std::getenv("XDG_CONFIG_HOME");
	if (config && config[0] == '/')
		root = config;
	else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
		root = std::string(home) + "/.config";
	return new CFileSettingsStore(root);
}
} // namespace orv::io
