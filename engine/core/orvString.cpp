/*
 * Converts text between UTF-8 and UTF-16, and offers ASCII-only case folding and comparison, raw
 * byte widening and narrowing, and single-character replacement. The two hidden helpers encode one
 * code point, and the decoders call them after validating the input. Malformed input becomes
 * U+FFFD.
 */
#include "engine/core/orvString.h"

namespace orv::core
{
namespace
{
constexpr char32_t kReplacement = 0xFFFD;

// Code points from 0x10000 up become a surrogate pair; for U+1F600, 0x1F600 - 0x10000 = 0xF600
// gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
void appendUtf16(stringw& out, char32_t cp)
{
	if (cp < 0x10000)
	{
		out.push_back(static_cast<c16>(cp));
	}
	else
	{
		cp -= 0x10000;
		out.push_back(static_cast<c16>(0xD800 + (cp >> 10)));
		out.push_back(static_cast<c16>(0xDC00 + (cp & 0x3FF)));
	}
}

void appendUtf8(stringc& out, char32_t cp)
{
	if (cp < 0x80)
	{
		out.push_back(static_cast<char>(cp));
	}
	else if (cp < 0x800)
	{
		out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
		out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
	}
	else if (cp < 0x10000)
	{
		out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
		out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
		out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
	}
	else
	{
		out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
		out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
		out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
		out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
	}
}
} // namespace

stringc toLowerAscii(std::string_view s)
{
	stringc r(s);
	makeLowerAscii(r);
	return r;
}

void makeLowerAscii(stringc& s)
{
	for (char& c : s)
		if (c >= 'A' && c <= 'Z')
			c = static_cast<char>(c - 'A' + 'a');
}

bool equalsIgnoreCaseAscii(std::string_view a, std::string_view b)
{
	if (a.size() != b.size())
		return false;
	for (size_t i = 0; i < a.size(); ++i)
	{
		char x = a[i], y = b[i];
		if (x >= 'A' && x <= 'Z')
			x = static_cast<char>(x - 'A' + 'a');
		if (y >= 'A' && y <= 'Z')
			y = static_cast<char>(y - 'A' + 'a');
		if (x != y)
			return false;
	}
	return true;
}

stringw utf8ToUtf16(std::string_view s)
{
	stringw out;
	// UTF-8 input never yields more UTF-16 units than it has bytes: four bytes give two units, and
	// a rejected byte gives one.
	out.reserve(s.size());
	size_t i = 0;
	while (i < s.size())
	{
		const u8 c = static_cast<u8>(s[i]);
		int extra;
		char32_t cp;
		if (c < 0x80)
		{
			out.push_back(c);
			++i;
			continue;
		}
		else if ((c & 0xE0) == 0xC0)
		{
			extra = 1;
			cp = c & 0x1F;
		}
		else if ((c & 0xF0) == 0xE0)
		{
			extra = 2;
			cp = c & 0x0F;
		}
		else if ((c & 0xF8) == 0xF0)
		{
			extra = 3;
			cp = c & 0x07;
		}
		else
		{
			out.push_back(static_cast<c16>(kReplacement));
			++i;
			continue;
		}
		// i + extra is the index of the last continuation byte. A truncated sequence replaces only
		// its lead byte, and decoding resumes at the next byte.
		if (i + extra >= s.size())
		{
			out.push_back(static_cast<c16>(kReplacement));
			++i;
			continue;
		}
		bool ok = true;
		for (int k = 1; k <= extra; ++k)
		{
			const u8 cc = static_cast<u8>(s[i + k]);
			if ((cc & 0xC0) != 0x80)
			{
				ok = false;
				break;
			}
			cp = (cp << 6) | (cc & 0x3F);
		}
		// Rejects overlong forms; C0 80 decodes to 0, which is below minimum[1] = 0x80. Surrogates
		// and values above 0x10FFFF are rejected too. Each failure skips a single byte.
		static const char32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
		if (!ok || cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
		{
			out.push_back(static_cast<c16>(kReplacement));
			++i;
			continue;
		}
		appendUtf16(out, cp);
		i += extra + 1;
	}
	return out;
}

stringc utf16ToUtf8(std::u16string_view s)
{
	stringc out;
	out.reserve(s.size());
	for (size_t i = 0; i < s.size(); ++i)
	{
		char32_t cp = s[i];
		// D83D followed by DE00 combines to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate
		// that is not part of such a pair becomes U+FFFD.
		if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF)
		{
			cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
			++i;
		}
		else if (cp >= 0xD800 && cp <= 0xDFFF)
		{
			cp = kReplacement;
		}
		appendUtf8(out, cp);
	}
	return out;
}

stringc narrowLowByte(std::u16string_view s)
{
	// Units above 0xFF lose their high byte, so U+0141 becomes 0x41.
	stringc out(s.size(), '\0');
	for (size_t i = 0; i < s.size(); ++i)
		out[i] = static_cast<char>(s[i] & 0xFF);
	return out;
}

stringw widenBytes(std::string_view s)
{
	stringw out(s.size(), u'\0');
	// Reading each byte as u8 widens 0xE9 to 0x00E9 rather than sign-extending it.
	for (size_t i = 0; i < s.size(); ++i)
		out[i] = static_cast<u8>(s[i]);
	return out;
}

void replaceAll(stringc& s, char from, char to)
{
	for (char& c : s)
		if (c == from)
			c = to;
}
} // namespace orv::core
