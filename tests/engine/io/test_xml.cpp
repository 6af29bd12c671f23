// XML writer output bytes and reader parsing.
#include <string>

#include <gtest/gtest.h>

#include "engine/io/IFileSystem.h"
#include "engine/io/IoTestHelpers.h"

using namespace orv;
using namespace orv::io;

namespace
{
//! UTF-16 LE bytes of a text.
std::string le16(std::u16string_view text)
{
	std::string out;
	for (c16 c : text)
	{
		// Each UTF-16 code unit is written low byte first; be16 below writes the high byte first.
		out += static_cast<char>(c & 0xFF);
		out += static_cast<char>(c >> 8);
	}
	return out;
}

std::string be16(std::u16string_view text)
{
	std::string out;
	for (c16 c : text)
	{
		out += static_cast<char>(c >> 8);
		out += static_cast<char>(c & 0xFF);
	}
	return out;
}

std::string utf32(std::u32string_view text, bool bigEndian)
{
	std::string out;
	for (char32_t c : text)
		for (int i = 0; i < 4; ++i)
		{
			// For U+1F600 the little-endian bytes are 00 F6 01 00; the big-endian shifts 24, 16,
			// 8, 0 reverse that order.
			const int shift = bigEndian ? 24 - 8 * i : 8 * i;
			out += static_cast<char>((c >> shift) & 0xFF);
		}
	return out;
}

template <class Reader>
Ref<Reader> readerOver(const std::string& bytes, Reader* (*factory)(IReadFile*))
{
	// The bytes go into a heap buffer, and the memory file receives the ownership flag true. The
	// local Ref gives up the test's reference when the function returns.
	auto* data = new c8[bytes.size() + 1];
	std::copy(bytes.begin(), bytes.end(), data);
	auto file = Ref<IReadFile>::adopt(createMemoryReadFile(data, static_cast<s32>(bytes.size()), "x.xml", true));
	return Ref<Reader>::adopt(factory(file.get()));
}
} // namespace

TEST(XMLWriter, WritesIndentedEscapedUtf16)
{
	test::TempDir dir;
	const std::string path = dir / "out.xml";
	auto fs = Ref<IFileSystem>::adopt(createFileSystem());
	{
		// The writer lives in an inner scope, so it is released before the file is read back.
		auto w = Ref<IXMLWriter>::adopt(fs->createXMLWriter(path.c_str()));
		ASSERT_TRUE(w);
		w->writeXMLHeader();
		// A null attribute name leaves out that pair ("skipped" never appears), while the pair
		// after it is still written. The characters <, &, " and > in the value become entities.
		w->writeElement(u"root", false, u"a", u"x<y & \"z\">", nullptr, u"skipped", u"b", u"2");
		w->writeLineBreak();
		// A self-closing element is written as " />", and each element inside the open root is
		// indented by one tab.
		w->writeElement(u"leaf", true, u"v", u"1");
		w->writeLineBreak();
		core::array<core::stringw> names, values;
		names.push_back(u"n1");
		values.push_back(u"v1");
		names.push_back(u"n2");
		values.push_back(u"v2");
		w->writeElement(u"text", false, names, values);
		w->writeText(u"a>b");
		w->writeClosingTag(u"text");
		w->writeLineBreak();
		w->writeComment(u"c&c");
		w->writeLineBreak();
		w->writeClosingTag(u"root");
		w->writeLineBreak();
	}
	// Lines end in CRLF. The text opens with U+FEFF, which as UTF-16 LE is the byte pair FF FE
	// checked below. The comment line is not indented.
	const std::u16string expected =
		u"\xFEFF<?xml version=\"1.0\"?>\r\n"
		u"<root a=\"x&lt;y &amp; &quot;z&quot;&gt;\" b=\"2\">\r\n"
		u"\t<leaf v=\"1\" />\r\n"
		u"\t<text n1=\"v1\" n2=\"v2\">a&gt;b</text>\r\n"
		u"<!--c&amp;c-->\r\n"
		u"</root>\r\n";
	const std::string bytes = test::readWholeFile(path);
	EXPECT_EQ(bytes, le16(expected));
	EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
	EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFE);
	// Without a file there is no writer.
	EXPECT_EQ(createXMLWriter(nullptr), nullptr);
}

