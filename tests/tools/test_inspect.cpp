// vantorix-inspect on documents and published executables, mostly through its
// JSON output, which is read back with nlohmann-json (whose parser also
// rejects strings that are not valid UTF-8).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

#include "app/SPlayerTrailer.h"
#include "document/KelvTestDocuments.h"
#include "document/KelvRecordTags.h"
#include "tools/docwriter/KelvBehaviorWriters.h"
#include "tools/docwriter/KelvRecordWriters.h"
#include "tools/inspect/CKelvInspector.h"

using namespace orv;
using Json = nlohmann::json;
using orv::tools::CKelvDocumentWriter;

namespace
{
// Test files go into the build's test binary folder; the tests remove them when done.
std::string tempPath(const char* name)
{
	return std::string(ORV_TEST_BINARY_DIR) + "/" + name;
}

// A failing ASSERT here returns only from this helper, not from the calling test. The write is
// skipped for an empty vector, which leaves a zero-byte file.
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

//! The JSON output for the file; members that are missing read as null.
Json inspectJson(const std::string& path)
{
	// The return of inspectFile is ignored here, so files that fail still yield a report to format
	// and check.
	tools::SInspectReport report;
	tools::inspectFile(path.c_str(), report);
	const std::string json = tools::formatInspectJson(report);
	// Parsing without exceptions yields a discarded value on malformed text, which the check below
	// reports along with the raw output.
	Json v = Json::parse(json, nullptr, false);
	EXPECT_FALSE(v.is_discarded()) << json;
	return v;
}

//! A document with odd names, to exercise the JSON escaping.
std::vector<u8> documentWithOddNames()
{
	// These options give the seven archive entries that expectTypicalDocument checks.
	test::STypicalDocumentOptions o;
	o.Textures = 2;
	o.Scripts = {{"quote\"back\\slash\ttab\x01.js", "a"}, {"bad\xff\xc0\x80utf8 \xc3\xa9.js", "b"}};
	return test::makeTypicalDocument(o);
}

// Shared by the plain and the published test, so the document must read the same whether or not it
// sits inside an executable.
void expectTypicalDocument(Json& v)
{
	ASSERT_TRUE(v["header"].is_object());
	EXPECT_EQ(v["header"]["magic"], "kelv");
	EXPECT_EQ(v["header"]["version"], "0450");
	EXPECT_EQ(v["result"], 0);

	Json& top = v["topLevel"];
	// Top-level chunks are the document (tag 1), the archive (12) and the end chunk (23) with its
	// 4-byte payload.
	ASSERT_EQ(top.size(), 3u);
	EXPECT_EQ(top[0]["tag"], 1);
	EXPECT_EQ(top[1]["tag"], 12);
	EXPECT_EQ(top[2]["tag"], 23);
	EXPECT_EQ(top[2]["size"], 4);

	Json& archive = v["archive"];
	ASSERT_EQ(archive.size(), 7u);
	EXPECT_EQ(archive[0]["name"], "C:/Users/author/Documents/textures/wall00.png");
	EXPECT_EQ(archive[0]["kind"], 1);
	EXPECT_EQ(archive[0]["length"], 300);
	EXPECT_EQ(archive[2]["name"], "#internal_lightmap0");
	EXPECT_EQ(archive[4]["name"], "#mesh_level");
	EXPECT_EQ(archive[4]["kind"], 4);
	// The name survives the inspector's escaping and nlohmann's unescaping unchanged.
	EXPECT_EQ(archive[5]["name"], "quote\"back\\slash\ttab\x01.js");
	EXPECT_EQ(archive[5]["kind"], 8);
	// Invalid bytes become U+FFFD; valid sequences stay.
	EXPECT_EQ(archive[6]["name"], "bad\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdutf8 \xc3\xa9.js");
}
} // namespace

