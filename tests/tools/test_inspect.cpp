// vantorix-inspect on documents and published executables, mostly through its
// JSON output, which is checked with a strict JSON reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

#include "MiniJson.h"
#include "app/SPlayerTrailer.h"
#include "document/KelvTestDocuments.h"
#include "document/KelvRecordTags.h"
#include "tools/docwriter/KelvBehaviorWriters.h"
#include "tools/docwriter/KelvRecordWriters.h"
#include "tools/inspect/CKelvInspector.h"

using namespace orv;
using orv::test::CMiniJson;
using orv::test::SJsonValue;
using orv::tools::CKelvDocumentWriter;

namespace
{
std::string tempPath(const char* name)
{
	return std::string(ORV_TEST_BINARY_DIR) + "/" + name;
}

void writeFile(const std::string& path, const std::vector<u8>& bytes)
{
	std::FILE* f = std::fopen(path.c_str(), "wb");
	ASSERT_NE(f, nullptr);
	if (!bytes.empty())
	{
		ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
	}
	std::fclose(f);
}

bool isValidUtf8(const std::string& s)
{
	for (size_t i = 0; i < s.size();)
	{
		const unsigned char c = static_cast<unsigned char>(s[i]);
		size_t n = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
		if (n == 0 || i + n > s.size())
			return false;
		for (size_t k = 1; k < n; ++k)
			if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
				return false;
		i += n;
	}
	return true;
}

SJsonValue inspectJson(const std::string& path)
{
	tools::SInspectReport report;
	tools::inspectFile(path.c_str(), report);
	const std::string json = tools::formatInspectJson(report);
	EXPECT_TRUE(isValidUtf8(json));
	SJsonValue v;
	EXPECT_TRUE(CMiniJson::parse(json, v)) << json;
	return v;
}

//! A document with odd names, to exercise the JSON escaping.
std::vector<u8> documentWithOddNames()
{
	test::STypicalDocumentOptions o;
	o.Textures = 2;
	o.Scripts = {{"quote\"back\\slash\ttab\x01.js", "a"}, {"bad\xff\xc0\x80utf8 \xc3\xa9.js", "b"}};
	return test::makeTypicalDocument(o);
}

void expectTypicalDocument(const SJsonValue& v)
{
	ASSERT_EQ(v["header"].Type, SJsonValue::Object);
	EXPECT_EQ(v["header"]["magic"].StringValue, "kelv");
	EXPECT_EQ(v["header"]["version"].StringValue, "0450");
	EXPECT_EQ(v["result"].NumberValue, 0);

	const SJsonValue& top = v["topLevel"];
	ASSERT_EQ(top.Items.size(), 3u);
	EXPECT_EQ(top.Items[0]["tag"].NumberValue, 1);
	EXPECT_EQ(top.Items[1]["tag"].NumberValue, 12);
	EXPECT_EQ(top.Items[2]["tag"].NumberValue, 23);
	EXPECT_EQ(top.Items[2]["size"].NumberValue, 4);

	const SJsonValue& archive = v["archive"];
	ASSERT_EQ(archive.Items.size(), 7u);
	EXPECT_EQ(archive.Items[0]["name"].StringValue, "C:/Users/author/Documents/textures/wall00.png");
	EXPECT_EQ(archive.Items[0]["kind"].NumberValue, 1);
	EXPECT_EQ(archive.Items[0]["length"].NumberValue, 300);
	EXPECT_EQ(archive.Items[2]["name"].StringValue, "#internal_lightmap0");
	EXPECT_EQ(archive.Items[4]["name"].StringValue, "#mesh_level");
	EXPECT_EQ(archive.Items[4]["kind"].NumberValue, 4);
	EXPECT_EQ(archive.Items[5]["name"].StringValue, "quote\"back\\slash\ttab\x01.js");
	EXPECT_EQ(archive.Items[5]["kind"].NumberValue, 8);
	// Invalid bytes become U+FFFD; valid sequences stay.
	EXPECT_EQ(archive.Items[6]["name"].StringValue, "bad\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdutf8 \xc3\xa9.js");
}
} // namespace

