#include "tools/publish/DesktopEntry.h"

#include "engine/core/orvTypes.h"

namespace orv::tools
{
namespace
{
//! Length of the valid UTF-8 sequence of two or more bytes at s[i], or 0.
size_t multiByteLength(const std::string& s, size_t i)
{
	const u8 c = static_cast<u8>(s[i]);
	const size_t n = (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
	if (n == 0 || s.size() - i < n)
		return 0;
	u32 cp = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
	for (size_t k = 1; k < n; ++k)
	{
		const u8 cc = static_cast<u8>(s[i + k]);
		if ((cc & 0xC0) != 0x80)
			return 0;
		cp = (cp << 6) | (cc & 0x3F);
	}
	const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
	return overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? 0 : n;
}

bool isPlainNameCharacter(char c)
{
	return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
	       c == '.';
}
} // namespace

std::string bundleFileName(const std::string& title)
{
	constexpr size_t MaxBytes = 64;
	std::string name;
	for (size_t i = 0; i < title.size();)
	{
		const size_t n = static_cast<u8>(title[i]) < 0x80 ? (isPlainNameCharacter(title[i]) ? 1 : 0)
		                                                  : multiByteLength(title, i);
		if (n == 0)
		{
			if (!name.empty() && name.back() != '-')
				name += '-';
			++i;
			continue;
		}
		if (name.size() + n > MaxBytes)
			break;
		name.append(title, i, n);
		i += n;
	}
	const size_t first = name.find_first_not_of("-.");
	const size_t last = name.find_last_not_of("-.");
	name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
	if (name.empty())
		return "game";
	// The bundle's library folder has this name.
	return name == "lib" ? "lib-game" : name;
}

std::string desktopEntryText(const std::string& title, const std::string& executableName)
{
	// Name is a string value: valid UTF-8, with backslash escapes for the
	// backslash, line breaks, tabs and a leading space.
	std::string name;
	for (size_t i = 0; i < title.size();)
	{
		const char c = title[i];
		if (static_cast<u8>(c) >= 0x80)
		{
			const size_t n = multiByteLength(title, i);
			name += n ? title.substr(i, n) : "\xEF\xBF\xBD"; // U+FFFD for a byte that is not UTF-8
			i += n ? n : 1;
			continue;
		}
		if (c == '\\')
			name += "\\\\";
		else if (c == '\n')
			name += "\\n";
		else if (c == '\t')
			name += "\\t";
		else if (c == '\r')
			name += "\\r";
		else if (c == ' ' && name.empty())
			name += "\\s";
		else if (static_cast<u8>(c) < 0x20 || c == 0x7F)
			name += ' ';
		else
			name += c;
		++i;
	}
	if (name.empty())
		name = "Vantorix game";
	// %k is the entry's own path: the game is started from the folder it
	// shares with the entry, wherever the bundle was unpacked. The command
	// is sh -c 'exec "$(dirname "$0")/NAME"' with the entry's path as $0,
	// quoted and escaped as the Exec key requires.
	return "[Desktop Entry]\n"
	       "Type=Application\n"
	       "Version=1.0\n"
	       "Name=" +
	       name +
	       "\n"
	       "Exec=sh -c \"exec \\\\\"\\\\$(dirname \\\\\"\\\\$0\\\\\")/" +
	       executableName +
	       "\\\\\"\" %k\n"
	       "Terminal=false\n"
	       "Categories=Game;\n";
}
} // namespace orv::tools