TEST(Inspect, DocumentJson)
{
	const std::string path = tempPath("inspect_document.kelv");
	writeFile(path, documentWithOddNames());
	Json v = inspectJson(path);
	ASSERT_TRUE(v.is_object());
	EXPECT_TRUE(v.contains("trailer"));
	// A plain document still has the trailer member, but it is null.
	EXPECT_TRUE(v["trailer"].is_null());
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
	// documentStart is the length of the leading bytes, 4321, so the document follows them
	// directly and the trailer follows the document.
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
	// This flag reads back as 2 in the flags member checked below.
	t.flags = app::TRAILER_FLAG_HEAD_MOUNTED_DISPLAY;
	bytes.insert(bytes.end(), document.begin(), document.end());
	u8 trailer[app::PLAYER_TRAILER_SIZE];
	app::writePlayerTrailer(t, trailer);
	bytes.insert(bytes.end(), trailer, trailer + app::PLAYER_TRAILER_SIZE);

	const std::string path = tempPath("inspect_published.bin");
	writeFile(path, bytes);
	Json v = inspectJson(path);
	Json& tr = v["trailer"];
	ASSERT_TRUE(tr.is_object());
	EXPECT_EQ(tr["magic"], "0x12349876");
	EXPECT_EQ(tr["documentStart"], 4321);
	EXPECT_EQ(tr["documentSize"], document.size());
	EXPECT_EQ(tr["width"], 800);
	EXPECT_EQ(tr["height"], 600);
	EXPECT_FALSE(tr["fullscreen"].get<bool>());
	EXPECT_EQ(tr["driverType"], 4);
	// stencil is left as constructed here and reads back false.
	EXPECT_FALSE(tr["stencil"].get<bool>());
	EXPECT_TRUE(tr["vsync"].get<bool>());
	EXPECT_EQ(tr["depthBits"], 24);
	EXPECT_EQ(tr["colorBits"], 32);
	EXPECT_TRUE(tr["antiAlias"].get<bool>());
	// Colours are reported as 0x followed by eight uppercase hex digits.
	EXPECT_EQ(tr["loadingColor"], "0xFF000000");
	EXPECT_EQ(tr["loadingText"], "Loading \"$PROGRESS$\"...\n");
	EXPECT_EQ(tr["flags"], 2);
	expectTypicalDocument(v);

	// Archive offsets are within the document, not the executable.
	EXPECT_LT(v["archive"][0]["offset"].get<size_t>(), document.size());

	// A trailer that points past its own start is reported, not followed.
	t.documentSize += 1;
	// With documentSize one larger, start plus size ends one byte inside the trailer; the new
	// trailer overwrites the old one in place, so the file length stays the same.
	app::writePlayerTrailer(t, trailer);
	std::copy(trailer, trailer + app::PLAYER_TRAILER_SIZE, bytes.end() - app::PLAYER_TRAILER_SIZE);
	writeFile(path, bytes);
	Json bad = inspectJson(path);
	EXPECT_TRUE(bad["trailer"].is_object());
	// Result 3 comes with an error string and no archive, while the trailer is still parsed and
	// listed.
	EXPECT_EQ(bad["result"], 3);
	EXPECT_TRUE(bad["error"].is_string());
	EXPECT_TRUE(bad["archive"].empty());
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
	// Version 0451 is one past the 0450 of the typical document; the header count is left to
	// writeFileHeader's default.
	CKelvDocumentWriter tooNew;
	tooNew.writeFileHeader("kelv", "0451");
	tooNew.writeChunk(1, "", 0);
	// 500 garbage bytes are enough to yield a header but not a document; two or zero bytes yield
	// no header; a newer version reads a header and gives result 1.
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
		Json v = inspectJson(path);
		// All cases reuse one path, written and removed per case.
		EXPECT_EQ(v["result"], c.Result) << c.Label;
		EXPECT_EQ(v["header"].is_object(), c.HasHeader) << c.Label;
		EXPECT_TRUE(v["trailer"].is_null()) << c.Label;
		EXPECT_TRUE(v["archive"].empty()) << c.Label;
		std::remove(path.c_str());
	}

	// A file that cannot be opened gives result 3 and no header at all.
	Json missing = inspectJson(tempPath("does_not_exist.kelv"));
	EXPECT_EQ(missing["result"], 3);
	EXPECT_TRUE(missing["header"].is_null());
}