TEST(Inspect, DocumentJson)
{
	const std::string path = tempPath("inspect_document.kelv");
	writeFile(path, documentWithOddNames());
	const SJsonValue v = inspectJson(path);
	ASSERT_EQ(v.Type, SJsonValue::Object);
	EXPECT_TRUE(v.has("trailer"));
	EXPECT_EQ(v["trailer"].Type, SJsonValue::Null);
	expectTypicalDocument(v);
	std::remove(path.c_str());
}

TEST(Inspect, PublishedExecutableJson)
{
	// A stand-in player, the document and the trailer, concatenated.
	std::vector<u8> bytes(4321, 0x90);
	bytes[0] = 0x7F;
	const std::vector<u8> document = documentWithOddNames();
	app::SPlayerTrailer t;
	t.documentStart = static_cast<u32>(bytes.size());
	t.documentSize = static_cast<u32>(document.size());
	t.width = 800;
	t.height = 600;
	t.fullscreen = false;
	t.driverType = 4;
	t.vsync = true;
	t.depthBits = 24;
	t.colorBits = 32;
	t.antiAlias = true;
	t.loadingColor = 0xFF000000u;
	t.loadingText = "Loading \"$PROGRESS$\"...\n";
	t.flags = app::TRAILER_FLAG_HEAD_MOUNTED_DISPLAY;
	bytes.insert(bytes.end(), document.begin(), document.end());
	u8 trailer[app::PLAYER_TRAILER_SIZE];
	app::writePlayerTrailer(t, trailer);
	bytes.insert(bytes.end(), trailer, trailer + app::PLAYER_TRAILER_SIZE);

	const std::string path = tempPath("inspect_published.bin");
	writeFile(path, bytes);
	const SJsonValue v = inspectJson(path);
	const SJsonValue& tr = v["trailer"];
	ASSERT_EQ(tr.Type, SJsonValue::Object);
	EXPECT_EQ(tr["magic"].StringValue, "0x12349876");
	EXPECT_EQ(tr["documentStart"].NumberValue, 4321);
	EXPECT_EQ(tr["documentSize"].NumberValue, static_cast<double>(document.size()));
	EXPECT_EQ(tr["width"].NumberValue, 800);
	EXPECT_EQ(tr["height"].NumberValue, 600);
	EXPECT_FALSE(tr["fullscreen"].BoolValue);
	EXPECT_EQ(tr["driverType"].NumberValue, 4);
	EXPECT_FALSE(tr["stencil"].BoolValue);
	EXPECT_TRUE(tr["vsync"].BoolValue);
	EXPECT_EQ(tr["depthBits"].NumberValue, 24);
	EXPECT_EQ(tr["colorBits"].NumberValue, 32);
	EXPECT_TRUE(tr["antiAlias"].BoolValue);
	EXPECT_EQ(tr["loadingColor"].StringValue, "0xFF000000");
	EXPECT_EQ(tr["loadingText"].StringValue, "Loading \"$PROGRESS$\"...\n");
	EXPECT_EQ(tr["flags"].NumberValue, 2);
	expectTypicalDocument(v);

	// Archive offsets are within the document, not the executable.
	EXPECT_LT(v["archive"].Items[0]["offset"].NumberValue, static_cast<double>(document.size()));

	// A trailer that points past its own start is reported, not followed.
	t.documentSize += 1;
	app::writePlayerTrailer(t, trailer);
	std::copy(trailer, trailer + app::PLAYER_TRAILER_SIZE, bytes.end() - app::PLAYER_TRAILER_SIZE);
	writeFile(path, bytes);
	const SJsonValue bad = inspectJson(path);
	EXPECT_EQ(bad["trailer"].Type, SJsonValue::Object);
	EXPECT_EQ(bad["result"].NumberValue, 3);
	EXPECT_EQ(bad["error"].Type, SJsonValue::String);
	EXPECT_TRUE(bad["archive"].Items.empty());
	std::remove(path.c_str());
}

