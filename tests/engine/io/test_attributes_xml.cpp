// Attribute bags written to XML and read back, and malformed XML refused.
#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/io/CAttributes.h"
#include "engine/io/IReadFile.h"
#include "engine/io/IWriteFile.h"
#include "engine/io/IXMLReader.h"
#include "engine/io/IXMLWriter.h"
#include "test_attributes_support.h"

using namespace orv;
using namespace orv::io;

namespace
{
//! A private folder for the files one test writes, removed afterwards.
class AttributesXml : public ::testing::Test
{
protected:
	void SetUp() override
	{
		std::string pattern = std::string(ORV_TEST_BINARY_DIR) + "/attrxml.XXXXXX";
		// mkdtemp rewrites the trailing XXXXXX of pattern in its own buffer, so pattern.data()
		// must be writable and pattern afterwards holds the created folder's name. A null result
		// means no folder exists, and the fatal assertion ends SetUp before Folder and File are
		// set.
		ASSERT_NE(mkdtemp(pattern.data()), nullptr);
		Folder = pattern;
		File = Folder + "/bag.xml";
	}
	void TearDown() override
	{
		// Only bag.xml is removed before rmdir, and rmdir succeeds only on an empty folder, so any
		// other file a test writes into Folder leaves the folder behind.
		std::remove(File.c_str());
		rmdir(Folder.c_str());
	}

	// Returns false when File cannot be created for writing; otherwise header and element go
	// straight to IAttributes::write and its result is returned. Both Refs are locals, so writer's
	// is destroyed before file's, and both go when writeBag returns, before any test opens File
	// again.
	bool writeBag(IAttributes& bag, bool header = true, const c16* element = nullptr)
	{
		auto file = Ref<IWriteFile>::adopt(createWriteFile(File.c_str(), false));
		if (!file)
			return false;
		auto writer = Ref<IXMLWriter>::adopt(createXMLWriter(file.get()));
		return bag.write(writer.get(), header, element);
	}

	// Opens File afresh on each call, so every reader starts at the beginning of the document;
	// tests that call it several times read the same written bag several times.
	Ref<IOrvXMLReader> openWritten()
	{
		auto file = Ref<IReadFile>::adopt(createReadFile(File.c_str()));
		return Ref<IOrvXMLReader>::adopt(createXMLReader(file.get()));
	}

	//! A reader over UTF-8 text held by the fixture.
	Ref<IOrvXMLReader> openText(const std::string& text)
	{
		// Text is a member so the bytes handed to createMemoryReadFile stay alive after openText
		// returns. Each call reassigns Text, so only the reader from the latest call should still
		// be used.
		Text = text;
		auto file = Ref<IReadFile>::adopt(
			createMemoryReadFile(Text.data(), static_cast<s32>(Text.size()), "mem.xml", false));
		return Ref<IOrvXMLReader>::adopt(createXMLReader(file.get()));
	}

	std::string Folder;
	std::string File;
	std::string Text;
};

// Null-terminated list of enumeration literals for addEnum, with "high" at index 1.
const c8* const kLiterals[] = {"low", "high", nullptr};
} // namespace

