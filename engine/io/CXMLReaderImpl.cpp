/*
 * Turns a whole read file into a pull parser: COrvXMLFileReadCallBack reads every byte up front,
 * convert detects a byte-order mark and decodes to the reader's character type, and each read()
 * call then moves Pos through that text by one node. parseTag picks the node kind from the
 * characters after '<', and each parser fills what applies of NodeName, NodeData, Attributes and
 * EmptyElement after setNode has cleared them, so the attribute getters answer about the latest
 * node. Reaching the end or an unclosed construct leaves EXN_NONE and returns false. The template
 * is built for 8-bit and 16-bit characters.
 */
#include "engine/io/CXMLReaderImpl.h"

#include <charconv>
#include <cstring>

#include "engine/core/orvString.h"
#include "engine/io/IReadFile.h"

namespace orv::io
{
// --- reading the file -------------------------------------------------------

COrvXMLFileReadCallBack::COrvXMLFileReadCallBack(IReadFile* file) : File(file)
{
	if (File)
		File->grab();
}

COrvXMLFileReadCallBack::~COrvXMLFileReadCallBack()
{
	if (File)
		File->drop();
}

std::vector<u8> COrvXMLFileReadCallBack::readAll()
{
	std::vector<u8> bytes;
	// Reading starts at offset 0 wherever the file stood; a failed seek or an empty file gives no
	// bytes.
	if (!File || !File->seek(0))
		return bytes;
	const s32 size = File->getSize();
	if (size <= 0)
		return bytes;
	bytes.resize(static_cast<size_t>(size));
	const s32 got = File->read(bytes.data(), size);
	// A short read keeps only the bytes actually read.
	bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
	return bytes;
}

// --- decoding ----------------------------------------------------------------

namespace
{
void appendUtf16(std::u16string& out, u32 cp)
{
	// Values past U+10FFFF and lone surrogate values become U+FFFD.
	if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
		cp = 0xFFFD;
	// Example: U+1F600 minus 0x10000 is 0xF600, giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 =
	// 0xDE00.
	if (cp >= 0x10000)
	{
		cp -= 0x10000;
		out += static_cast<c16>(0xD800 + (cp >> 10));
		out += static_cast<c16>(0xDC00 + (cp & 0x3FF));
	}
	else
		out += static_cast<c16>(cp);
}

enum class ESource
{
	Utf8,
	Utf16LE,
	Utf16BE,
	Utf32LE,
	Utf32BE
};

ESource detect(const std::vector<u8>& b, size_t& bomLength)
{
	const size_t n = b.size();
	bomLength = 0;
	// The UTF-32 marks are tested before the UTF-16 ones because FF FE 00 00 also begins with the
	// UTF-16 little-endian mark.
	if (n >= 4 && b[0] == 0x00 && b[1] == 0x00 && b[2] == 0xFE && b[3] == 0xFF)
	{
		bomLength = 4;
		return ESource::Utf32BE;
	}
	if (n >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0x00 && b[3] == 0x00)
	{
		bomLength = 4;
		return ESource::Utf32LE;
	}
	if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF)
	{
		bomLength = 2;
		return ESource::Utf16BE;
	}
	if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE)
	{
		bomLength = 2;
		return ESource::Utf16LE;
	}
	// A UTF-8 mark is only skipped; with no mark at all the bytes are also taken as UTF-8.
	if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
		bomLength = 3;
	return ESource::Utf8;
}