TEST(XMLReader, ParsesNodesAttributesAndEntities)
{
	const std::string text =
		"<?xml version=\"1.0\"?>\n"
		"<!DOCTYPE x>\n"
		"<root name=\"a &amp; b\" n='42' f=\"2.5\" odd=\"&unknown;&lt;\">\n"
		"  <!-- note -->\n"
		"  <empty k=\"v\"/>\n"
		"  <t>1 &lt; 2 &gt; 0 &quot;q&quot; &apos;s&apos;</t>\n"
		"  <![CDATA[<raw & text>]]>\n"
		"</root>\n";
	auto r = readerOver<IOrvXMLReaderUTF8>(text, createXMLReaderUTF8);
	ASSERT_TRUE(r);

	ASSERT_TRUE(r->read());
	// The declaration and the DOCTYPE each arrive as EXN_UNKNOWN nodes.
	EXPECT_EQ(r->getNodeType(), EXN_UNKNOWN);
	ASSERT_TRUE(r->read());
	EXPECT_EQ(r->getNodeType(), EXN_UNKNOWN);

	ASSERT_TRUE(r->read());
	EXPECT_EQ(r->getNodeType(), EXN_ELEMENT);
	EXPECT_STREQ(r->getNodeName(), "root");
	EXPECT_FALSE(r->isEmptyElement());
	// A single-quoted value (n) parses like a double-quoted one, and attributes can be looked up
	// by name or by index.
	ASSERT_EQ(r->getAttributeCount(), 4);
	EXPECT_STREQ(r->getAttributeName(0), "name");
	EXPECT_STREQ(r->getAttributeValue(0), "a & b");
	EXPECT_STREQ(r->getAttributeValue("name"), "a & b");
	EXPECT_EQ(r->getAttributeValueAsInt("n"), 42);
	EXPECT_EQ(r->getAttributeValueAsInt(1), 42);
	EXPECT_FLOAT_EQ(r->getAttributeValueAsFloat("f"), 2.5f);
	EXPECT_FLOAT_EQ(r->getAttributeValueAsFloat(2), 2.5f);
	// An unknown entity is kept as literal text, while the &lt; after it is decoded.
	EXPECT_STREQ(r->getAttributeValue("odd"), "&unknown;<");
	// A missing name or an index out of range, whether 4 or -1, gives null. The Safe form gives an
	// empty string and the int form gives 0.
	EXPECT_EQ(r->getAttributeValue("missing"), nullptr);
	EXPECT_STREQ(r->getAttributeValueSafe("missing"), "");
	EXPECT_EQ(r->getAttributeValueAsInt("missing"), 0);
	EXPECT_EQ(r->getAttributeName(4), nullptr);
	EXPECT_EQ(r->getAttributeValue(-1), nullptr);

	ASSERT_TRUE(r->read());
	EXPECT_EQ(r->getNodeType(), EXN_COMMENT);
	EXPECT_STREQ(r->getNodeData(), " note ");

	ASSERT_TRUE(r->read());
	EXPECT_EQ(r->getNodeType(), EXN_ELEMENT);
	EXPECT_STREQ(r->getNodeName(), "empty");
	EXPECT_TRUE(r->isEmptyElement());
	EXPECT_STREQ(r->getAttributeValue("k"), "v");

	ASSERT_TRUE(r->read());
	EXPECT_STREQ(r->getNodeName(), "t");
	ASSERT_TRUE(r->read());
	EXPECT_EQ(r->getNodeType(), EXN_TEXT);
	// All five predefined entities are decoded in text.
	EXPECT_STREQ(r->getNodeData(), "1 < 2 > 0 \"q\" 's'");
	ASSERT_TRUE(r->read());
	EXPECT_EQ(r->getNodeType(), EXN_ELEMENT_END);
	EXPECT_STREQ(r->getNodeName(), "t");

	ASSERT_TRUE(r->read());
	EXPECT_EQ(r->getNodeType(), EXN_CDATA);
	// CDATA keeps its content as raw text, without decoding entities.
	EXPECT_STREQ(r->getNodeData(), "<raw & text>");

	ASSERT_TRUE(r->read());
	EXPECT_EQ(r->getNodeType(), EXN_ELEMENT_END);
	EXPECT_STREQ(r->getNodeName(), "root");
	EXPECT_FALSE(r->read());
	// After the last end tag, read returns false and the node type goes back to EXN_NONE.
	EXPECT_EQ(r->getNodeType(), EXN_NONE);
}