// Builds one attribute of each kind that is expected to come back from XML, using edge values: the
// smallest int, negative zero, characters XML must escape, non-ASCII names and text, empty array
// entries, an empty array and a repeated name.
TEST_F(AttributesXml, RoundTripOfEveryReadableKind)
{
	CAttributes bag;
	// Spells the smallest int as an int expression, because the literal 2147483648 does not fit in
	// int.
	bag.addInt("int", -2147483647 - 1);
	// Negative zero compares equal to 0.f, so its sign is checked after reading with std::signbit.
	bag.addFloat("float", -0.f);
	bag.addFloat("float2", 1234.5f);
	// Angle brackets, ampersand and double quotes must be escaped inside an XML attribute value;
	// the trailing bytes are non-ASCII UTF-8.
	bag.addString("string", "a<b>&\"c\" caf\xC3\xA9");
	// A code point above U+FFFF is stored in UTF-16 as a surrogate pair, and the tab is whitespace
	// that must not be dropped or normalised.
	bag.addString("wide", u"\U0001D11E tab\t");
	bag.addBool("bool", true);
	bag.addEnum("enum", "high", kLiterals);
	bag.addColor("color", video::SColor(0x80FF1020));
	bag.addColorf("colorf", video::SColorf(0.25f, 0.5f, 0.75f, 1.f));
	bag.addVector3d("vector", core::vector3df(1.5f, -2.f, 1e6f));
	bag.addPosition2d("position", core::position2di(-3, 2147483647));
	bag.addRect("rect", core::recti(1, 2, 300, 400));
	core::matrix4 m;
	m.setTranslation(core::vector3df(1.f, 2.f, 3.f));
	// Changes one more element so the comparison after reading covers more than the translation
	// entries.
	m[5] = 0.5f;
	bag.addMatrix("matrix", m);
	bag.addQuaternion("quaternion", core::quaternion(0.f, 0.5f, 0.f, 0.875f));
	bag.addBox3d("box", core::aabbox3df(-1.f, -2.f, -3.f, 4.f, 5.f, 6.f));
	bag.addPlane3d("plane", core::plane3df(core::vector3df(0.f, 0.f, 1.f), -7.5f));
	bag.addTriangle3d("triangle", core::triangle3df(core::vector3df(1.f, 0.f, 0.f), core::vector3df(0.f, 1.f, 0.f),
		core::vector3df(0.f, 0.f, 1.f)));
	bag.addLine2d("line2d", core::line2df(0.f, 1.f, 2.f, 3.f));
	bag.addLine3d("line3d", core::line3df(0.f, 1.f, 2.f, 3.f, 4.f, 5.f));
	core::array<core::stringw> texts;
	texts.push_back(u"first");
	// An empty entry inside the array must keep its place, so the array must read back with a size
	// of 3.
	texts.push_back(u"");
	texts.push_back(u"th\"ird");
	bag.addArray("array", texts);
	bag.addArray("emptyArray", core::array<core::stringw>());
	const u8 bytes[] = {0, 1, 0xfe};
	bag.addBinary("binary", bytes, 3);
	bag.addString("caf\xC3\xA9 name", "x");
	// Two attributes share the name "x". The checks at the end show both are kept in order: lookup
	// by name finds the first (1), and the last index holds the second (2).
	bag.addInt("x", 1);
	bag.addInt("x", 2);

	ASSERT_TRUE(writeBag(bag));

	// Created after writing, so the error count covers only what reading logs.
	test::CapturingLogger log;
	auto reader = openWritten();
	ASSERT_TRUE(reader);
	CAttributes back;
	// back already holds "stale". Requiring the same count as bag afterwards shows that read
	// replaces the existing content instead of appending to it.
	back.addInt("stale", 1);
	ASSERT_TRUE(back.read(reader.get()));
	EXPECT_EQ(log.errorCount(), 0) << log.allText();

	ASSERT_EQ(back.getAttributeCount(), bag.getAttributeCount());
	// Comparing by index also checks that the order of attributes is preserved, and the string
	// form is compared for every kind, including those without a typed check below.
	for (s32 i = 0; i < static_cast<s32>(bag.getAttributeCount()); ++i)
	{
		SCOPED_TRACE(bag.getAttributeName(i));
		EXPECT_STREQ(back.getAttributeName(i), bag.getAttributeName(i));
		EXPECT_EQ(back.getAttributeType(i), bag.getAttributeType(i));
		EXPECT_EQ(back.getAttributeAsStringW(i), bag.getAttributeAsStringW(i));
	}
	EXPECT_EQ(back.getAttributeAsInt("int"), -2147483647 - 1);
	EXPECT_TRUE(std::signbit(back.getAttributeAsFloat("float")));
	EXPECT_EQ(back.getAttributeAsString("string"), "a<b>&\"c\" caf\xC3\xA9");
	EXPECT_EQ(back.getAttributeAsStringW("wide"), u"\U0001D11E tab\t");
	EXPECT_STREQ(back.getAttributeAsEnumeration("enum"), "high");
	// The literal list given to addEnum is not written, so the enumeration read back knows its
	// text but not its index.
	EXPECT_EQ(back.getAttributeAsInt("enum"), -1) << "an enumeration read from XML has no literals";
	EXPECT_EQ(back.getAttributeAsColor("color"), video::SColor(0x80FF1020));
	EXPECT_EQ(back.getAttributeAsVector3d("vector"), core::vector3df(1.5f, -2.f, 1e6f));
	EXPECT_EQ(back.getAttributeAsPosition2d("position"), core::position2di(-3, 2147483647));
	EXPECT_EQ(back.getAttributeAsMatrix("matrix"), m);
	EXPECT_EQ(back.getAttributeAsQuaternion("quaternion"), core::quaternion(0.f, 0.5f, 0.f, 0.875f));
	EXPECT_EQ(back.getAttributeAsPlane3d("plane").D, -7.5f);
	const core::array<core::stringw> textsBack = back.getAttributeAsArray("array");
	ASSERT_EQ(textsBack.size(), 3u);
	EXPECT_EQ(textsBack[2], u"th\"ird");
	u8 out[3];
	back.getAttributeAsBinaryData("binary", out, 3);
	EXPECT_EQ(out[2], 0xfe);
	EXPECT_EQ(back.getAttributeAsInt("x"), 1);
	EXPECT_EQ(back.getAttributeAsInt(static_cast<s32>(back.getAttributeCount()) - 1), 2);
}

