/*
 * Checks the publishing tool end to end on files in the test binary directory. Each test writes a
 * player (the ELF header of the test's own executable plus filler) and a small document, calls
 * publish() and examines the result with stat, lstat, readFile() or inspectFile(). The fixture's
 * SetUp rewrites both inputs before every test, and all paths come from tempPath(), so a rerun
 * overwrites the files of the last run. The tests cover a publication read back field by field,
 * republishing from a published executable, refusals of bad documents, players, outputs and sizes,
 * and that a refusal leaves the output path without a new regular file.
 */
#include <gtest/gtest.h>

#include <elf.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/docwriter/CKelvDocumentWriter.h"
#include "tools/inspect/CKelvInspector.h"
#include "tools/publish/CPublisher.h"

using namespace orv;
using namespace orv::tools;

namespace
{
// The same name always gives the same path, so a file from an earlier run or test is overwritten,
// not added beside.
std::string tempPath(const std::string& name)
{
	return std::string(ORV_TEST_BINARY_DIR) + "/publish_" + name;
}

void writeFile(const std::string& path, const std::vector<u8>& bytes)
{
	// trunc makes a shorter write replace a longer old file completely.
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<u8> readFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	// A file that cannot be opened gives an empty vector, since the iterator over a failed stream
	// is at its end at once.
	return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

//! The start of an executable for this platform (the ELF header of the
//! test itself) followed by filler: what the publishing tool takes for a
//! player.
std::vector<u8> makePlayerBytes(size_t size = 4096)
{
	// Only the header is kept: it carries this platform's class and machine fields. resize(size,
	// 0x7F) then adds filler after it, so the default gives 64 header bytes and 4032 filler bytes,
	// 4096 in all.
	std::vector<u8> bytes = readFile("/proc/self/exe");
	bytes.resize(sizeof(Elf64_Ehdr));
	bytes.resize(size, 0x7F);
	return bytes;
}

void writeExecutable(const std::string& path, const std::vector<u8>& bytes)
{
	// Mode 0755 sets the run bit; a player without it is refused, as the not_runnable case below
	// shows.
	writeFile(path, bytes);
	::chmod(path.c_str(), 0755);
}

bool isRegularFile(const std::string& path)
{
	struct stat st;
	// lstat does not follow a link, so a symbolic link to a regular file counts as not regular
	// here.
	return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<u8> makeDocument(const char* version = "0450")
{
	// The smallest playable document: the header, an empty document chunk, an archive with one
	// script and the end chunk. A different version string lets a test make a document that is
	// newer than the player.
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
	// Runs before each test, so every test starts from an unchanged player of 4096 bytes and an
	// unchanged document.
	void SetUp() override
	{
		writeExecutable(player, makePlayerBytes());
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
	// The output is player, document and trailer one after the other, so its size is their sum.
	EXPECT_EQ(static_cast<size_t>(st.st_size), 4096 + makeDocument().size() + app::PLAYER_TRAILER_SIZE);

	SInspectReport r;
	ASSERT_TRUE(inspectFile(o.outputPath.c_str(), r));
	ASSERT_TRUE(r.HasTrailer);
	// The document starts where the 4096-byte player ends.
	EXPECT_EQ(r.Trailer.documentStart, 4096u);
	EXPECT_EQ(r.Trailer.width, 1024);
	EXPECT_TRUE(r.Trailer.fullscreen);
	EXPECT_EQ(r.Trailer.driverType, 5);
	EXPECT_TRUE(r.Trailer.antiAlias);
	EXPECT_EQ(r.Trailer.depthBits, 24);
	EXPECT_EQ(r.Trailer.loadingColor, 0xFF102030u);
	EXPECT_EQ(r.Trailer.loadingText, "Loading $PROGRESS$");
	// The single flag set above is expected to read back as 1.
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
	// The first output serves as both player and document, so publish has to split it back into
	// its parts.
	again.playerPath = o.outputPath;
	again.documentPath = o.outputPath;
	again.outputPath = tempPath("second");
	again.trailer.width = 320;
	ASSERT_TRUE(publish(again, error)) << error;
	SPublishOptions fresh = o;
	fresh.outputPath = tempPath("fresh");
	fresh.trailer.width = 320;
	ASSERT_TRUE(publish(fresh, error)) << error;
	// Byte equality shows that no part of the old trailer or old settings survives in the
	// republished file.
	EXPECT_EQ(readFile(again.outputPath), readFile(fresh.outputPath));
}

TEST_F(PublishFixture, RefusesSourcesWithoutAPlayableDocument)
{
	std::vector<u8> truncated = makeDocument();
	// The end chunk takes 10 bytes (a 6-byte header and a 4-byte payload), so cutting 20 removes
	// it and 10 more bytes of the archive entry.
	truncated.resize(truncated.size() - 20); // into the archive, past the final chunk
	// Each case gives a document source and a part of the message its refusal must contain.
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
		// Removing any old output first lets the stat check below show that this call created
		// nothing.
		std::remove(o.outputPath.c_str());
		std::string error;
		EXPECT_FALSE(publish(o, error)) << c.name;
		EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
		struct stat st;
		EXPECT_NE(::stat(o.outputPath.c_str(), &st), 0) << "nothing is left behind for " << c.name;
	}
	// A player path that does not exist is refused before anything is written.
	SPublishOptions o;
	o.playerPath = tempPath("no_such_player");
	o.documentPath = doc;
	o.outputPath = tempPath("never");
	std::string error;
	EXPECT_FALSE(publish(o, error));
	EXPECT_NE(error.find("cannot open"), std::string::npos);
}

// The player must be an executable of this platform; directories and
// other non-files are named as such.
TEST_F(PublishFixture, RefusesPlayersThatAreNotExecutablesOfThisPlatform)
{
	std::vector<u8> otherMachine = makePlayerBytes();
	// Byte 18 is the ELF e_machine field, stored little-endian here; setting it to EM_S390 with a
	// zero high byte keeps a valid header for another machine.
	otherMachine[18] = static_cast<u8>(EM_S390);
	otherMachine[19] = 0;
	const std::string notRunnable = tempPath("not_runnable");
	writeFile(notRunnable, makePlayerBytes());
	::chmod(notRunnable.c_str(), 0644);
	const std::string directory = tempPath("a_directory");
	::mkdir(directory.c_str(), 0755);
	struct Case
	{
		const char* name;
		// The path is tempPath(name), so the two prepared cases above are found by their path and
		// not rewritten.
		std::vector<u8> bytes; // written with the run bit, unless the file is named above
		const char* message;
	} cases[] = {
	    {"empty_player", {}, "is empty, not a player executable"},
	    {"text_player", std::vector<u8>(4096, 'x'), "is not an executable program"},
	    {"short_player", {0x7F, 'E', 'L', 'F'}, "is not an executable program"},
	    {"other_machine", otherMachine, "is not an executable of this platform"},
	    {"not_runnable", {}, "is not executable (no run permission)"},
	    {"a_directory", {}, "is a directory"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		SPublishOptions o;
		o.playerPath = tempPath(c.name);
		// These two paths already hold what the case needs; writing them would replace the file
		// mode and fail on the directory.
		if (o.playerPath != notRunnable && o.playerPath != directory)
			writeExecutable(o.playerPath, c.bytes);
		o.documentPath = doc;
		o.outputPath = tempPath(std::string(c.name) + ".out");
		std::remove(o.outputPath.c_str());
		std::string error;
		EXPECT_FALSE(publish(o, error));
		EXPECT_NE(error.find(c.message), std::string::npos) << error;
		// Every player refusal must also name the player path.
		EXPECT_NE(error.find(o.playerPath), std::string::npos) << error;
		EXPECT_FALSE(isRegularFile(o.outputPath));
	}

	SPublishOptions o;
	o.playerPath = player;
	// A directory as the document source is refused by name as well.
	o.documentPath = directory;
	o.outputPath = tempPath("dir_doc.out");
	std::string error;
	EXPECT_FALSE(publish(o, error));
	EXPECT_NE(error.find("is a directory"), std::string::npos) << error;
}

// Every refusal names its reason, also for an executable whose trailer
// gives an empty document.
TEST_F(PublishFixture, AnExecutableWithAnEmptyDocumentIsRefusedWithAReason)
{
	std::vector<u8> exe = makePlayerBytes();
	app::SPlayerTrailer t;
	t.magic = app::PLAYER_TRAILER_MAGIC;
	// The trailer points right after the 4096-byte player and gives size 0, so the document is
	// empty and not missing.
	t.documentStart = static_cast<u32>(exe.size());
	t.documentSize = 0;
	u8 trailer[app::PLAYER_TRAILER_SIZE];
	app::writePlayerTrailer(t, trailer);
	// The trailer goes at the very end, after the player bytes.
	exe.insert(exe.end(), trailer, trailer + sizeof(trailer));
	const std::string source = tempPath("empty_document_exe");
	writeExecutable(source, exe);
	SPublishOptions o;
	o.playerPath = player;
	o.documentPath = source;
	o.outputPath = tempPath("empty_document.out");
	std::string error;
	EXPECT_FALSE(publish(o, error));
	EXPECT_NE(error.find("carries an empty document"), std::string::npos) << error;
}

// The output replaces a regular file only: a symbolic link, a directory or
// a special file stays as it was.
TEST_F(PublishFixture, OutputsThatAreNotRegularFilesAreRefusedAndLeftAlone)
{
	const std::string target = tempPath("link_target");
	writeFile(target, {'k', 'e', 'e', 'p'});
	const std::string link = tempPath("a_link");
	// symlink fails when the name exists, so a link from an earlier run is removed first; the same
	// goes for the fifo below.
	std::remove(link.c_str());
	ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
	const std::string fifo = tempPath("a_fifo");
	std::remove(fifo.c_str());
	ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
	const std::string directory = tempPath("out_directory");
	::mkdir(directory.c_str(), 0755);
	struct Case
	{
		std::string path;
		const char* message;
	} cases[] = {
	    {link, "it exists and is a symbolic link"},
	    {fifo, "it exists and is not a regular file"},
	    {directory, "it exists and is a directory"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.path);
		SPublishOptions o;
		o.playerPath = player;
		o.documentPath = doc;
		o.outputPath = c.path;
		std::string error;
		EXPECT_FALSE(publish(o, error));
		EXPECT_NE(error.find(c.message), std::string::npos) << error;
	}
	// The link's target still holds its four bytes, so nothing was written through the link.
	EXPECT_EQ(readFile(target), (std::vector<u8>{'k', 'e', 'e', 'p'})) << "nothing written through the link";
	struct stat st;
	ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
	EXPECT_TRUE(S_ISFIFO(st.st_mode));
	ASSERT_EQ(::lstat(link.c_str(), &st), 0);
	EXPECT_TRUE(S_ISLNK(st.st_mode));

	// An existing regular file is replaced.
	SPublishOptions o;
	o.playerPath = player;
	o.documentPath = doc;
	o.outputPath = target;
	std::string error;
	// A plain regular file at the output path is overwritten by a full publication.
	EXPECT_TRUE(publish(o, error)) << error;
	EXPECT_EQ(readFile(target).size(), 4096 + makeDocument().size() + app::PLAYER_TRAILER_SIZE);
}

// Sizes are checked before anything is read, and the copy goes in pieces:
// a large document costs no memory of its size, one too large for the
// player is refused at once with the limit.
TEST_F(PublishFixture, LargeDocumentsAreCopiedInPiecesAndTooLargeOnesRefused)
{
	// 128 << 20 is 134217728 bytes, 128 MiB of padding after the document.
	const u64 padding = 128u << 20;
	const std::string large = tempPath("large.kelv");
	writeFile(large, makeDocument());
	// Extending with truncate adds zero bytes without writing them, giving a large source cheaply.
	ASSERT_EQ(::truncate(large.c_str(), static_cast<off_t>(makeDocument().size() + padding)), 0);
	struct rusage before, after;
	::getrusage(RUSAGE_SELF, &before);
	SPublishOptions o;
	o.playerPath = player;
	o.documentPath = large;
	o.outputPath = tempPath("large.out");
	std::string error;
	ASSERT_TRUE(publish(o, error)) << error;
	::getrusage(RUSAGE_SELF, &after);
	struct stat st;
	ASSERT_EQ(::stat(o.outputPath.c_str(), &st), 0);
	EXPECT_EQ(static_cast<u64>(st.st_size), 4096 + makeDocument().size() + padding + app::PLAYER_TRAILER_SIZE);
	// ru_maxrss is in KiB on Linux, so the limit is 32 MiB, a quarter of the padding; reading the
	// whole document into memory would exceed it.
	EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 32 * 1024) << "peak memory grew by " << (after.ru_maxrss - before.ru_maxrss) << " KiB";
	std::remove(o.outputPath.c_str());

	// 3ull << 30 is 3221225472 bytes, more than the 2147483647 bytes the message gives as the
	// player's limit.
	ASSERT_EQ(::truncate(large.c_str(), static_cast<off_t>(3ull << 30)), 0);
	o.outputPath = tempPath("too_large.out");
	EXPECT_FALSE(publish(o, error));
	EXPECT_NE(error.find("is too large: 3221225472 bytes; the player reads files of at most 2147483647 bytes"),
	          std::string::npos)
	    << error;
	// The refusal comes before any output file is made.
	EXPECT_FALSE(isRegularFile(o.outputPath));
	std::remove(large.c_str());
}