TEST(Inspect, NotADocument)
{
	struct Case
	{
		const char* Label;
		std::vector<u8> Bytes;
		int Result;
		bool HasHeader;
	};
	CKelvDocumentWriter tooNew;
	tooNew.writeFileHeader("kelv", "0451");
	tooNew.writeChunk(1, "", 0);
	const Case cases[] = {
		{"garbage", std::vector<u8>(500, 0xEE), 2, true},
		{"tiny", {'k', 'e'}, 2, false},
		{"empty", {}, 2, false},
		{"too new", tooNew.getData(), 1, true},
	};
	for (const Case& c : cases)
	{
		const std::string path = tempPath("inspect_bad.bin");
		writeFile(path, c.Bytes);
		const SJsonValue v = inspectJson(path);
		EXPECT_EQ(v["result"].NumberValue, c.Result) << c.Label;
		EXPECT_EQ(v["header"].Type == SJsonValue::Object, c.HasHeader) << c.Label;
		EXPECT_EQ(v["trailer"].Type, SJsonValue::Null) << c.Label;
		EXPECT_TRUE(v["archive"].Items.empty()) << c.Label;
		std::remove(path.c_str());
	}

	const SJsonValue missing = inspectJson(tempPath("does_not_exist.kelv"));
	EXPECT_EQ(missing["result"].NumberValue, 3);
	EXPECT_EQ(missing["header"].Type, SJsonValue::Null);
}

