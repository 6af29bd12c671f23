// The document writer: exact bytes of headers and nested chunks, and the
// script class files it embeds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "tools/docwriter/CKelvDocumentWriter.h"
#include "tools/docwriter/KelvBehaviorWriters.h"

using namespace orv;
using orv::tools::CKelvDocumentWriter;

namespace
{
// Reads a little-endian u32 starting at byte at; the top byte is cast first because a u8 promoted
// to int and shifted by 24 could overflow into the sign bit. The caller must keep at + 3 inside b.
u32 u32At(const std::vector<u8>& b, size_t at)
{
	return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<u32>(b[at + 3]) << 24);
}
} // namespace

TEST(KelvDocumentWriter, HeaderBytes)
{
	CKelvDocumentWriter w;
	w.writeFileHeader("kelV", "0449", 7);
	// Four magic bytes, four version characters, then the count as a little-endian u32, 12 bytes
	// in all.
	const std::vector<u8> expected = {'k', 'e', 'l', 'V', '0', '4', '4', '9', 7, 0, 0, 0};
	EXPECT_EQ(w.getData(), expected);
}

TEST(KelvDocumentWriter, NestedChunkSizesAreBackPatched)
{
	CKelvDocumentWriter w;
	// Each chunk header is a 2-byte tag and a u32 size that counts only the payload and is filled
	// in by endChunk; here chunk 1 starts at 0, chunk 2 at 10 and chunk 3 at 23.
	w.beginChunk(1);
	w.writeU32(5);
	w.beginChunk(2);
	w.writeString("abc");
	w.endChunk();
	w.beginChunk(3);
	w.endChunk();
	EXPECT_EQ(w.getOpenChunkCount(), 1u);
	// endChunk closes the innermost open chunk and returns false once none is left open.
	EXPECT_TRUE(w.endChunk());
	EXPECT_FALSE(w.endChunk());
	// The end chunk is tag 23 with a 4-byte zero payload, 10 bytes starting at offset 29.
	w.writeEndChunk();

	const std::vector<u8>& b = w.getData();
	ASSERT_EQ(b.size(), 6u + 4 + (6 + 7) + 6 + 10);
	EXPECT_EQ(b[0] | (b[1] << 8), 1);
	// Chunk 1's payload is the u32 (4), chunk 2 with its header and length-prefixed string (6 +
	// 7), and the empty chunk 3 (6): 23 bytes.
	EXPECT_EQ(u32At(b, 2), 4u + 13 + 6);
	EXPECT_EQ(b[10] | (b[11] << 8), 2);
	EXPECT_EQ(u32At(b, 12), 7u);
	EXPECT_EQ(u32At(b, 16), 3u); // string length
	EXPECT_EQ(u32At(b, 25), 0u); // empty chunk 3
	EXPECT_EQ(b[29] | (b[30] << 8), 23);
	EXPECT_EQ(u32At(b, 31), 4u);
	EXPECT_EQ(u32At(b, 35), 0u);
	// The offsets list each chunk start in the order the chunks were begun, the end chunk
	// included.
	EXPECT_EQ(w.getChunkOffsets(), (std::vector<size_t>{0, 10, 23, 29}));
}

TEST(KelvDocumentWriter, EmbeddedFileEntry)
{
	CKelvDocumentWriter w;
	w.beginArchive();
	w.writeEmbeddedFile(CKelvDocumentWriter::EMBEDDED_SCRIPT, "a.js", "xyz");
	EXPECT_TRUE(w.endArchive());
	const std::vector<u8>& b = w.getData();
	// 12 { 13 { kind, name, length, data } }
	EXPECT_EQ(b[0], 12);
	// Archive tag 12 holds entry tag 13, whose payload is the kind u32, the name as a
	// length-prefixed string (4 + 4), then the data length and bytes (4 + 3); the kind at offset
	// 12 reads 8.
	EXPECT_EQ(u32At(b, 2), 6u + 4 + 8 + 4 + 3);
	EXPECT_EQ(b[6], 13);
	EXPECT_EQ(u32At(b, 8), 4u + 8 + 4 + 3);
	EXPECT_EQ(u32At(b, 12), 8u);
	EXPECT_EQ(u32At(b, 16), 4u);
	EXPECT_EQ(u32At(b, 24), 3u);
	EXPECT_EQ(std::string(b.begin() + 28, b.end()), "xyz");
}

