#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "app/CPlayer.h"
#include "tools/docwriter/CKelvDocumentWriter.h"

using namespace orv;
using namespace orv::app;

namespace
{
std::string tempPath(const std::string& name)
{
	return std::string(ORV_TEST_BINARY_DIR) + "/player_" + name;
}

void writeFile(const std::string& path, const std::vector<u8>& bytes)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

//! A document with an empty document chunk and an archive holding a texture
//! and two scripts.
std::vector<u8> makeDocument()
{
	tools::CKelvDocumentWriter w;
	w.writeFileHeader();
	w.beginChunk(tools::CKelvDocumentWriter::TAG_DOCUMENT);
	w.endChunk();
	w.beginArchive();
	w.writeEmbeddedFile(tools::CKelvDocumentWriter::EMBEDDED_SCRIPT, "first.js", "var a = 1;");
	w.writeEmbeddedFile(tools::CKelvDocumentWriter::EMBEDDED_TEXTURE, "#internal_lightmap0", "\x89PNG....");
	w.writeEmbeddedFile(tools::CKelvDocumentWriter::EMBEDDED_SCRIPT, "second.js", "var b = 2;");
	w.endArchive();
	w.writeEndChunk();
	return w.takeData();
}

//! "Player" bytes, the document and a trailer: what publishing produces.
std::vector<u8> makeExecutable(const std::vector<u8>& doc, SPlayerTrailer t)
{
	std::vector<u8> exe(1000, 0xCC);
	t.documentStart = static_cast<u32>(exe.size());
	t.documentSize = static_cast<u32>(doc.size());
	exe.insert(exe.end(), doc.begin(), doc.end());
	u8 trailer[PLAYER_TRAILER_SIZE];
	writePlayerTrailer(t, trailer);
	exe.insert(exe.end(), trailer, trailer + PLAYER_TRAILER_SIZE);
	return exe;
}
} // namespace

TEST(Player, ReadsItsTrailerAndDocumentAndQueuesTheEmbeddedScripts)
{
	SPlayerTrailer t;
	t.width = 800;
	t.height = 600;
	t.driverType = 5;
	const std::string path = tempPath("published");
	writeFile(path, makeExecutable(makeDocument(), t));

	CPlayer player(SStartupSwitches(), path);
	EXPECT_EQ(CPlayer::getInstance(), &player);
	EXPECT_TRUE(player.getTrailer().present());
	EXPECT_EQ(player.getTrailer().width, 800);
	EXPECT_EQ(player.getDocumentLoadResult(), 0);
	ASSERT_EQ(player.getEmbeddedFiles().size(), 3u);
	EXPECT_EQ(player.getEmbeddedFiles()[1].Name, "#internal_lightmap0");
	ASSERT_EQ(player.getStartupScripts().size(), 2u);
	EXPECT_EQ(player.getStartupScripts()[0].first, "first.js");
	EXPECT_EQ(player.getStartupScripts()[1].second, "var b = 2;");

	// Every call gives a fresh window at the document's first byte, even after
	// the executable file was moved by another read.
	for (int i = 0; i < 2; ++i)
	{
		Ref<io::IReadFile> doc = Ref<io::IReadFile>::adopt(player.openEmbeddedDocument());
		ASSERT_TRUE(doc);
		EXPECT_STREQ(doc->getFileName(), "archive");
		EXPECT_EQ(doc->getPos(), 0);
		EXPECT_EQ(doc->getSize(), static_cast<s32>(player.getTrailer().documentSize));
		char magic[4];
		ASSERT_EQ(doc->read(magic, 4), 4);
		EXPECT_EQ(std::string(magic, 4), "kelv");
	}
	player.run();
}

TEST(Player, WithoutAValidTrailerUsesTheDefaultsAndLoadsNothing)
{
	struct Case
	{
		const char* name;
		std::vector<u8> bytes;
	} cases[] = {
	    {"empty", {}},
	    {"short", std::vector<u8>(100, 1)},
	    {"no_magic", std::vector<u8>(5000, 0x76)},
	};
	// A trailer whose document lies past the end of the file is refused too.
	SPlayerTrailer lying;
	std::vector<u8> exe = makeExecutable(makeDocument(), lying);
	exe.erase(exe.begin() + 10, exe.begin() + 400);
	for (auto& c : cases)
	{
		const std::string path = tempPath(c.name);
		writeFile(path, c.bytes);
		CPlayer player(SStartupSwitches(), path);
		EXPECT_FALSE(player.getTrailer().present()) << c.name;
		EXPECT_EQ(player.getTrailer().width, 640);
		EXPECT_EQ(player.getTrailer().driverType, 4);
		EXPECT_EQ(player.getDocumentLoadResult(), -1);
		EXPECT_EQ(player.openEmbeddedDocument(), nullptr);
	}
	const std::string path = tempPath("lying");
	writeFile(path, exe);
	CPlayer player(SStartupSwitches(), path);
	EXPECT_FALSE(player.getTrailer().present());
	CPlayer missing(SStartupSwitches(), tempPath("does_not_exist"));
	EXPECT_FALSE(missing.getTrailer().present());
}

TEST(Player, ScriptFileReplacesTheDocumentScriptUnlessEmptyOrMissing)
{
	const std::string exe = tempPath("scripted");
	writeFile(exe, makeExecutable(makeDocument(), SPlayerTrailer()));
	const std::string script = tempPath("override.js");
	writeFile(script, {'x', '\r', '\n', 'y', 0, 'z'});
	const std::string empty = tempPath("empty.js");
	writeFile(empty, {});

	SStartupSwitches s;
	s.scriptPath = script;
	{
		CPlayer player(s, exe);
		EXPECT_EQ(player.getDocumentScript(), std::string("x\r\ny\0z", 6)) << "read raw, no text translation";
		ASSERT_EQ(player.getStartupScripts().size(), 3u) << "the document script runs before the embedded ones";
		EXPECT_EQ(player.getStartupScripts()[0].second, player.getDocumentScript());
	}
	for (const std::string& p : {empty, tempPath("missing.js")})
	{
		s.scriptPath = p;
		CPlayer player(s, exe);
		EXPECT_TRUE(player.getDocumentScript().empty());
		EXPECT_EQ(player.getStartupScripts().size(), 2u);
	}
	// Without any document a script file still runs.
	s.scriptPath = script;
	CPlayer bare(s, "");
	EXPECT_EQ(bare.getStartupScripts().size(), 1u);
}