// The user pointer is written but skipped on reading without an error, so only "after" comes back.
TEST_F(AttributesXml, PointersAreWrittenButNotReadBack)
{
	int target = 0;
	CAttributes bag;
	bag.addUserPointer("p", &target);
	bag.addInt("after", 3);
	ASSERT_TRUE(writeBag(bag));

	test::CapturingLogger log;
	CAttributes back;
	// The temporary Ref from openWritten lives until the end of the full expression, so the reader
	// stays valid for the whole read.
	EXPECT_TRUE(back.read(openWritten().get()));
	EXPECT_EQ(log.errorCount(), 0) << log.allText();
	ASSERT_EQ(back.getAttributeCount(), 1u);
	EXPECT_EQ(back.getAttributeAsInt("after"), 3);
}

TEST_F(AttributesXml, ElementNamesAndCurrentElement)
{
	CAttributes bag;
	bag.addInt("a", 1);
	ASSERT_TRUE(writeBag(bag, true, u"settings"));

	// Read with the default element name: "settings" never closes "attributes",
	// so its contents are read until the input ends.
	{
		CAttributes back;
		EXPECT_TRUE(back.read(openWritten().get()));
		EXPECT_EQ(back.getAttributeAsInt("a"), 1);
	}
	// Standing on the element and reading it only.
	{
		auto reader = openWritten();
		// Advances to the first element node, the "settings" element, so the read below starts on
		// it; the loop body is empty.
		while (reader->read() && reader->getNodeType() != EXN_ELEMENT)
		{
		}
		CAttributes back;
		EXPECT_TRUE(back.read(reader.get(), true, u"settings"));
		EXPECT_EQ(back.getAttributeAsInt("a"), 1);
	}
	// Asked for the current element while standing before it.
	{
		test::CapturingLogger log;
		CAttributes back;
		// A fresh reader stands before any node, so asking to read the current element fails and
		// logs exactly one error.
		EXPECT_FALSE(back.read(openWritten().get(), true, u"settings"));
		EXPECT_EQ(log.errorCount(), 1);
	}
}

TEST_F(AttributesXml, ReadingStopsAtTheClosingTag)
{
	auto reader = openText("<root><attributes><int name=\"a\" value=\"4\"/></attributes>"
						   "<int name=\"outside\" value=\"5\"/><attributes/></root>");
	CAttributes bag;
	// Reading stops at the first closing attributes tag, so only "a" is taken and the rest of the
	// input stays unread.
	ASSERT_TRUE(bag.read(reader.get()));
	EXPECT_EQ(bag.getAttributeCount(), 1u);
	// The reader stands after the element; the next read finds the empty one.
	CAttributes next;
	EXPECT_TRUE(next.read(reader.get()));
	// The stray int between the two elements is collected by the second read, which then ends on
	// the empty element.
	EXPECT_EQ(next.getAttributeCount(), 1u) << "the element before the empty one is read, the empty one ends";
}

TEST_F(AttributesXml, BadXmlIsRefusedWithALoggedError)
{
	struct Case
	{
		const char* what;
		const char* xml;
		// The number of attributes still in the bag after the failed read: those parsed before the
		// error stay. For "unknown kind" both a and b remain, so an unknown element does not stop
		// parsing but still makes read fail. A string array whose count disagrees with its values
		// is not added at all.
		u32 attributesKept;
	};
	const Case cases[] = {
		{"unterminated", "<attributes><int name=\"a\" value=\"1\"/>", 1},
		{"cut inside a tag", "<attributes><int name=\"a\" value=\"1\"/><float name=\"b\" val", 1},
		{"unknown kind", "<attributes><int name=\"a\" value=\"1\"/><vector2d name=\"v\" value=\"1, 2\"/>"
						 "<int name=\"b\" value=\"2\"/></attributes>",
			2},
		{"count too high",
			"<attributes><stringwarray name=\"s\" count=\"3\" value0=\"a\" value1=\"b\"/></attributes>", 0},
		{"count too low", "<attributes><stringwarray name=\"s\" count=\"1\" value0=\"a\" value1=\"b\"/></attributes>",
			0},
		{"negative count", "<attributes><stringwarray name=\"s\" count=\"-1\"/></attributes>", 0},
		{"huge count", "<attributes><stringwarray name=\"s\" count=\"2147483647\" value0=\"a\"/></attributes>", 0},
		{"no count", "<attributes><stringwarray name=\"s\" value0=\"a\"/></attributes>", 0},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		// A logger per case, so errorCount counts only this case; it also uninstalls itself at the
		// end of each iteration.
		test::CapturingLogger log;
		CAttributes bag;
		EXPECT_FALSE(bag.read(openText(c.xml).get()));
		EXPECT_GE(log.errorCount(), 1);
		EXPECT_EQ(bag.getAttributeCount(), c.attributesKept);
	}
}