TEST(Inspect, JsonStringEscaping)
{
	struct Case
	{
		std::string In;
		std::string Out;
	};
	const Case cases[] = {
		{"plain", "\"plain\""},
		{"a\"b\\c", "\"a\\\"b\\\\c\""},
		{"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
		{std::string("\x00\x1f\x7f", 3), "\"\\u0000\\u001f\\u007f\""},
		{"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""},
		{"\xff", "\"\\ufffd\""},
		{"\xc0\x80", "\"\\ufffd\\ufffd\""},         // overlong
		{"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""}, // surrogate
		{"\xe2\x82", "\"\\ufffd\\ufffd\""},           // cut short
		{"\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""}, // past U+10FFFF
	};
	for (const Case& c : cases)
		EXPECT_EQ(tools::jsonString(c.In), c.Out);
}

TEST(Inspect, TextOutput)
{
	const std::string path = tempPath("inspect_text.kelv");
	writeFile(path, test::makeTypicalDocument());
	tools::SInspectReport report;
	ASSERT_TRUE(tools::inspectFile(path.c_str(), report));
	const std::string text = tools::formatInspectText(report);
	EXPECT_NE(text.find("Trailer: none"), std::string::npos);
	EXPECT_NE(text.find("Header: magic \"kelv\", version \"0450\""), std::string::npos);
	EXPECT_NE(text.find("Result: 0 (loaded)"), std::string::npos);
	EXPECT_NE(text.find("Embedded files: 61"), std::string::npos);
	EXPECT_NE(text.find("\"#mesh_level\""), std::string::npos);
	std::remove(path.c_str());
}

// An archive that does not come right after the document chunk is not read
// by the player: inspect lists no embedded files and names the ignored ones
// apart, with the reason.
TEST(Inspect, AnArchiveElsewhereIsReportedAsIgnored)
{
	CKelvDocumentWriter w;
	w.writeFileHeader();
	w.beginChunk(CKelvDocumentWriter::TAG_DOCUMENT);
	w.endChunk();
	w.writeChunk(99, "", 0);
	w.beginArchive();
	w.writeEmbeddedFile(CKelvDocumentWriter::EMBEDDED_SCRIPT, "late.js", "var late = 1;");
	w.endArchive();
	w.writeEndChunk();
	const std::string path = tempPath("inspect_ignored_archive.kelv");
	writeFile(path, w.takeData());

	const SJsonValue v = inspectJson(path);
	EXPECT_EQ(v["result"].NumberValue, 0);
	EXPECT_TRUE(v["archive"].Items.empty()) << "the player loads nothing";
	const SJsonValue& ignored = v["ignoredArchive"];
	ASSERT_EQ(ignored.Type, SJsonValue::Object);
	EXPECT_NE(ignored["reason"].StringValue.find("tag 99, not the archive"), std::string::npos);
	ASSERT_EQ(ignored["entries"].Items.size(), 1u);
	EXPECT_EQ(ignored["entries"].Items[0]["name"].StringValue, "late.js");

	tools::SInspectReport report;
	ASSERT_TRUE(tools::inspectFile(path.c_str(), report));
	const std::string text = tools::formatInspectText(report);
	EXPECT_NE(text.find("Embedded files: 0\n"), std::string::npos);
	EXPECT_NE(text.find("Archive ignored, 1 embedded files not loaded: the chunk after the document chunk is tag 99"),
		std::string::npos);

	// Where the archive is read, there is nothing ignored.
	writeFile(path, test::makeTypicalDocument());
	EXPECT_EQ(inspectJson(path)["ignoredArchive"].Type, SJsonValue::Null);
	std::remove(path.c_str());
}

// The command itself: output on stdout, exit status from the load result.
TEST(Inspect, CommandLine)
{
	const std::string doc = tempPath("inspect_cli.kelv");
	const std::string out = tempPath("inspect_cli.json");
	writeFile(doc, test::makeTypicalDocument());
	const std::string exe = VANTORIX_INSPECT;
	EXPECT_EQ(std::system(("\"" + exe + "\" \"" + doc + "\" --json > \"" + out + "\"").c_str()), 0);
	std::FILE* f = std::fopen(out.c_str(), "rb");
	ASSERT_NE(f, nullptr);
	std::string json;
	char buf[4096];
	size_t n;
	while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0)
		json.append(buf, n);
	std::fclose(f);
	SJsonValue v;
	EXPECT_TRUE(CMiniJson::parse(json, v));
	EXPECT_EQ(v["archive"].Items.size(), 61u);

	EXPECT_NE(std::system(("\"" + exe + "\" \"" + tempPath("missing.kelv") + "\" > /dev/null 2>&1").c_str()), 0);
	EXPECT_NE(std::system(("\"" + exe + "\" > /dev/null 2>&1").c_str()), 0);
	std::remove(doc.c_str());
	std::remove(out.c_str());
}

TEST(Inspect, DocumentRecordsJson)
{
	CKelvDocumentWriter w;
	w.writeFileHeader();
	w.beginChunk(CKelvDocumentWriter::TAG_DOCUMENT);
	tools::writeStartScene(w, 1);
	kelv::SDocumentSettings settings;
	settings.Title = "Inspected";
	settings.Flags = 3;
	tools::writeSettings(w, settings);
	tools::beginScene(w, kelv::EKSCENE_3D, "Hall", 0xFF102030);
	tools::beginNodeTree(w);
	tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_ROOT, 1, "root"));
	tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_LIGHT, 7, "Lamp"));
	tools::writeLightData(w, kelv::SKelvLightRecord());
	tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_CAMERA, 8, "Eye"));
	tools::writeCameraData(w, tools::SKelvCameraToWrite());
	tools::endNode(w);
	tools::endNode(w);
	tools::endNode(w);
	tools::endNodeTree(w);
	tools::endScene(w);
	tools::beginScene(w, kelv::EKSCENE_PANORAMA, "View", 0xFF000000);
	tools::endScene(w);
	tools::writeDocumentScript(w, "var a = 1;");
	w.endChunk();
	w.writeEndChunk();

	const std::string path = tempPath("inspect_records.kelv");
	writeFile(path, w.getData());
	const SJsonValue v = inspectJson(path);
	EXPECT_EQ(v["settings"]["title"].StringValue, "Inspected");
	EXPECT_EQ(v["settings"]["flags"].NumberValue, 3);
	EXPECT_EQ(v["startScene"].NumberValue, 1);
	EXPECT_EQ(v["script"].NumberValue, 10);
	const SJsonValue& scenes = v["scenes"];
	ASSERT_EQ(scenes.Items.size(), 2u);
	EXPECT_EQ(scenes.Items[0]["type"].NumberValue, 0);
	EXPECT_EQ(scenes.Items[0]["name"].StringValue, "Hall");
	EXPECT_EQ(scenes.Items[0]["background"].StringValue, "0xFF102030");
	EXPECT_EQ(scenes.Items[0]["nodeCount"].NumberValue, 2);
	const SJsonValue& lamp = scenes.Items[0]["nodes"].Items.at(0);
	EXPECT_EQ(lamp["type"].StringValue, "klgh");
	EXPECT_EQ(lamp["id"].NumberValue, 7);
	EXPECT_EQ(lamp["name"].StringValue, "Lamp");
	ASSERT_EQ(lamp["children"].Items.size(), 1u);
	EXPECT_EQ(lamp["children"].Items[0]["type"].StringValue, "kcam");
	EXPECT_EQ(scenes.Items[1]["type"].NumberValue, 1);
	EXPECT_TRUE(scenes.Items[1]["nodes"].Items.empty());
	std::remove(path.c_str());

	// A file that is not a document has no records.
	const std::string bad = tempPath("inspect_records_bad.kelv");
	writeFile(bad, std::vector<u8>(20, 'x'));
	const SJsonValue b = inspectJson(bad);
	EXPECT_EQ(b["settings"].Type, SJsonValue::Null);
	EXPECT_TRUE(b["scenes"].Items.empty());
	std::remove(bad.c_str());
}