//! The wide source forms decoded to UTF-16; an odd trailing byte is dropped.
std::u16string decodeWide(const std::vector<u8>& b, size_t start, ESource src)
{
	std::u16string out;
	if (src == ESource::Utf16LE || src == ESource::Utf16BE)
	{
		out.reserve((b.size() - start) / 2);
		// Units are copied without checks, so surrogate pairs pass through as they stand.
		for (size_t i = start; i + 1 < b.size(); i += 2)
		{
			const u32 lo = src == ESource::Utf16LE ? b[i] : b[i + 1];
			const u32 hi = src == ESource::Utf16LE ? b[i + 1] : b[i];
			out += static_cast<c16>(lo | (hi << 8));
		}
		return out;
	}
	out.reserve((b.size() - start) / 4);
	for (size_t i = start; i + 3 < b.size(); i += 4)
	{
		u32 cp;
		if (src == ESource::Utf32LE)
			cp = b[i] | (b[i + 1] << 8) | (b[i + 2] << 16) | (static_cast<u32>(b[i + 3]) << 24);
		else
			cp = b[i + 3] | (b[i + 2] << 8) | (b[i + 1] << 16) | (static_cast<u32>(b[i]) << 24);
		appendUtf16(out, cp);
	}
	return out;
}

void convert(const std::vector<u8>& bytes, std::string& out)
{
	size_t bom = 0;
	const ESource src = detect(bytes, bom);
	if (src == ESource::Utf8)
		out.assign(reinterpret_cast<const char*>(bytes.data()) + bom, bytes.size() - bom);
	else
		out = core::utf16ToUtf8(decodeWide(bytes, bom, src));
}

void convert(const std::vector<u8>& bytes, std::u16string& out)
{
	size_t bom = 0;
	const ESource src = detect(bytes, bom);
	if (src == ESource::Utf8)
		out = core::utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(bytes.data()) + bom, bytes.size() - bom));
	else
		out = decodeWide(bytes, bom, src);
}

template <class char_type>
bool isSpace(char_type c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

template <class char_type>
size_t length(const char_type* s)
{
	size_t n = 0;
	while (s[n])
		++n;
	return n;
}

//! ASCII copy of a number's text for parsing; other characters end it.
template <class char_type>
std::string numberText(const char_type* s)
{
	std::string out;
	if (!s)
		return out;
	while (isSpace(*s))
		++s;
	// from_chars rejects a leading '+', so one is dropped here; the text then stops at the first
	// space or non-ASCII character, so " +12 px" gives "12".
	if (*s == '+')
		++s;
	for (; *s && static_cast<u32>(*s) < 0x80 && !isSpace(*s); ++s)
		out += static_cast<char>(*s);
	return out;
}

template <class char_type>
int toInt(const char_type* s)
{
	const std::string t = numberText(s);
	int v = 0;
	// When nothing parses or the value is out of range, v stays 0; text after the number is
	// ignored, so "3x" gives 3.
	std::from_chars(t.data(), t.data() + t.size(), v);
	return v;
}

template <class char_type>
float toFloat(const char_type* s)
{
	const std::string t = numberText(s);
	float v = 0.f;
	// Floats follow the same rules, so "1.5e2" gives 150 and "abc" gives 0.
	std::from_chars(t.data(), t.data() + t.size(), v);
	return v;
}
} // namespace

// --- parsing -------------------------------------------------------------------

template <class char_type>
const char_type CXMLReaderImpl<char_type>::EmptyText[1] = {0};

template <class char_type>
CXMLReaderImpl<char_type>::CXMLReaderImpl(const std::vector<u8>& bytes)
{
	// The text is decoded once here, and every later read works on Text alone.
	convert(bytes, Text);
}

template <class char_type>
void CXMLReaderImpl<char_type>::setNode(EXML_NODE type)
{
	// Clearing every field keeps a name, data or attribute of the previous node from surviving
	// into the next one.
	NodeType = type;
	NodeName.clear();
	NodeData.clear();
	EmptyElement = false;
	Attributes.clear();
}

template <class char_type>
bool CXMLReaderImpl<char_type>::startsWith(const char* literal) const
{
	const size_t n = strlen(literal);
	// Every parser leaves Pos within 0..Text.size(), so this subtraction does not wrap.
	if (Text.size() - Pos < n)
		return false;
	for (size_t i = 0; i < n; ++i)
		if (Text[Pos + i] != static_cast<char_type>(literal[i]))
			return false;
	return true;
}