TEST(Inspect, JsonStringEscaping)
{
	// U+FFFD encoded as UTF-8.
	const std::string Fffd = "\xef\xbf\xbd";
	struct Case
	{
		std::string In;
		std::string Out;
	};
	const Case cases[] = {
		{"plain", "\"plain\""},
		{"a\"b\\c", "\"a\\\"b\\\\c\""},
		{"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
		{std::string("\x00\x1f\x7f", 3), "\"\\u0000\\u001f\x7f\""}, // DEL needs no escape
		{"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""},
		// Bytes that are not UTF-8 become U+FFFD: one for each byte that
		// cannot start or continue a sequence, one for a sequence cut short.
		{"\xff", "\"" + Fffd + "\""},
		{"\xc0\x80", "\"" + Fffd + Fffd + "\""},               // overlong
		{"\xed\xa0\x80", "\"" + Fffd + Fffd + Fffd + "\""},     // surrogate
		{"a\xe2\x82", "\"a" + Fffd + "\""},                     // cut short
		{"\xf4\x90\x80\x80", "\"" + Fffd + Fffd + Fffd + Fffd + "\""}, // past U+10FFFF
	};
	// Traces: 0xC0 can never lead a sequence and the 0x80 after it has no lead, so two
	// replacements; after 0xED the next byte must be 0x80 to 0x9F, so A0 fails and ED, A0 and 80
	// get one each; after 0xF4 the limit is 0x8F, so 90 fails and four result; E2 82 at the end is
	// a valid start cut off, so one.
	for (const Case& c : cases)
		EXPECT_EQ(tools::jsonString(c.In), c.Out);
}

TEST(Inspect, TextOutput)
{
	const std::string path = tempPath("inspect_text.kelv");
	// The default typical document holds 61 embedded files, which the text reports along with the
	// header and the load result.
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
	// The document chunk is closed empty and followed by tag 99, so the archive comes third.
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

	Json v = inspectJson(path);
	// The document still loads with result 0; only the archive is set aside.
	EXPECT_EQ(v["result"], 0);
	EXPECT_TRUE(v["archive"].empty()) << "the player loads nothing";
	Json& ignored = v["ignoredArchive"];
	ASSERT_TRUE(ignored.is_object());
	// The reason names the tag that was found where the archive was expected.
	EXPECT_NE(ignored["reason"].get<std::string>().find("tag 99, not the archive"), std::string::npos);
	ASSERT_EQ(ignored["entries"].size(), 1u);
	EXPECT_EQ(ignored["entries"][0]["name"], "late.js");

	tools::SInspectReport report;
	ASSERT_TRUE(tools::inspectFile(path.c_str(), report));
	const std::string text = tools::formatInspectText(report);
	EXPECT_NE(text.find("Embedded files: 0\n"), std::string::npos);
	EXPECT_NE(text.find("Archive ignored, 1 embedded files not loaded: the chunk after the document chunk is tag 99"),
		std::string::npos);

	// Where the archive is read, there is nothing ignored.
	writeFile(path, test::makeTypicalDocument());
	// The typical document places its archive directly after the document chunk.
	EXPECT_TRUE(inspectJson(path)["ignoredArchive"].is_null());
	std::remove(path.c_str());
}

// The command itself: output on stdout, exit status from the load result.
TEST(Inspect, CommandLine)
{
	const std::string doc = tempPath("inspect_cli.kelv");
	const std::string out = tempPath("inspect_cli.json");
	writeFile(doc, test::makeTypicalDocument());
	const std::string exe = VANTORIX_INSPECT;
	// Paths are quoted for the shell and stdout goes to a file; exit status 0 means the document
	// loaded.
	EXPECT_EQ(std::system(("\"" + exe + "\" \"" + doc + "\" --json > \"" + out + "\"").c_str()), 0);
	std::FILE* f = std::fopen(out.c_str(), "rb");
	ASSERT_NE(f, nullptr);
	std::string json;
	char buf[4096];
	size_t n;
	// The output is read in 4 KiB blocks until fread returns 0.
	while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0)
		json.append(buf, n);
	std::fclose(f);
	Json v = Json::parse(json, nullptr, false);
	EXPECT_FALSE(v.is_discarded()) << json;
	EXPECT_EQ(v["archive"].size(), 61u);

	// A missing file and a run with no arguments must both exit non-zero; their output is
	// discarded.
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
	// Start scene 1 and the settings are written inside the document chunk, ahead of the scenes.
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
	// Eye is begun before Lamp is ended, so it becomes Lamp's child; the three endNode calls then
	// close Eye, Lamp and root in that order.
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
	Json v = inspectJson(path);
	EXPECT_EQ(v["settings"]["title"], "Inspected");
	EXPECT_EQ(v["settings"]["flags"], 3);
	EXPECT_EQ(v["startScene"], 1);
	// Reads 10, the length of the document script "var a = 1;".
	EXPECT_EQ(v["script"], 10);
	Json& scenes = v["scenes"];
	ASSERT_EQ(scenes.size(), 2u);
	EXPECT_EQ(scenes[0]["type"], 0);
	EXPECT_EQ(scenes[0]["name"], "Hall");
	// The background is written as hex, in the same form as loadingColor.
	EXPECT_EQ(scenes[0]["background"], "0xFF102030");
	// The root node is neither counted nor listed: nodeCount 2 is Lamp and Eye, and nodes[0] is
	// Lamp.
	EXPECT_EQ(scenes[0]["nodeCount"], 2);
	Json& lamp = scenes[0]["nodes"].at(0);
	EXPECT_EQ(lamp["type"], "klgh");
	EXPECT_EQ(lamp["id"], 7);
	EXPECT_EQ(lamp["name"], "Lamp");
	ASSERT_EQ(lamp["children"].size(), 1u);
	EXPECT_EQ(lamp["children"][0]["type"], "kcam");
	EXPECT_EQ(scenes[1]["type"], 1);
	EXPECT_TRUE(scenes[1]["nodes"].empty());
	std::remove(path.c_str());

	// A file that is not a document has no records.
	const std::string bad = tempPath("inspect_records_bad.kelv");
	// Twenty 'x' bytes are not a document, so settings stay null and no scenes are listed.
	writeFile(bad, std::vector<u8>(20, 'x'));
	Json b = inspectJson(bad);
	EXPECT_TRUE(b["settings"].is_null());
	EXPECT_TRUE(b["scenes"].empty());
	std::remove(bad.c_str());
}

// Data after a document (here a megabyte of zero bytes, which reads as
// empty chunks) is listed only up to a cap and summarised in one line, in
// text and JSON alike.
TEST(Inspect, DataAfterTheDocumentIsSummarisedInOneLine)
{
	const std::vector<u8> document = test::makeTypicalDocument();
	std::vector<u8> bytes = document;
	// Zero bytes parse as tag 0 with size 0, six bytes each, so the padding reads as a long run of
	// empty chunks.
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
	// The cap is 16 here: the document's 3 top-level chunks plus 13 empty ones (78 bytes) are
	// listed, and the remaining 1048576 - 78 bytes are summarised.
	EXPECT_EQ(report.UnlistedOffset, unlistedOffset);
	EXPECT_EQ(report.UnlistedBytes, static_cast<s64>(bytes.size()) - unlistedOffset);

	const std::string text = tools::formatInspectText(report);
	EXPECT_NE(text.find("  not listed: " + std::to_string(report.UnlistedBytes) + " more bytes from offset " +
	                    std::to_string(unlistedOffset)),
	          std::string::npos)
	    << text;
	Json v = inspectJson(path);
	EXPECT_EQ(v["topLevel"].size(), tools::INSPECT_MAX_TOP_LEVEL_CHUNKS);
	EXPECT_EQ(v["topLevelNotListed"]["bytes"], report.UnlistedBytes);
	EXPECT_EQ(v["topLevelNotListed"]["offset"], unlistedOffset);

	// A plain document has nothing unlisted.
	writeFile(path, document);
	// Without padding, the summary member is absent and reads as null.
	EXPECT_TRUE(inspectJson(path)["topLevelNotListed"].is_null());
	std::remove(path.c_str());
}

// A file the inspector cannot read says why: missing, a directory, or
// larger than the player reads.
TEST(Inspect, FilesThatCannotBeOpenedSayWhy)
{
	const std::string large = tempPath("inspect_large.kelv");
	writeFile(large, test::makeTypicalDocument());
	// truncate extends the file with zero bytes to 2147483648 bytes, one more than the read limit
	// of 2147483647.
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
		// inspectFile returns false for each case and puts the reason in Error, which the text
		// output prints after "Error: ".
		EXPECT_FALSE(tools::inspectFile(c.path.c_str(), report));
		EXPECT_EQ(report.Error, c.error);
		EXPECT_NE(tools::formatInspectText(report).find("Error: " + c.error), std::string::npos);
	}
	std::remove(large.c_str());
}