// Data after a document (here a megabyte of zero bytes, which reads as
// empty chunks) is listed only up to a cap and summarised in one line, in
// text and JSON alike.
TEST(Inspect, DataAfterTheDocumentIsSummarisedInOneLine)
{
	const std::vector<u8> document = test::makeTypicalDocument();
	std::vector<u8> bytes = document;
	bytes.resize(document.size() + (1u << 20), 0);
	const std::string path = tempPath("inspect_padded.kelv");
	writeFile(path, bytes);

	tools::SInspectReport report;
	ASSERT_TRUE(tools::inspectFile(path.c_str(), report));
	EXPECT_EQ(report.Result, 0);
	ASSERT_EQ(report.TopLevel.size(), tools::INSPECT_MAX_TOP_LEVEL_CHUNKS);
	EXPECT_EQ(report.TopLevel[2].Tag, 23);
	EXPECT_EQ(report.TopLevel[3].Tag, 0) << "zero bytes read as empty chunks";
	// 13 empty chunks of 6 bytes each are listed after the document.
	const s64 unlistedOffset = static_cast<s64>(document.size()) + 13 * 6;
	EXPECT_EQ(report.UnlistedOffset, unlistedOffset);
	EXPECT_EQ(report.UnlistedBytes, static_cast<s64>(bytes.size()) - unlistedOffset);

	const std::string text = tools::formatInspectText(report);
	EXPECT_NE(text.find("  not listed: " + std::to_string(report.UnlistedBytes) + " more bytes from offset " +
	                    std::to_string(unlistedOffset)),
	          std::string::npos)
	    << text;
	const SJsonValue v = inspectJson(path);
	EXPECT_EQ(v["topLevel"].Items.size(), tools::INSPECT_MAX_TOP_LEVEL_CHUNKS);
	EXPECT_EQ(v["topLevelNotListed"]["bytes"].NumberValue, static_cast<double>(report.UnlistedBytes));
	EXPECT_EQ(v["topLevelNotListed"]["offset"].NumberValue, static_cast<double>(unlistedOffset));

	// A plain document has nothing unlisted.
	writeFile(path, document);
	EXPECT_EQ(inspectJson(path)["topLevelNotListed"].Type, SJsonValue::Null);
	std::remove(path.c_str());
}

// A file the inspector cannot read says why: missing, a directory, or
// larger than the player reads.
TEST(Inspect, FilesThatCannotBeOpenedSayWhy)
{
	const std::string large = tempPath("inspect_large.kelv");
	writeFile(large, test::makeTypicalDocument());
	ASSERT_EQ(::truncate(large.c_str(), static_cast<off_t>(2ull << 30)), 0);
	struct Case
	{
		std::string path;
		std::string error;
	} cases[] = {
	    {tempPath("inspect_missing.kelv"), "cannot open the file: No such file or directory"},
	    {std::string(ORV_TEST_BINARY_DIR), "cannot open the file: it is a directory"},
	    {large, "cannot open the file: it has 2147483648 bytes, and documents and published executables are read up to "
	            "2147483647 bytes (2 GiB - 1)"},
	};
	for (const Case& c : cases)
	{
		tools::SInspectReport report;
		EXPECT_FALSE(tools::inspectFile(c.path.c_str(), report));
		EXPECT_EQ(report.Error, c.error);
		EXPECT_NE(tools::formatInspectText(report).find("Error: " + c.error), std::string::npos);
	}
	std::remove(large.c_str());
}