template <class char_type>
size_t CXMLReaderImpl<char_type>::find(const char_type* terminator, size_t from) const
{
	return Text.find(terminator, from);
}

template <class char_type>
bool CXMLReaderImpl<char_type>::read()
{
	// Each pass either returns a node or skips a white-space-only run up to the next '<', so the
	// loop always advances.
	while (Pos < Text.size())
	{
		if (Text[Pos] != '<')
		{
			// Text nodes made only of white space between tags are skipped.
			if (parseText())
				return true;
			continue;
		}
		return parseTag();
	}
	setNode(EXN_NONE);
	return false;
}

template <class char_type>
bool CXMLReaderImpl<char_type>::parseText()
{
	const size_t start = Pos;
	size_t end = Text.find(static_cast<char_type>('<'), Pos);
	if (end == string_type::npos)
		end = Text.size();
	Pos = end;
	bool onlySpace = true;
	for (size_t i = start; i < end && onlySpace; ++i)
		onlySpace = isSpace(Text[i]);
	// Example: a newline and indentation between two tags is skipped, while " a " becomes a text
	// node with its spaces kept.
	if (onlySpace)
		return false;
	setNode(EXN_TEXT);
	NodeData = replaceEntities(start, end);
	return true;
}

template <class char_type>
bool CXMLReaderImpl<char_type>::parseTag()
{
	static const char_type commentEnd[] = {'-', '-', '>', 0};
	static const char_type cdataEnd[] = {']', ']', '>', 0};
	static const char_type piEnd[] = {'?', '>', 0};

	// Order matters: "</", "<!--" and "<![CDATA[" must be tested before the bare "<!", which would
	// also match them.
	if (startsWith("</"))
		return parseElementEnd();
	if (startsWith("<!--"))
		return parseDelimited(EXN_COMMENT, 4, commentEnd);
	if (startsWith("<![CDATA["))
		return parseDelimited(EXN_CDATA, 9, cdataEnd);
	// Processing instructions, the "<?xml" declaration included, come back as EXN_UNKNOWN with
	// their inner text.
	if (startsWith("<?"))
		return parseDelimited(EXN_UNKNOWN, 2, piEnd);
	if (startsWith("<!"))
		return parseDeclaration();
	return parseElement();
}

template <class char_type>
bool CXMLReaderImpl<char_type>::parseDelimited(EXML_NODE type, size_t skip, const char_type* terminator)
{
	const size_t start = Pos + skip;
	// The data lies between opener and terminator, so "<!-- hi -->" gives " hi ".
	const size_t end = find(terminator, start);
	if (end == string_type::npos)
	{
		// Unterminated: the text ends here.
		Pos = Text.size();
		setNode(EXN_NONE);
		return false;
	}
	setNode(type);
	NodeData = Text.substr(start, end - start);
	Pos = end + length(terminator);
	return true;
}

template <class char_type>
bool CXMLReaderImpl<char_type>::parseDeclaration()
{
	// <!DOCTYPE ...> and the like; nested <...> (an internal subset) are skipped too.
	const size_t start = Pos + 2;
	int depth = 1;
	size_t i = start;
	// Brackets are counted without regard to quotes: in "<!DOCTYPE a [<!ENTITY b 'c'>]>" depth
	// goes 1, 2, 1 and reaches 0 at the last '>'.
	for (; i < Text.size() && depth > 0; ++i)
	{
		if (Text[i] == '<')
			++depth;
		else if (Text[i] == '>')
			--depth;
	}
	if (depth > 0)
	{
		Pos = Text.size();
		setNode(EXN_NONE);
		return false;
	}
	setNode(EXN_UNKNOWN);
	// i stands one past the closing '>', so the data leaves it out: "<!DOCTYPE x>" gives "DOCTYPE
	// x".
	NodeData = Text.substr(start, i - 1 - start);
	Pos = i;
	return true;
}

