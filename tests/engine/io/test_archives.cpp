// Zip archives made by the system's zip tool, PAK archives made here, and
// damaged archives of both kinds.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/CPakReader.h"
#include "engine/io/CZipReader.h"
#include "engine/io/IFileSystem.h"
#include "engine/io/IoTestHelpers.h"

using namespace orv;
using namespace orv::io;

namespace
{
const std::string UnicodeFolder = "\xC3\xBCn\xC3\xAF"; // "ünï"
const std::string UnicodeName = "stra\xC3\x9F" "e.txt"; // "straße.txt"

// Writes v low byte first over two bytes that already exist at `at`; the string is never grown.
// For example, 12 written at offset 8 sets byte 8 to 0x0C and byte 9 to 0x00.
void putLe16(std::string& s, size_t at, u16 v)
{
	s[at] = static_cast<char>(v & 0xFF);
	s[at + 1] = static_cast<char>(v >> 8);
}

// Writes v as four bytes, low byte first, over existing bytes at `at`. For example, 0x7FFFFFF0
// becomes F0 FF FF 7F.
void putLe32(std::string& s, size_t at, u32 v)
{
	for (int i = 0; i < 4; ++i)
		s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

//! The files every test archive holds, and the archives made from them.
class ZipArchives : public ::testing::Test
{
protected:
	// Runs once for the suite. It writes the sample files into a temporary folder and builds four
	// archives from them. Ready becomes true only if every file was written and every zip run
	// succeeded; otherwise SetUp skips each test.
	static void SetUpTestSuite()
	{
		if (!test::haveTool("zip"))
			return;
		// Dir exists only when zip was found; TearDownTestSuite deletes it, and the TempDir
		// destructor then removes the folder with everything in it.
		Dir = new test::TempDir();
		const test::TempDir& d = *Dir;
		Files = {
			{"readme.txt", test::sampleText(20000, 1)},
			{"Dir/MixedCase.TXT", "Mixed case content\n"},
			{"deep/a/b/c/nested.bin", binary(5000)},
			{UnicodeFolder + "/" + UnicodeName, "gro\xC3\x9F\n"},
			{"empty.txt", ""},
			{"same.txt", "from the archive"},
		};
		for (const auto& f : Files)
		{
			const std::string path = d / f.first;
			// Every path has at least the slash added by operator/, so rfind always finds one. For
			// top-level names the parent is the temporary folder itself, and mkdir -p accepts
			// that.
			const std::string cmd = "mkdir -p '" + path.substr(0, path.rfind('/')) + "'";
			if (std::system(cmd.c_str()) != 0 || !test::writeWholeFile(path, f.second))
				return;
		}
		// Folders are passed rather than their files, so -r recurses into them. The folder with
		// non-ASCII bytes is single-quoted for the shell.
		const std::string inputs = "readme.txt Dir deep '" + UnicodeFolder + "' empty.txt same.txt";
		// The && chain stops at the first failed run. The outer archive holds stored.zip as a
		// stored entry, which ArchivesComeBeforeTheDiskAndMayNest mounts from inside it.
		Ready = test::runZip(d.path(), "-r deflated.zip " + inputs) && test::runZip(d.path(), "-0 -r stored.zip " + inputs) &&
			// Written to a pipe, zip cannot seek back and puts the sizes in data
			// descriptors after each entry's data (general purpose flag bit 3).
			test::runZip(d.path(), "-fz- -r - " + inputs + " | cat > descriptor.zip") &&
			test::runZip(d.path(), "-0 outer.zip stored.zip");
	}
	static void TearDownTestSuite()
	{
		delete Dir;
		Dir = nullptr;
	}
	void SetUp() override
	{
		if (!Ready)
			GTEST_SKIP() << "the zip tool is missing or failed; install the Debian package zip";
	}

	// Deterministic pseudo-random bytes: the top byte of each step of a linear congruential
	// sequence. Deflate gains nothing on them, so zip stores them uncompressed, which the check at
	// 869 expects.
	static std::string binary(size_t n)
	{
		std::string s(n, 0);
		unsigned x = 12345;
		for (char& c : s)
		{
			x = x * 1103515245u + 12345u;
			c = static_cast<char>(x >> 24);
		}
		return s;
	}

	// Valid only after SetUp has passed, because Dir is null when setup did not run.
	static std::string path(const std::string& name) { return *Dir / name; }

	// An unknown name yields an empty string, the same content as empty.txt.
	static std::string contentOf(const std::string& name)
	{
		for (const auto& f : Files)
			if (f.first == name)
				return f.second;
		return {};
	}

	// Copies the bytes into a heap buffer one byte longer than needed that this function does not
	// free. The memory file is given exactly bytes.size() bytes, so the extra byte is never part
	// of the archive.
	static Ref<CZipReader> reader(const std::string& bytes, bool ignoreCase = true, bool ignorePaths = true)
	{
		auto* data = new c8[bytes.size() + 1];
		memcpy(data, bytes.data(), bytes.size());
		auto file = Ref<IReadFile>::adopt(createMemoryReadFile(data, static_cast<s32>(bytes.size()), "mem.zip", true));
		return Ref<CZipReader>::adopt(new CZipReader(file.get(), ignoreCase, ignorePaths));
	}

	static inline test::TempDir* Dir = nullptr;
	static inline std::vector<std::pair<std::string, std::string>> Files;
	static inline bool Ready = false;
};
} // namespace

// Each archive is mounted and every file is looked up by its full stored path. The size and the
// bytes must match what was written, including the empty file and the non-ASCII path.
TEST_F(ZipArchives, EveryEntryReadsBackInEveryKindOfArchive)
{
	for (const char* archive : {"deflated.zip", "stored.zip", "descriptor.zip"})
	{
		SCOPED_TRACE(archive);
		auto fs = Ref<IFileSystem>::adopt(createFileSystem());
		ASSERT_TRUE(fs->addZipFileArchive(path(archive).c_str(), false, false));
		EXPECT_TRUE(fs->existFile("readme.txt"));
		if (std::string(archive) == "descriptor.zip")
		{
			auto zip = reader(test::readWholeFile(path(archive)));
			const SZipFileEntry* e = zip->getFileInfo(static_cast<u32>(zip->findFile("readme.txt")));
			ASSERT_NE(e, nullptr);
			// Bit 3 (value 8) of the general purpose flag marks sizes that follow the data in a
			// descriptor; only the archive written through the pipe must have it.
			EXPECT_NE(e->header.GeneralBitFlag & 8, 0);
		}
		for (const auto& f : Files)
		{
			SCOPED_TRACE(f.first);
			auto file = Ref<IReadFile>::adopt(fs->createAndOpenFile(f.first.c_str()));
			ASSERT_TRUE(file);
			EXPECT_EQ(file->getSize(), static_cast<s32>(f.second.size()));
			EXPECT_EQ(test::readRest(file.get()), f.second);
		}
	}
}

TEST_F(ZipArchives, EntriesAreSortedWithTheirNamesDerived)
{
	const std::string bytes = test::readWholeFile(path("deflated.zip"));
	auto zip = reader(bytes, true, true);
	// Files plus the folder entries zip -r records (Dir/, deep/, deep/a/, ...).
	ASSERT_GE(zip->getFileCount(), Files.size());
	// Entries must be ordered by their simple name, not by their full path.
	for (u32 i = 1; i < zip->getFileCount(); ++i)
		EXPECT_LE(zip->getFileInfo(i - 1)->simpleFileName, zip->getFileInfo(i)->simpleFileName);

	const SZipFileEntry* nested = zip->getFileInfo(static_cast<u32>(zip->findFile("nested.bin")));
	ASSERT_NE(nested, nullptr);
	EXPECT_EQ(nested->zipFileName, "deep/a/b/c/nested.bin");
	EXPECT_EQ(nested->path, "deep/a/b/c/");
	EXPECT_EQ(nested->simpleFileName, "nested.bin");
	// In the zip format, method 0 means stored and method 8 means deflate.
	EXPECT_EQ(nested->header.CompressionMethod, 0); // random bytes are stored
	const SZipFileEntry* readme = zip->getFileInfo(static_cast<u32>(zip->findFile("readme.txt")));
	ASSERT_NE(readme, nullptr);
	EXPECT_EQ(readme->header.CompressionMethod, 8);
	EXPECT_EQ(zip->getFileInfo(zip->getFileCount()), nullptr);
}

TEST_F(ZipArchives, LookupHonoursIgnoreCaseAndIgnorePaths)
{
	const std::string bytes = test::readWholeFile(path("deflated.zip"));
	struct Case
	{
		bool ignoreCase;
		bool ignorePaths;
		std::string request;
		bool found;
	};
	const std::string uni = UnicodeFolder + "/" + UnicodeName;
	// With ignorePaths set, the folders of a request are dropped, whichever slash they use.
	// Without it, the request must carry the stored folder, so a bare "mixedcase.txt" fails. With
	// ignoreCase off, the case must match exactly.
	const Case cases[] = {
		{true, true, "mixedcase.txt", true},
		{true, true, "MIXEDCASE.txt", true},
		{true, true, "other\\path/MixedCase.TXT", true},
		{true, true, UnicodeName, true},
		{true, false, "dir/mixedcase.txt", true},
		{true, false, "DIR/MixedCase.txt", true},
		{true, false, "mixedcase.txt", false},
		{false, true, "MixedCase.TXT", true},
		{false, true, "mixedcase.txt", false},
		{false, false, "Dir/MixedCase.TXT", true},
		{false, false, "dir/MixedCase.TXT", false},
		{false, false, uni, true},
		{false, false, "deep/a/b/c/nested.bin", true},
		{true, true, "absent.txt", false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.request + (c.ignoreCase ? " ignore-case" : "") + (c.ignorePaths ? " ignore-paths" : ""));
		// A new reader is built for each case because both flags are constructor arguments.
		auto zip = reader(bytes, c.ignoreCase, c.ignorePaths);
		auto file = Ref<IReadFile>::adopt(zip->openFile(c.request.c_str()));
		EXPECT_EQ(static_cast<bool>(file), c.found);
	}
}

TEST_F(ZipArchives, StoredEntriesAreWindowsNamedByLookupName)
{
	auto fs = Ref<IFileSystem>::adopt(createFileSystem());
	ASSERT_TRUE(fs->addZipFileArchive(path("stored.zip").c_str()));
	auto file = Ref<IReadFile>::adopt(fs->createAndOpenFile("deep/a/b/c/nested.bin"));
	ASSERT_TRUE(file);
	EXPECT_STREQ(file->getFileName(), "nested.bin");
	// The entry is 5000 bytes, so seeking to 4990 leaves the last 10 bytes to read, and 5001 lies
	// past the end.
	EXPECT_TRUE(file->seek(4990));
	EXPECT_EQ(test::readRest(file.get()), contentOf("deep/a/b/c/nested.bin").substr(4990));
	EXPECT_FALSE(file->seek(5001));

	auto fs2 = Ref<IFileSystem>::adopt(createFileSystem());
	ASSERT_TRUE(fs2->addZipFileArchive(path("deflated.zip").c_str()));
	auto inflated = Ref<IReadFile>::adopt(fs2->createAndOpenFile("readme.txt"));
	ASSERT_TRUE(inflated);
	EXPECT_STREQ(inflated->getFileName(), "readme.txt");
}

// Before mounting, the absolute path reads the disk file. After mounting, the same absolute path
// yields the archive's same.txt, so the lookup matched by file name alone and searched the
// archives first.
TEST_F(ZipArchives, ArchivesComeBeforeTheDiskAndMayNest)
{
	test::TempDir disk;
	ASSERT_TRUE(test::writeWholeFile(disk / "same.txt", "from the disk"));
	auto fs = Ref<IFileSystem>::adopt(createFileSystem());
	auto before = Ref<IReadFile>::adopt(fs->createAndOpenFile((disk / "same.txt").c_str()));
	ASSERT_TRUE(before);
	EXPECT_EQ(test::readRest(before.get()), "from the disk");

	ASSERT_TRUE(fs->addZipFileArchive(path("outer.zip").c_str()));
	// stored.zip is itself an entry of outer.zip.
	ASSERT_TRUE(fs->addZipFileArchive("stored.zip"));
	EXPECT_TRUE(fs->existFile("same.txt"));
	auto after = Ref<IReadFile>::adopt(fs->createAndOpenFile((disk / "same.txt").c_str()));
	ASSERT_TRUE(after);
	EXPECT_EQ(test::readRest(after.get()), "from the archive");
	EXPECT_FALSE(fs->addZipFileArchive("/nonexistent/archive.zip"));
}

TEST_F(ZipArchives, UnsupportedMethodIsLoggedAndOpensNothing)
{
	// Each local header starts with the PK 03 04 signature and holds its compression method at
	// offset 8. The search resumes 4 bytes later so the same signature is not found again. Central
	// directory records are left unchanged.
	std::string bytes = test::readWholeFile(path("deflated.zip"));
	// Every local header of the archive gets method 12.
	for (size_t at = bytes.find("PK\x03\x04"); at != std::string::npos; at = bytes.find("PK\x03\x04", at + 4))
		putLe16(bytes, at + 8, 12);
	test::RecordingLogger log;
	auto zip = reader(bytes, true, false);
	// The entry is still listed, but opening it fails and logs the error with the entry's name as
	// the hint.
	EXPECT_EQ(zip->openFile("readme.txt"), nullptr);
	EXPECT_TRUE(log.hasWithHint("file has unsupported compression method.", "readme.txt"));
	EXPECT_TRUE(log.has("file has unsupported compression method.", ELL_ERROR));
}

TEST_F(ZipArchives, LyingSizesAreLoggedAndNeverOverrun)
{
	// A one-entry deflated archive whose header fields are overwritten.
	const std::string original = test::readWholeFile(path("deflated.zip"));
	const auto zip0 = reader(original, true, false);
	const SZipFileEntry* readme = zip0->getFileInfo(static_cast<u32>(zip0->findFile("readme.txt")));
	ASSERT_NE(readme, nullptr);
	// A local header is 30 fixed bytes followed by the name and the extra field. Subtracting all
	// three from the data position gives the header's start.
	const size_t header = static_cast<size_t>(readme->fileDataPosition) - 30 - readme->header.FilenameLength -
		readme->header.ExtraFieldLength;
	const u32 realCompressed = readme->header.CompressedSize;
	const u32 realSize = readme->header.UncompressedSize;

	struct Case
	{
		const char* label;
		size_t field;
		u32 value;
		bool opens;
		const char* message;
	};
	// The offsets in a local header are 18 for the compressed size, 22 for the uncompressed size
	// and 26 for the 16-bit name length. Deflate cannot expand data beyond roughly 1032 to 1, so
	// 1100 times the compressed size claims an impossible size.
	const Case cases[] = {
		{"uncompressed size huge", 22, 0xFFFFFFF0u, false, "Error decompressing"},
		{"uncompressed size beyond deflate's ratio", 22, realCompressed * 1100, false, "Error decompressing"},
		{"uncompressed size one too many", 22, realSize + 1, false, "Error decompressing"},
		{"uncompressed size one too few", 22, realSize - 1, false, "Error decompressing"},
		{"compressed size past the end", 18, 0x7FFFFFF0u, true, "Zip entry's data runs past the end of the archive"},
		{"compressed size cut short", 18, realCompressed / 2, false, "Error decompressing"},
		{"name length past the end", 26, 0xFFFF, false, "Zip archive is truncated in a file name"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.label);
		std::string bytes = original;
		// putLe32 also overwrites the extra-field length at 28. For the name-length case, 0xFFFF
		// is written as FF FF 00 00, so putLe16 then restores FF FF and the extra-field length
		// becomes 0.
		putLe32(bytes, header + c.field, c.value);
		if (c.field == 26)
			putLe16(bytes, header + c.field, static_cast<u16>(c.value));
		test::RecordingLogger log;
		auto zip = reader(bytes, true, false);
		auto file = Ref<IReadFile>::adopt(zip->openFile("readme.txt"));
		// Only the oversized compressed-size case opens. Even then it must read back exactly the
		// original content, no more.
		EXPECT_EQ(static_cast<bool>(file), c.opens);
		if (file)
		{
			EXPECT_EQ(test::readRest(file.get()), contentOf("readme.txt"));
		}
		EXPECT_TRUE(log.has(c.message)) << c.message;
	}
}

TEST_F(ZipArchives, StoredEntryCannotClaimMoreThanItsData)
{
	const std::string original = test::readWholeFile(path("stored.zip"));
	auto zip0 = reader(original, true, false);
	const SZipFileEntry* e = zip0->getFileInfo(static_cast<u32>(zip0->findFile("readme.txt")));
	ASSERT_NE(e, nullptr);
	const size_t header = static_cast<size_t>(e->fileDataPosition) - 30 - e->header.FilenameLength - e->header.ExtraFieldLength;
	std::string bytes = original;
	// Offset 22 is the uncompressed size. Claiming 0x7FFFFFFF still reports the real 20000 bytes.
	putLe32(bytes, header + 22, 0x7FFFFFFF);
	auto zip = reader(bytes, true, false);
	auto file = Ref<IReadFile>::adopt(zip->openFile("readme.txt"));
	ASSERT_TRUE(file);
	EXPECT_EQ(file->getSize(), 20000);
}

TEST_F(ZipArchives, TruncatedArchivesKeepWhatIsWhole)
{
	const std::string original = test::readWholeFile(path("deflated.zip"));
	// Cuts at 29 and 31 fall on either side of the first 30-byte local header. Removing the last
	// 30 bytes removes the end-of-central-directory record. Nothing is expected beyond every
	// listed entry that opens being read to its end.
	for (size_t cut : {size_t(0), size_t(10), size_t(29), size_t(31), size_t(100), original.size() / 2, original.size() - 30})
	{
		SCOPED_TRACE(cut);
		test::RecordingLogger log;
		auto zip = reader(original.substr(0, cut));
		for (u32 i = 0; i < zip->getFileCount(); ++i)
		{
			auto file = Ref<IReadFile>::adopt(zip->openFile(static_cast<s32>(i)));
			if (file)
				test::readRest(file.get());
		}
	}
}

namespace
{
struct SPakItem
{
	std::string name;
	std::string data;
};

// Builds a PAK: a 12-byte header, then every item's data in order, then the directory. For two
// 4-byte items the data lies at 12 and 16, and the directory of two 64-byte records starts at 20
// with length 128.
std::string makePak(const std::vector<SPakItem>& items)
{
	std::string out(12, '\0');
	std::string dir;
	for (const SPakItem& it : items)
	{
		std::string record(64, '\0');
		// Names are cut to 56 bytes. A 56-byte name fills the field with no terminating zero, a
		// case the long-name item exercises.
		memcpy(&record[0], it.name.data(), std::min<size_t>(it.name.size(), 56));
		putLe32(record, 56, static_cast<u32>(out.size()));
		putLe32(record, 60, static_cast<u32>(it.data.size()));
		out += it.data;
		dir += record;
	}
	memcpy(&out[0], "PACK", 4);
	// At this point out.size() is the header plus all the data, which is where the appended
	// directory begins.
	putLe32(out, 4, static_cast<u32>(out.size()));
	putLe32(out, 8, static_cast<u32>(dir.size()));
	return out + dir;
}
} // namespace

TEST(PakArchive, EntriesOpenAsWindowsAfterZipsAndBeforeTheDisk)
{
	test::TempDir dir;
	const std::string pak = dir / "data.pak";
	ASSERT_TRUE(test::writeWholeFile(pak, makePak({{"maps/Level1.bsp", "level one"}, {"sound/beep.wav", "RIFF...."},
		{std::string(56, 'n'), "full-length name"}})));
	ASSERT_TRUE(test::writeWholeFile(dir / "beep.wav", "disk beep"));

	auto fs = Ref<IFileSystem>::adopt(createFileSystem());
	ASSERT_TRUE(fs->addPakFileArchive(pak.c_str()));
	EXPECT_FALSE(fs->addPakFileArchive((dir / "missing.pak").c_str()));
	// Found despite the different case and the backslash. The reported name is the lower-case
	// simple name.
	auto level = Ref<IReadFile>::adopt(fs->createAndOpenFile("MAPS\\level1.BSP"));
	ASSERT_TRUE(level);
	EXPECT_STREQ(level->getFileName(), "level1.bsp");
	EXPECT_EQ(level->getSize(), 9);
	EXPECT_EQ(test::readRest(level.get()), "level one");
	// The disk holds its own beep.wav, yet the absolute path yields the PAK entry, so the PAK is
	// searched before the disk.
	auto beep = Ref<IReadFile>::adopt(fs->createAndOpenFile((dir / "beep.wav").c_str()));
	EXPECT_EQ(test::readRest(beep.get()), "RIFF....");
	auto longName = Ref<IReadFile>::adopt(fs->createAndOpenFile(std::string(56, 'n').c_str()));
	ASSERT_TRUE(longName);
	EXPECT_EQ(test::readRest(longName.get()), "full-length name");
	EXPECT_TRUE(fs->existFile("level1.bsp"));
}

TEST(PakArchive, DamagedDirectoriesAreLoggedAndBounded)
{
	const std::string good = makePak({{"a.txt", "aaaa"}, {"b.txt", "bbbb"}});
	struct Case
	{
		const char* label;
		size_t field;
		u32 value;
		u32 entries;
		const char* message;
	};
	// The first directory record follows the 12-byte header and the two 4-byte items.
	const size_t firstRecord = 12 + 8;
	// A directory offset past the end keeps no entries. A directory length too large keeps the two
	// real records. Bad entry offsets or lengths keep both entries, but no entry may report more
	// bytes than the file holds.
	const Case cases[] = {
		{"directory past the end", 4, 0x7FFFFF00u, 0, "PAK directory lies past the end of the archive"},
		{"directory longer than the file", 8, 0xFFFFFFC0u, 2, "PAK directory lies past the end of the archive"},
		{"entry offset past the end", firstRecord + 56, 0x7FFFFFFFu, 2, "PAK entry's data lies past the end of the archive"},
		{"entry length past the end", firstRecord + 60, 0xFFFFFFFFu, 2, "PAK entry's data lies past the end of the archive"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.label);
		std::string bytes = good;
		putLe32(bytes, c.field, c.value);
		auto* data = new c8[bytes.size()];
		memcpy(data, bytes.data(), bytes.size());
		auto file = Ref<IReadFile>::adopt(createMemoryReadFile(data, static_cast<s32>(bytes.size()), "x.pak", true));
		test::RecordingLogger log;
		auto pak = Ref<CPakReader>::adopt(new CPakReader(file.get(), true, true));
		EXPECT_EQ(pak->getFileCount(), c.entries);
		EXPECT_TRUE(log.has(c.message));
		for (u32 i = 0; i < pak->getFileCount(); ++i)
		{
			auto entry = Ref<IReadFile>::adopt(pak->openFile(static_cast<s32>(i)));
			ASSERT_TRUE(entry);
			EXPECT_LE(entry->getSize(), static_cast<s32>(bytes.size()));
			test::readRest(entry.get());
		}
	}
	// A file that is not a PAK has no entries.
	auto* data = new c8[16]();
	auto file = Ref<IReadFile>::adopt(createMemoryReadFile(data, 16, "zero.pak", true));
	EXPECT_EQ(Ref<CPakReader>::adopt(new CPakReader(file.get(), true, true))->getFileCount(), 0u);
}
