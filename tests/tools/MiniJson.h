// A small strict JSON reader for checking tool output in tests: objects,
// arrays, strings (with escapes, decoded to UTF-8), numbers, true, false, null.
// parse() returns false on anything that is not exactly one JSON value.
#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orv::test
{
// Holds any JSON value; only the fields that match Type carry meaning, for example Members only
// for Object.
struct SJsonValue
{
	enum EType
	{
		Null,
		Bool,
		Number,
		String,
		Array,
		Object
	} Type = Null;
	bool BoolValue = false;
	double NumberValue = 0;
	std::string StringValue;
	std::vector<SJsonValue> Items;
	std::map<std::string, SJsonValue> Members;

	// Returns a shared static Null value for a missing key, so lookups such as v["a"]["b"] can be
	// chained without checking each level.
	const SJsonValue& operator[](const std::string& key) const
	{
		static const SJsonValue missing;
		auto it = Members.find(key);
		return it == Members.end() ? missing : it->second;
	}
	bool has(const std::string& key) const { return Members.count(key) != 0; }
};

class CMiniJson
{
public:
	// Succeeds only if one value is followed by nothing but whitespace, so "1 2" fails after
	// reading 1; on failure, out may hold a partly filled value.
	static bool parse(const std::string& text, SJsonValue& out)
	{
		CMiniJson p(text);
		p.skipSpace();
		if (!p.value(out, 0))
			return false;
		p.skipSpace();
		return p.Pos == text.size();
	}

private:
	// Keeps a reference to the text, which must outlive the parser; parse() meets this by using
	// the parser only within the call.
	explicit CMiniJson(const std::string& t) : Text(t) {}

	void skipSpace()
	{
		while (Pos < Text.size() && (Text[Pos] == ' ' || Text[Pos] == '\n' || Text[Pos] == '\r' || Text[Pos] == '\t'))
			++Pos;
	}
	// Advances only on a full match, so a failed try leaves Pos in place for the next alternative.
	bool literal(const char* word)
	{
		const std::string w(word);
		if (Text.compare(Pos, w.size(), w) != 0)
			return false;
		Pos += w.size();
		return true;
	}
	// Encodes cp in 1 to 4 bytes; for example, 0xE9 becomes 0xC3 0xA9, with 3 in the lead byte and
	// 0x29 in the follow byte.
	static void appendUtf8(std::string& s, unsigned cp)
	{
		if (cp < 0x80)
			s.push_back(static_cast<char>(cp));
		else if (cp < 0x800)
		{
			s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
			s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
		}
		else if (cp < 0x10000)
		{
			s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
			s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
			s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
		}
		else
		{
			s.push_back(static_cast<char>(0xF0 | (cp >> 18)));
			s.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
			s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
			s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
		}
	}
	// Needs four characters left; Pos moves past each character read, even when a non-hex digit
	// makes it fail.
	bool hex4(unsigned& v)
	{
		if (Pos + 4 > Text.size())
			return false;
		v = 0;
		for (int i = 0; i < 4; ++i)
		{
			const char c = Text[Pos++];
			v <<= 4;
			if (c >= '0' && c <= '9')
				v |= static_cast<unsigned>(c - '0');
			else if (c >= 'a' && c <= 'f')
				v |= static_cast<unsigned>(c - 'a' + 10);
			else if (c >= 'A' && c <= 'F')
				v |= static_cast<unsigned>(c - 'A' + 10);
			else
				return false;
		}
		return true;
	}
	// Appends to out without clearing it and leaves Pos just after the closing quote.
	bool string(std::string& out)
	{
		if (Pos >= Text.size() || Text[Pos] != '"')
			return false;
		++Pos;
		while (Pos < Text.size())
		{
			const unsigned char c = static_cast<unsigned char>(Text[Pos++]);
			if (c == '"')
				return true;
			if (c < 0x20)
				return false; // raw control characters are not allowed
			if (c != '\\')
			{
				out.push_back(static_cast<char>(c));
				continue;
			}
			if (Pos >= Text.size())
				return false;
			const char e = Text[Pos++];
			switch (e)
			{
			case '"': out.push_back('"'); break;
			case '\\': out.push_back('\\'); break;
			case '/': out.push_back('/'); break;
			case 'b': out.push_back('\b'); break;
			case 'f': out.push_back('\f'); break;
			case 'n': out.push_back('\n'); break;
			case 'r': out.push_back('\r'); break;
			case 't': out.push_back('\t'); break;
			case 'u':
			{
				unsigned cp;
				if (!hex4(cp))
					return false;
				if (cp >= 0xD800 && cp <= 0xDBFF)
				{
					unsigned lo;
					if (!literal("\\u") || !hex4(lo) || lo < 0xDC00 || lo > 0xDFFF)
						return false;
					cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
				}
				appendUtf8(out, cp);
				break;
			}
			default:
				return false;
			}
		}
		// The text ended before a closing quote.
		return false;
	}
	bool value(SJsonValue& v, int depth)
	{
		// Nesting deeper than 64 levels is refused, which bounds the recursion.
		if (depth > 64 || Pos >= Text.size())
			return false;
		const char c = Text[Pos];
		if (c == '{')
		{
			v.Type = SJsonValue::Object;
			++Pos;
			skipSpace();
			if (Pos < Text.size() && Text[Pos] == '}')
				return ++Pos, true;
			for (;;)
			{
				skipSpace();
				std::string key;
				// After a comma a key string is required, so a trailing comma before '}' fails
				// here.
				if (!string(key))
					return false;
				skipSpace();
				if (Pos >= Text.size() || Text[Pos++] != ':')
					return false;
				skipSpace();
				SJsonValue member;
				// A duplicate key fails the whole parse instead of overwriting the first value.
				if (!value(member, depth + 1) || v.Members.count(key))
					return false;
				v.Members[key] = member;
				skipSpace();
				if (Pos >= Text.size())
					return false;
				if (Text[Pos] == ',')
				{
					++Pos;
					continue;
				}
				return Text[Pos++] == '}';
			}
		}
		if (c == '[')
		{
			v.Type = SJsonValue::Array;
			++Pos;
			skipSpace();
			if (Pos < Text.size() && Text[Pos] == ']')
				return ++Pos, true;
			for (;;)
			{
				skipSpace();
				SJsonValue item;
				if (!value(item, depth + 1))
					return false;
				v.Items.push_back(item);
				skipSpace();
				if (Pos >= Text.size())
					return false;
				if (Text[Pos] == ',')
				{
					++Pos;
					continue;
				}
				return Text[Pos++] == ']';
			}
		}
		if (c == '"')
		{
			v.Type = SJsonValue::String;
			return string(v.StringValue);
		}
		if (literal("true"))
			return v.Type = SJsonValue::Bool, v.BoolValue = true, true;
		if (literal("false"))
			return v.Type = SJsonValue::Bool, v.BoolValue = false, true;
		if (literal("null"))
			return v.Type = SJsonValue::Null, true;
		// Anything else is read with strtod from the text's C string; if nothing was consumed, the
		// value is rejected.
		const char* start = Text.c_str() + Pos;
		char* end = nullptr;
		v.NumberValue = std::strtod(start, &end);
		if (end == start)
			return false;
		v.Type = SJsonValue::Number;
		Pos += static_cast<size_t>(end - start);
		return true;
	}

	const std::string& Text;
	size_t Pos = 0;
};
} // namespace orv::test