TEST(Inspect, BehavioursAndActionListsByTypeName)
{
	kelv::SKelvActionRecord check = kelv::makeKelvActionRecord(kelv::EKAT_IF);
	check.as<kelv::SKelvIfAction>().Then = tools::makeActionList({kelv::makeKelvActionRecord(kelv::EKAT_QUIT)});
	kelv::SKelvBehaviorRecord first = kelv::makeKelvBehaviorRecord(kelv::EKBT_ON_FIRST_FRAME);
	first.as<kelv::SKelvOnFirstFrameRecord>().Action =
		tools::makeActionList({kelv::makeKelvActionRecord(kelv::EKAT_SET_VARIABLE), check});
	kelv::SKelvBehaviorRecord over = kelv::makeKelvBehaviorRecord(kelv::EKBT_MOUSE_OVER);
	over.as<kelv::SKelvMouseOverRecord>().Enter = tools::makeActionList({});

	CKelvDocumentWriter w;
	w.writeFileHeader();
	w.beginChunk(CKelvDocumentWriter::TAG_DOCUMENT);
	tools::beginScene(w, kelv::EKSCENE_3D, "Hall", 0xFF102030);
	tools::beginNodeTree(w);
	tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_ROOT, 1, "root"));
	tools::writeBehavior(w, first);
	tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_LIGHT, 7, "Lamp"));
	tools::writeLightData(w, kelv::SKelvLightRecord());
	tools::writeBehavior(w, kelv::makeKelvBehaviorRecord(kelv::EKBT_ROTATION));
	tools::writeBehavior(w, over);
	tools::endNode(w);
	tools::endNode(w);
	tools::endNodeTree(w);
	tools::endScene(w);
	w.endChunk();
	w.writeEndChunk();
	const std::string path = tempPath("inspect_behaviors.kelv");
	writeFile(path, w.getData());

	const SJsonValue v = inspectJson(path);
	const SJsonValue& scene = v["scenes"].Items.at(0);
	const SJsonValue& root = scene["behaviors"].Items.at(0);
	EXPECT_EQ(root["type"].NumberValue, 116);
	EXPECT_EQ(root["name"].StringValue, "on first frame");
	const SJsonValue& list = root["lists"].Items.at(0);
	EXPECT_EQ(list["name"].StringValue, "Action");
	ASSERT_EQ(list["actions"].Items.size(), 2u);
	EXPECT_EQ(list["actions"].Items[0]["name"].StringValue, "set or change a variable");
	const SJsonValue& nested = list["actions"].Items[1];
	EXPECT_EQ(nested["name"].StringValue, "if");
	ASSERT_EQ(nested["lists"].Items.size(), 1u) << "the absent else list is not listed";
	EXPECT_EQ(nested["lists"].Items[0]["actions"].Items.at(0)["type"].NumberValue, 14);
	const SJsonValue& lamp = scene["nodes"].Items.at(0)["behaviors"];
	ASSERT_EQ(lamp.Items.size(), 2u);
	EXPECT_EQ(lamp.Items[0]["name"].StringValue, "rotation");
	EXPECT_TRUE(lamp.Items[0]["lists"].Items.empty());
	ASSERT_EQ(lamp.Items[1]["lists"].Items.size(), 1u);
	EXPECT_EQ(lamp.Items[1]["lists"].Items[0]["name"].StringValue, "ActionOnEnterMouse");

	tools::SInspectReport report;
	tools::inspectFile(path.c_str(), report);
	const std::string text = tools::formatInspectText(report);
	EXPECT_NE(text.find("    behaviour 116 on first frame\n      Action: 2 actions\n"
	                    "        action 16 set or change a variable\n        action 17 if\n"
	                    "          Action: 1 actions\n            action 14 quit\n"),
		std::string::npos)
		<< text;
	EXPECT_NE(text.find("      behaviour 100 rotation\n"), std::string::npos) << text;
	std::remove(path.c_str());
}