template <class char_type>
bool CXMLReaderImpl<char_type>::parseElementEnd()
{
	const size_t start = Pos + 2;
	const size_t end = Text.find(static_cast<char_type>('>'), start);
	if (end == string_type::npos)
	{
		Pos = Text.size();
		setNode(EXN_NONE);
		return false;
	}
	setNode(EXN_ELEMENT_END);
	size_t nameEnd = start;
	// Only the name before any white space is kept; the rest up to '>' is skipped.
	while (nameEnd < end && !isSpace(Text[nameEnd]))
		++nameEnd;
	NodeName = Text.substr(start, nameEnd - start);
	Pos = end + 1;
	return true;
}

template <class char_type>
bool CXMLReaderImpl<char_type>::parseElement()
{
	setNode(EXN_ELEMENT);
	size_t i = Pos + 1;
	const size_t n = Text.size();
	const size_t nameStart = i;
	// The name ends at white space, '>' or '/', so "<br/>" gives the name "br".
	while (i < n && !isSpace(Text[i]) && Text[i] != '>' && Text[i] != '/')
		++i;
	NodeName = Text.substr(nameStart, i - nameStart);

	while (i < n)
	{
		while (i < n && isSpace(Text[i]))
			++i;
		if (i >= n)
			break;
		if (Text[i] == '>')
		{
			Pos = i + 1;
			return true;
		}
		// A '/' not followed by '>' is stepped over and the scan goes on.
		if (Text[i] == '/')
		{
			++i;
			if (i < n && Text[i] == '>')
			{
				EmptyElement = true;
				Pos = i + 1;
				return true;
			}
			continue;
		}

		// name = "value" (or 'value')
		const size_t attrStart = i;
		while (i < n && !isSpace(Text[i]) && Text[i] != '=' && Text[i] != '>' && Text[i] != '/')
			++i;
		SAttribute attr;
		attr.Name = Text.substr(attrStart, i - attrStart);
		while (i < n && isSpace(Text[i]))
			++i;
		// Without '=' or without a quote after it, the attribute keeps an empty value.
		if (i < n && Text[i] == '=')
		{
			++i;
			while (i < n && isSpace(Text[i]))
				++i;
			if (i < n && (Text[i] == '"' || Text[i] == '\''))
			{
				const char_type quote = Text[i];
				const size_t valueStart = ++i;
				const size_t valueEnd = Text.find(quote, valueStart);
				// A value whose quote never closes ends the scan, so the whole tag counts as
				// unclosed.
				if (valueEnd == string_type::npos)
					break;
				attr.Value = replaceEntities(valueStart, valueEnd);
				i = valueEnd + 1;
			}
		}
		// Nameless attributes are dropped, and a leftover character after '=' is stepped over so
		// the next pass starts past it.
		if (!attr.Name.empty())
			Attributes.push_back(std::move(attr));
		else if (i < n && Text[i] != '>' && Text[i] != '/')
			++i; // a stray character: step over it
	}
	// The tag never closed: the text ends here.
	Pos = n;
	setNode(EXN_NONE);
	return false;
}