TEST_F(AttributesXml, OddButValidContent)
{
	test::CapturingLogger log;
	CAttributes bag;
	// Missing value and name attributes, comments and text between elements,
	// values that do not parse: all read with their defaults.
	ASSERT_TRUE(bag.read(openText("<?xml version=\"1.0\"?><!-- c --><attributes> text "
								  "<int name=\"noValue\"/><float value=\"2\"/>"
								  "<color name=\"c\" value=\"xyz\"/><bool name=\"b\" value=\"True\"/>"
								  "<vector3d name=\"v\" value=\"1; 2\"/></attributes>")
							.get()));
	EXPECT_EQ(log.errorCount(), 0);
	ASSERT_EQ(bag.getAttributeCount(), 5u);
	EXPECT_EQ(bag.getAttributeAsInt("noValue"), 0);
	EXPECT_STREQ(bag.getAttributeName(1), "");
	EXPECT_EQ(bag.getAttributeAsFloat(1), 2.f);
	EXPECT_EQ(bag.getAttributeAsColor("c"), video::SColor(0));
	EXPECT_FALSE(bag.getAttributeAsBool("b"));
	EXPECT_EQ(bag.getAttributeAsVector3d("v"), core::vector3df(1.f, 2.f, 0.f));

	CAttributes empty;
	// A self-closing attributes element is a successful read with no attributes.
	EXPECT_TRUE(empty.read(openText("<attributes/>").get()));
	EXPECT_EQ(empty.getAttributeCount(), 0u);
}

TEST_F(AttributesXml, NullReaderOrWriter)
{
	test::CapturingLogger log;
	CAttributes bag;
	EXPECT_FALSE(bag.read(nullptr));
	EXPECT_FALSE(bag.write(nullptr));
	// Each null argument makes its call return false and log one error, 2 in all.
	EXPECT_EQ(log.errorCount(), 2);
}

TEST_F(AttributesXml, TexturesLoadThroughTheDriver)
{
	// Declared before the block, so the resolver stays installed until both bags in the block have
	// been destroyed.
	test::FakeTextureResolver resolver;
	resolver.Loadable = {"/tex/a.png"};
	{
		CAttributes bag(test::FakeTextureResolver::driver());
		bag.addTexture("t", nullptr);
		// Setting a texture attribute from a string looks the name up through the resolver, whose
		// getTexture creates the entry because the name is in Loadable.
		bag.setAttribute("t", "/tex/a.png");
		ASSERT_NE(bag.getAttributeAsTexture("t"), nullptr);
		ASSERT_TRUE(writeBag(bag));

		CAttributes back(test::FakeTextureResolver::driver());
		ASSERT_TRUE(back.read(openWritten().get()));
		// The name read back resolves to the entry already in Textures, so both bags hold the same
		// handle.
		EXPECT_EQ(back.getAttributeAsTexture("t"), bag.getAttributeAsTexture("t"));
		// 3 is the fake's initial count of 1, plus one grab by bag and one by back.
		EXPECT_EQ(resolver.Textures[0]->References, 3);

		CAttributes noDriver;
		ASSERT_TRUE(noDriver.read(openWritten().get()));
		EXPECT_EQ(noDriver.getAttributeType("t"), EAT_TEXTURE);
		// Without a driver the attribute keeps its texture type, but no texture is looked up.
		EXPECT_EQ(noDriver.getAttributeAsTexture("t"), nullptr);
	}
	// Back to 1 once the bags are gone, so each grab was matched by a drop.
	EXPECT_EQ(resolver.Textures[0]->References, 1);
}
