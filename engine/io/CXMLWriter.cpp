/*
 * Writes XML as UTF-16 little-endian text to a write file it holds a reference to. Every public
 * writer builds on private helpers, and writeRaw is the only place bytes reach the file. Tabs
 * counts the open non-empty elements: closeElement raises it and writeClosingTag lowers it.
 * TextWrittenLast is set only by writeText, so that a closing tag written right after text stays
 * on the text's line. With a null file, no public method writes anything.
 */
#include "engine/io/CXMLWriter.h"

#include <vector>

#include "engine/io/IWriteFile.h"

namespace orv::io
{
CXMLWriter::CXMLWriter(IWriteFile* file) : File(file)
{
	if (File)
		File->grab();
}

CXMLWriter::~CXMLWriter()
{
	if (File)
		File->drop();
}

void CXMLWriter::writeRaw(std::u16string_view text)
{
	if (!File || text.empty())
		return;
	// Little-endian bytes whatever the host order is.
	std::vector<u8> bytes(text.size() * 2);
	for (size_t i = 0; i < text.size(); ++i)
	{
		// Low byte first, e.g. the unit 0x20AC becomes AC 20.
		bytes[2 * i] = static_cast<u8>(text[i] & 0xFF);
		bytes[2 * i + 1] = static_cast<u8>(text[i] >> 8);
	}
	File->write(bytes.data(), static_cast<s32>(bytes.size()));
}

void CXMLWriter::writeEscaped(const c16* text)
{
	if (!text)
		return;
	std::u16string out;
	for (const c16* p = text; *p; ++p)
	{
		switch (*p)
		{
		case u'&': out += u"&amp;"; break;
		case u'<': out += u"&lt;"; break;
		case u'>': out += u"&gt;"; break;
		case u'"': out += u"&quot;"; break;
		// The apostrophe stays as it is because attribute values are always enclosed in double
		// quotes.
		default: out += *p; break;
		}
	}
	writeRaw(out);
}

void CXMLWriter::writeIndent()
{
	// Tabs never goes below zero, because writeClosingTag decrements only while it is positive.
	if (Tabs > 0)
		writeRaw(std::u16string(static_cast<size_t>(Tabs), u'\t'));
}

void CXMLWriter::writeXMLHeader()
{
	// U+FEFF is the byte-order mark, which writeRaw writes as FF FE, so it is meaningful only as
	// the first thing in the file.
	writeRaw(u"\xFEFF<?xml version=\"1.0\"?>");
	writeLineBreak();
}

void CXMLWriter::writeAttribute(const c16* name, const c16* value)
{
	if (!name || !value)
		return;
	writeRaw(u" ");
	// The name is written unescaped; only the value passes through writeEscaped.
	writeRaw(name);
	writeRaw(u"=\"");
	writeEscaped(value);
	writeRaw(u"\"");
}

void CXMLWriter::openElement(const c16* name)
{
	writeIndent();
	writeRaw(u"<");
	// The tag is left open so that attributes can follow; closeElement must come next.
	writeRaw(name);
}

void CXMLWriter::closeElement(bool empty)
{
	if (empty)
		writeRaw(u" />");
	else
	{
		writeRaw(u">");
		// Only a non-empty element opens a nesting level, which writeClosingTag later undoes.
		++Tabs;
	}
	TextWrittenLast = false;
}

void CXMLWriter::writeElement(const c16* name, bool empty,
	const c16* attr1Name, const c16* attr1Value,
	const c16* attr2Name, const c16* attr2Value,
	const c16* attr3Name, const c16* attr3Value,
	const c16* attr4Name, const c16* attr4Value,
	const c16* attr5Name, const c16* attr5Value)
{
	if (!File || !name)
		return;
	openElement(name);
	writeAttribute(attr1Name, attr1Value);
	writeAttribute(attr2Name, attr2Value);
	writeAttribute(attr3Name, attr3Value);
	writeAttribute(attr4Name, attr4Value);
	writeAttribute(attr5Name, attr5Value);
	closeElement(empty);
}

void CXMLWriter::writeElement(const c16* name, bool empty,
	const core::array<core::stringw>& names, const core::array<core::stringw>& values)
{
	if (!File || !name)
		return;
	openElement(name);
	// Unpaired entries are dropped, e.g. 3 names with 2 values write 2 attributes.
	const u32 count = names.size() < values.size() ? names.size() : values.size();
	for (u32 i = 0; i < count; ++i)
		writeAttribute(names[i].c_str(), values[i].c_str());
	closeElement(empty);
}

void CXMLWriter::writeComment(const c16* comment)
{
	if (!File || !comment)
		return;
	writeRaw(u"<!--");
	writeEscaped(comment);
	writeRaw(u"-->");
	TextWrittenLast = false;
}

void CXMLWriter::writeClosingTag(const c16* name)
{
	if (!File || !name)
		return;
	// The level is lowered before indenting, so the closing tag lines up with its opening tag,
	// e.g. an element opened at 1 tab raises Tabs to 2 and closes back at 1.
	if (Tabs > 0)
		--Tabs;
	// After text no indent is written, so the output reads <a>text</a>.
	if (!TextWrittenLast)
		writeIndent();
	writeRaw(u"</");
	writeRaw(name);
	writeRaw(u">");
	TextWrittenLast = false;
}

void CXMLWriter::writeText(const c16* text)
{
	if (!File || !text)
		return;
	writeEscaped(text);
	TextWrittenLast = true;
}

void CXMLWriter::writeLineBreak()
{
	if (!File)
		return;
	writeRaw(u"\r\n");
	TextWrittenLast = false;
}

IXMLWriter* createXMLWriter(IWriteFile* file)
{
	// A null file yields no writer at all rather than one that writes nothing.
	if (!file)
		return nullptr;
	return new CXMLWriter(file);
}
} // namespace orv::io