template <class char_type>
typename CXMLReaderImpl<char_type>::string_type CXMLReaderImpl<char_type>::replaceEntities(size_t begin, size_t end) const
{
	string_type out;
	out.reserve(end - begin);
	size_t i = begin;
	while (i < end)
	{
		const char_type c = Text[i];
		if (c != '&')
		{
			out += c;
			++i;
			continue;
		}
		size_t semi = i + 1;
		// The ';' must come at most 11 characters after the '&'; a '&' without one that near is
		// copied as a plain character.
		while (semi < end && semi - i <= 10 && Text[semi] != ';')
			++semi;
		if (semi >= end || Text[semi] != ';')
		{
			out += c;
			++i;
			continue;
		}
		string_type name = Text.substr(i + 1, semi - i - 1);
		auto is = [&](const char* lit) {
			if (name.size() != strlen(lit))
				return false;
			for (size_t k = 0; k < name.size(); ++k)
				if (name[k] != static_cast<char_type>(lit[k]))
					return false;
			return true;
		};
		// Only the five predefined entities are replaced; numeric references such as "&#65;" are
		// kept as written.
		if (is("amp"))
			out += '&';
		else if (is("lt"))
			out += '<';
		else if (is("gt"))
			out += '>';
		else if (is("quot"))
			out += '"';
		else if (is("apos"))
			out += '\'';
		else
		{
			// Unknown entity: kept as written.
			out.append(Text, i, semi + 1 - i);
		}
		i = semi + 1;
	}
	return out;
}

template <class char_type>
const typename CXMLReaderImpl<char_type>::SAttribute* CXMLReaderImpl<char_type>::findAttribute(const char_type* name) const
{
	if (!name)
		return nullptr;
	// When a tag repeats a name, the first attribute with that name is the one found.
	for (const SAttribute& a : Attributes)
		if (a.Name == name)
			return &a;
	return nullptr;
}

template <class char_type>
const char_type* CXMLReaderImpl<char_type>::getAttributeName(int idx) const
{
	// An index out of range gives null instead of reaching into Attributes.
	if (idx < 0 || idx >= getAttributeCount())
		return nullptr;
	return Attributes[static_cast<size_t>(idx)].Name.c_str();
}

template <class char_type>
const char_type* CXMLReaderImpl<char_type>::getAttributeValue(int idx) const
{
	if (idx < 0 || idx >= getAttributeCount())
		return nullptr;
	return Attributes[static_cast<size_t>(idx)].Value.c_str();
}

template <class char_type>
const char_type* CXMLReaderImpl<char_type>::getAttributeValue(const char_type* name) const
{
	const SAttribute* a = findAttribute(name);
	return a ? a->Value.c_str() : nullptr;
}

template <class char_type>
const char_type* CXMLReaderImpl<char_type>::getAttributeValueSafe(const char_type* name) const
{
	const SAttribute* a = findAttribute(name);
	// A missing attribute gives the shared empty string rather than null.
	return a ? a->Value.c_str() : EmptyText;
}

template <class char_type>
int CXMLReaderImpl<char_type>::getAttributeValueAsInt(const char_type* name) const
{
	// A missing attribute reaches numberText as null and yields 0.
	return toInt(getAttributeValue(name));
}

template <class char_type>
float CXMLReaderImpl<char_type>::getAttributeValueAsFloat(const char_type* name) const
{
	return toFloat(getAttributeValue(name));
}

template <class char_type>
int CXMLReaderImpl<char_type>::getAttributeValueAsInt(int idx) const
{
	return toInt(getAttributeValue(idx));
}

template <class char_type>
float CXMLReaderImpl<char_type>::getAttributeValueAsFloat(int idx) const
{
	return toFloat(getAttributeValue(idx));
}

// Explicit instantiation makes the template bodies in this file usable from other files for both
// character types.
template class CXMLReaderImpl<c8>;
template class CXMLReaderImpl<c16>;

// --- factories -------------------------------------------------------------------

IOrvXMLReader* createXMLReader(IReadFile* file)
{
	if (!file)
		return nullptr;
	// The callback holds a reference to the file only while reading; it drops it when callBack
	// leaves scope, so the reader keeps no reference to the file.
	COrvXMLFileReadCallBack callBack(file);
	return new CXMLReaderImpl<c16>(callBack.readAll());
}

IOrvXMLReaderUTF8* createXMLReaderUTF8(IReadFile* file)
{
	if (!file)
		return nullptr;
	COrvXMLFileReadCallBack callBack(file);
	return new CXMLReaderImpl<c8>(callBack.readAll());
}
} // namespace orv::io
