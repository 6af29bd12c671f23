#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/docwriter/CKelvDocumentWriter.h"
#include "tools/inspect/CKelvInspector.h"
#include "tools/publish/CPublisher.h"

using namespace orv;
using namespace orv::tools;

namespace
{
std::string tempPath(const std::string& name)
{
	return std::string(ORV_TEST_BINARY_DIR) + "/publish_" + name;
}

void writeFile(const std::string& path, const std::vector<u8>& bytes)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<u8> readFile(const std::string& path)
{
	std::vector<u8> bytes;
	std::string error;
	readWholeFile(path, bytes, error);
	return bytes;
}

std::vector<u8> makeDocument(const char* version = "0450")
{
	CKelvDocumentWriter w;
	w.writeFileHeader("kelv", version);
	w.beginChunk(CKelvDocumentWriter::TAG_DOCUMENT);
	w.endChunk();
	w.beginArchive();
	w.writeEmbeddedFile(CKelvDocumentWriter::EMBEDDED_SCRIPT, "a.js", "print(1);");
	w.endArchive();
	w.writeEndChunk();
	return w.takeData();
}

struct PublishFixture : ::testing::Test
{
	void SetUp() override
	{
		writeFile(player, std::vector<u8>(4096, 0x7F));
		writeFile(doc, makeDocument());
	}
	std::string player = tempPath("player");
	std::string doc = tempPath("doc.kelv");
};
} // namespace

TEST_F(PublishFixture, WritesPlayerDocumentAndTrailerThatInspectReadsBack)
{
	SPublishOptions o;
	o.playerPath = player;
	o.documentPath = doc;
	o.outputPath = tempPath("out");
	o.trailer.width = 1024;
	o.trailer.height = 768;
	o.trailer.fullscreen = true;
	o.trailer.driverType = 5;
	o.trailer.stencil = true;
	o.trailer.vsync = true;
	o.trailer.depthBits = 24;
	o.trailer.colorBits = 32;
	o.trailer.antiAlias = true;
	o.trailer.loadingColor = 0xFF102030;
	o.trailer.loadingText = "Loading $PROGRESS$";
	o.trailer.flags = app::TRAILER_FLAG_DESKTOP_RESOLUTION;
	std::string error;
	ASSERT_TRUE(publish(o, error)) << error;

	struct stat st;
	ASSERT_EQ(::stat(o.outputPath.c_str(), &st), 0);
	EXPECT_TRUE(st.st_mode & S_IXUSR) << "the result is executable";
	EXPECT_EQ(static_cast<size_t>(st.st_size), 4096 + makeDocument().size() + app::PLAYER_TRAILER_SIZE);

	SInspectReport r;
	ASSERT_TRUE(inspectFile(o.outputPath.c_str(), r));
	ASSERT_TRUE(r.HasTrailer);
	EXPECT_EQ(r.Trailer.documentStart, 4096u);
	EXPECT_EQ(r.Trailer.width, 1024);
	EXPECT_TRUE(r.Trailer.fullscreen);
	EXPECT_EQ(r.Trailer.driverType, 5);
	EXPECT_TRUE(r.Trailer.antiAlias);
	EXPECT_EQ(r.Trailer.depthBits, 24);
	EXPECT_EQ(r.Trailer.loadingColor, 0xFF102030u);
	EXPECT_EQ(r.Trailer.loadingText, "Loading $PROGRESS$");
	EXPECT_EQ(r.Trailer.flags, 1);
	EXPECT_EQ(r.Result, 0);
	ASSERT_EQ(r.Archive.size(), 1u);
	EXPECT_EQ(r.Archive[0].Name, "a.js");
}

TEST_F(PublishFixture, RepublishingTakesTheDocumentAndPlayerOutOfAPublishedExecutable)
{
	SPublishOptions o;
	o.playerPath = player;
	o.documentPath = doc;
	o.outputPath = tempPath("first");
	std::string error;
	ASSERT_TRUE(publish(o, error)) << error;

	// A published executable serves both as the player and as the document
	// source; the result equals a fresh publication with the new settings.
	SPublishOptions again = o;
	again.playerPath = o.outputPath;
	again.documentPath = o.outputPath;
	again.outputPath = tempPath("second");
	again.trailer.width = 320;
	ASSERT_TRUE(publish(again, error)) << error;
	SPublishOptions fresh = o;
	fresh.outputPath = tempPath("fresh");
	fresh.trailer.width = 320;
	ASSERT_TRUE(publish(fresh, error)) << error;
	EXPECT_EQ(readFile(again.outputPath), readFile(fresh.outputPath));
}

TEST_F(PublishFixture, RefusesSourcesWithoutAPlayableDocument)
{
	std::vector<u8> truncated = makeDocument();
	truncated.resize(truncated.size() - 20); // into the archive, past the final chunk
	struct Case
	{
		const char* name;
		std::vector<u8> bytes;
		const char* message;
	} cases[] = {
	    {"garbage", std::vector<u8>(1000, 0x41), "neither a document nor an executable"},
	    {"empty", {}, "neither a document nor an executable"},
	    {"newer", makeDocument("0451"), "newer player"},
	    {"not_doc_chunk", {'k', 'e', 'l', 'v', '0', '4', '5', '0', 0, 0, 0, 0, 2, 0, 0, 0, 0, 0}, "not a document"},
	    {"truncated", truncated, "truncated"},
	};
	for (const auto& c : cases)
	{
		const std::string src = tempPath(c.name);
		writeFile(src, c.bytes);
		SPublishOptions o;
		o.playerPath = player;
		o.documentPath = src;
		o.outputPath = tempPath(std::string(c.name) + ".out");
		std::remove(o.outputPath.c_str());
		std::string error;
		EXPECT_FALSE(publish(o, error)) << c.name;
		EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
		struct stat st;
		EXPECT_NE(::stat(o.outputPath.c_str(), &st), 0) << "nothing is left behind for " << c.name;
	}
	SPublishOptions o;
	o.playerPath = tempPath("no_such_player");
	o.documentPath = doc;
	o.outputPath = tempPath("never");
	std::string error;
	EXPECT_FALSE(publish(o, error));
	EXPECT_NE(error.find("cannot open"), std::string::npos);
}