TEST(XMLReader, ByteOrderMarksSelectTheEncoding)
{
	// "é" and a character outside the basic plane check the conversions.
	const std::u16string doc16 = u"<a v=\"\u00E9\U0001F600\">t</a>";
	const std::u32string doc32 = U"<a v=\"\u00E9\U0001F600\">t</a>";
	struct Case
	{
		const char* label;
		std::string bytes;
	};
	// UTF-8 is read with or without its byte order mark. The UTF-16 and UTF-32 cases all start
	// with U+FEFF in their own byte order.
	const Case cases[] = {
		{"utf-8", "<a v=\"\xC3\xA9\xF0\x9F\x98\x80\">t</a>"},
		{"utf-8 bom", "\xEF\xBB\xBF<a v=\"\xC3\xA9\xF0\x9F\x98\x80\">t</a>"},
		{"utf-16 le", le16(u"\xFEFF" + doc16)},
		{"utf-16 be", be16(u"\xFEFF" + doc16)},
		{"utf-32 le", utf32(U"\xFEFF" + doc32, false)},
		{"utf-32 be", utf32(U"\xFEFF" + doc32, true)},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.label);
		auto r16 = readerOver<IOrvXMLReader>(c.bytes, createXMLReader);
		ASSERT_TRUE(r16->read());
		EXPECT_EQ(std::u16string(r16->getNodeName()), u"a");
		// Whatever the input encoding, the UTF-16 reader yields UTF-16 and the UTF-8 reader yields
		// UTF-8, so one expected text per reader covers all six cases.
		EXPECT_EQ(std::u16string(r16->getAttributeValueSafe(u"v")), u"\u00E9\U0001F600");
		ASSERT_TRUE(r16->read());
		EXPECT_EQ(std::u16string(r16->getNodeData()), u"t");

		auto r8 = readerOver<IOrvXMLReaderUTF8>(c.bytes, createXMLReaderUTF8);
		ASSERT_TRUE(r8->read());
		EXPECT_STREQ(r8->getAttributeValue("v"), "\xC3\xA9\xF0\x9F\x98\x80");
	}
}

TEST(XMLReader, WriterOutputReadsBack)
{
	test::TempDir dir;
	const std::string path = dir / "round.xml";
	auto fs = Ref<IFileSystem>::adopt(createFileSystem());
	{
		auto w = Ref<IXMLWriter>::adopt(fs->createXMLWriter(path.c_str()));
		w->writeXMLHeader();
		w->writeElement(u"attributes");
		w->writeLineBreak();
		// The quote in the value must be escaped by the writer and decoded by the reader, and "-7"
		// must parse as a negative int.
		w->writeElement(u"int", true, u"name", u"a\"b", u"value", u"-7");
		w->writeLineBreak();
		w->writeClosingTag(u"attributes");
	}
	auto r = Ref<IOrvXMLReader>::adopt(fs->createXMLReader(path.c_str()));
	ASSERT_TRUE(r);
	ASSERT_TRUE(r->read()); // declaration
	ASSERT_TRUE(r->read());
	EXPECT_EQ(std::u16string(r->getNodeName()), u"attributes");
	ASSERT_TRUE(r->read());
	EXPECT_TRUE(r->isEmptyElement());
	EXPECT_EQ(std::u16string(r->getAttributeValue(u"name")), u"a\"b");
	EXPECT_EQ(r->getAttributeValueAsInt(u"value"), -7);
	ASSERT_TRUE(r->read());
	EXPECT_EQ(r->getNodeType(), EXN_ELEMENT_END);
	EXPECT_FALSE(r->read());
	// A missing path, like a null file, yields no reader.
	EXPECT_EQ(fs->createXMLReader("/nonexistent/file.xml"), nullptr);
	EXPECT_EQ(createXMLReader(nullptr), nullptr);
}

TEST(XMLReader, DamagedTextEndsTheNodesWithoutOverrun)
{
	const char* damaged[] = {"<a b=\"unterminated", "<a", "<!-- open", "<![CDATA[ open", "</a", "<?pi", "<!DOCTYPE [<",
		"<a =\"v\" / b>text", "&amp", "<", "\xFF\xFE\x00"};
	for (const char* text : damaged)
	{
		SCOPED_TRACE(text);
		auto r = readerOver<IOrvXMLReaderUTF8>(text, createXMLReaderUTF8);
		int nodes = 0;
		// The cap of 100 stops a reader that never reports the end; fewer than 100 nodes shows
		// that read returned false on its own.
		while (r->read() && nodes < 100)
			++nodes;
		EXPECT_LT(nodes, 100);
	}
}