TEST(KelvDocumentWriter, PatchAndTake)
{
	CKelvDocumentWriter w;
	w.writeU32(1);
	EXPECT_TRUE(w.patchU32(0, 0xAABBCCDD));
	// Offset 1 would need bytes 1 to 4 of a 4-byte buffer, so the patch is refused and the data
	// stays as it is.
	EXPECT_FALSE(w.patchU32(1, 0));
	EXPECT_EQ(u32At(w.getData(), 0), 0xAABBCCDDu);
	// takeData moves the bytes out and leaves the writer empty.
	const std::vector<u8> taken = w.takeData();
	EXPECT_EQ(taken.size(), 4u);
	EXPECT_EQ(w.getSize(), 0u);
}

// Script-defined behaviours and actions queue their class's file from the
// script folder (once per class); the files become embedded scripts named by
// their class, and a missing file is left out and reported.
TEST(KelvDocumentWriter, ScriptClassFilesComeFromTheScriptFolder)
{
	const std::string folder = std::string(ORV_TEST_BINARY_DIR) + "/docwriter_classes";
	std::filesystem::create_directories(folder);
	// The temporary stream closes at the end of this statement, so the file is complete before it
	// is read below.
	std::ofstream(folder + "/Spinner.js") << "function Spinner() {}";

	// Each case pairs a folder with the path expected for class Spinner: a separator is added only
	// when the folder lacks one, backslashes stay as given, and a null Path means an empty folder
	// queues nothing.
	const struct
	{
		std::string Folder;
		const char* Path;
	} folders[] = {{"scripts", "scripts/Spinner.js"}, {"scripts/", "scripts/Spinner.js"},
		{"C:\\scripts\\", "C:\\scripts\\Spinner.js"}, {"", nullptr}};
	for (const auto& f : folders)
	{
		CKelvDocumentWriter w;
		w.setScriptFolder(f.Folder);
		kelv::SKelvBehaviorRecord behaviour = kelv::makeKelvBehaviorRecord(kelv::EKBT_EXTENSION_SCRIPT);
		behaviour.as<kelv::SKelvExtensionScriptRecord>().ClassName = "Spinner";
		tools::writeBehavior(w, behaviour);
		kelv::SKelvActionRecord action = kelv::makeKelvActionRecord(kelv::EKAT_EXTENSION_SCRIPT);
		action.as<kelv::SKelvExtensionScriptRecord>().ClassName = "Spinner";
		tools::writeAction(w, action);
		if (!f.Path)
		{
			EXPECT_TRUE(w.getScriptClassFiles().empty());
			continue;
		}
		// Both the behaviour and the action name Spinner, yet the class is queued only once.
		ASSERT_EQ(w.getScriptClassFiles().size(), 1u) << f.Folder;
		EXPECT_EQ(w.getScriptClassFiles()[0].first, "Spinner");
		EXPECT_EQ(w.getScriptClassFiles()[0].second, f.Path);
	}

	CKelvDocumentWriter w;
	w.setScriptFolder(folder);
	w.addScriptClassFile("Spinner");
	w.addScriptClassFile("Missing");
	w.beginArchive();
	// The missing class makes this return false, but Spinner is still written into the archive.
	EXPECT_FALSE(w.writeScriptClassFiles()) << "Missing.js is not there";
	w.endArchive();
	const std::vector<u8>& b = w.getData();
	// Archive chunk (6), entry chunk (6), kind, name "Spinner", data.
	ASSERT_EQ(b.size(), 6u + 6 + 4 + 4 + 7 + 4 + 21);
	// Archive header 6 and entry header 6 put the kind at offset 12; the name's length and text
	// then start at 16 and 20.
	EXPECT_EQ(u32At(b, 12), static_cast<u32>(CKelvDocumentWriter::EMBEDDED_SCRIPT));
	EXPECT_EQ(std::string(b.begin() + 20, b.begin() + 27), "Spinner");
	EXPECT_EQ(std::string(b.end() - 21, b.end()), "function Spinner() {}");
}