TEST(Inspect, BehavioursAndActionListsByTypeName)
{
	kelv::SKelvActionRecord check = kelv::makeKelvActionRecord(kelv::EKAT_IF);
	// The if action gets only a Then list; its Else stays absent, so inspect shows one list for
	// it.
	check.as<kelv::SKelvIfAction>().Then = tools::makeActionList({kelv::makeKelvActionRecord(kelv::EKAT_QUIT)});
	kelv::SKelvBehaviorRecord first = kelv::makeKelvBehaviorRecord(kelv::EKBT_ON_FIRST_FRAME);
	first.as<kelv::SKelvOnFirstFrameRecord>().Action =
		tools::makeActionList({kelv::makeKelvActionRecord(kelv::EKAT_SET_VARIABLE), check});
	kelv::SKelvBehaviorRecord over = kelv::makeKelvBehaviorRecord(kelv::EKBT_MOUSE_OVER);
	// An empty Enter list is still present, so unlike the absent Else it is listed.
	over.as<kelv::SKelvMouseOverRecord>().Enter = tools::makeActionList({});

	CKelvDocumentWriter w;
	w.writeFileHeader();
	w.beginChunk(CKelvDocumentWriter::TAG_DOCUMENT);
	tools::beginScene(w, kelv::EKSCENE_3D, "Hall", 0xFF102030);
	tools::beginNodeTree(w);
	tools::beginNode(w, tools::nodeHeader(kelv::EKNODE_ROOT, 1, "root"));
	// Behaviours on the root are reported under the scene itself, since the root node is not among
	// the scene's nodes.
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

	Json v = inspectJson(path);
	Json& scene = v["scenes"].at(0);
	// Each behaviour and action is reported by its type number together with a readable name for
	// that type.
	Json& root = scene["behaviors"].at(0);
	EXPECT_EQ(root["type"], 116);
	EXPECT_EQ(root["name"], "on first frame");
	Json& list = root["lists"].at(0);
	EXPECT_EQ(list["name"], "Action");
	ASSERT_EQ(list["actions"].size(), 2u);
	EXPECT_EQ(list["actions"][0]["name"], "set or change a variable");
	Json& nested = list["actions"][1];
	EXPECT_EQ(nested["name"], "if");
	ASSERT_EQ(nested["lists"].size(), 1u) << "the absent else list is not listed";
	EXPECT_EQ(nested["lists"][0]["actions"].at(0)["type"], 14);
	Json& lamp = scene["nodes"].at(0)["behaviors"];
	ASSERT_EQ(lamp.size(), 2u);
	EXPECT_EQ(lamp[0]["name"], "rotation");
	EXPECT_TRUE(lamp[0]["lists"].empty());
	ASSERT_EQ(lamp[1]["lists"].size(), 1u);
	EXPECT_EQ(lamp[1]["lists"][0]["name"], "ActionOnEnterMouse");

	tools::SInspectReport report;
	tools::inspectFile(path.c_str(), report);
	const std::string text = tools::formatInspectText(report);
	// In the text, each list is indented two spaces more than its owner and each action two more
	// than its list, with the action count per list.
	EXPECT_NE(text.find("    behaviour 116 on first frame\n      Action: 2 actions\n"
	                    "        action 16 set or change a variable\n        action 17 if\n"
	                    "          Action: 1 actions\n            action 14 quit\n"),
		std::string::npos)
		<< text;
	EXPECT_NE(text.find("      behaviour 100 rotation\n"), std::string::npos) << text;
	std::remove(path.c_str());
}
