/*
 * Tests for CFileSettingsStore, which keeps named string and dword values for backslash-separated
 * keys as a values.reg text file in one folder per key under a root folder. Each test gets its own
 * root, named after the test under the test binary directory; SetUp deletes it and then opens a
 * fresh store over it. The tests check the file format, name matching that ignores case, the round
 * trip of every byte value, the reader's buffer limit, how the parser treats damaged lines, which
 * key paths are refused, and whether values written by several processes at once survive.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/io/CFileSettingsStore.h"

using namespace orv;
using namespace orv::io;

namespace
{
// The key's first component "Software" maps to the root itself, and the remaining components
// become subfolders, here Quillmora/VantorixApp.
const char* const Key = "Software\\Quillmora\\VantorixApp";

struct SettingsStoreTest : ::testing::Test
{
	void SetUp() override
	{
		root = std::string(ORV_TEST_BINARY_DIR) + "/settings_" +
		       ::testing::UnitTest::GetInstance()->current_test_info()->name();
		// This clears a previous run's folder before the store is created, so every test starts
		// without values.
		std::system(("rm -rf '" + root + "'").c_str());
		store = Ref<CFileSettingsStore>::adopt(new CFileSettingsStore(root));
	}
	std::string readBack(const char* name, u32 bufferSize = 4083)
	{
		std::string buffer(bufferSize, '\0');
		u32 length = 0;
		if (!store->readValue(Key, name, buffer.data(), bufferSize, length))
			return "<none>";
		return buffer.substr(0, length);
	}
	std::string root;
	Ref<CFileSettingsStore> store;
};
} // namespace

TEST_F(SettingsStoreTest, ValuesSurviveInTheKeysFolderAndNamesIgnoreCase)
{
	EXPECT_EQ(readBack("score"), "<none>") << "no key yet";
	ASSERT_TRUE(store->writeString(Key, "Score", "120"));
	ASSERT_TRUE(store->writeDword(Key, "Volume", 10));
	// Writing "SCORE" replaces the value stored as "Score". The file below still shows the first
	// spelling and keeps the values in the order they were first written.
	ASSERT_TRUE(store->writeString(Key, "SCORE", "130")) << "same value, other spelling";

	std::string file;
	{
		std::ifstream in(root + "/Quillmora/VantorixApp/values.reg");
		file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}
	// A string is quoted, and a dword is written as eight hex digits: 10 becomes 0000000a.
	EXPECT_EQ(file, "\"Score\"=\"130\"\n\"Volume\"=dword:0000000a\n");

	// A second store over the same folder (a later run) reads them back.
	Ref<CFileSettingsStore> later = Ref<CFileSettingsStore>::adopt(new CFileSettingsStore(root));
	u32 volume = 0;
	// A second store over the same root reads what the first one wrote, and lowercase names still
	// match.
	EXPECT_TRUE(later->readDword(Key, "volume", volume));
	EXPECT_EQ(volume, 10u);
	EXPECT_FALSE(later->readDword(Key, "score", volume)) << "a text is not a number";
	EXPECT_EQ(readBack("score"), "130");
	// Reading a dword as a raw value gives its four bytes, least significant first.
	EXPECT_EQ(readBack("volume"), std::string("\x0a\0\0\0", 4)) << "a number's raw bytes";
}

TEST_F(SettingsStoreTest, EveryByteRoundTripsAndTheBufferLimitHolds)
{
	std::string all;
	for (int i = 1; i < 256; ++i)
		all += static_cast<char>(i);
	all += '\0';
	// The value holds bytes 1 to 255 plus a trailing NUL, and the name holds a quote, a backslash
	// and a newline, so escaping is checked in both directions.
	ASSERT_TRUE(store->writeString(Key, "bytes \"quoted\" \\ \n name", all));
	EXPECT_EQ(readBack("bytes \"quoted\" \\ \n name"), all);

	ASSERT_TRUE(store->writeString(Key, "fits", std::string(4083, 'a')));
	ASSERT_TRUE(store->writeString(Key, "long", std::string(5000, 'b')));
	EXPECT_EQ(readBack("fits").size(), 4083u);
	EXPECT_EQ(readBack("long"), "<none>") << "longer than the buffer: not read";
}

TEST_F(SettingsStoreTest, DamagedLinesAreSkippedAndKeyPathsCannotLeaveTheRoot)
{
	const auto values = CFileSettingsStore::parseValues("\"a\"=\"1\"\n"
	                                                    "garbage\n"
	                                                    "\"b\"=dword:12\n"
	                                                    "\"c\"=\"unterminated\n"
	                                                    "\"d\"=\"bad \\q escape\"\n"
	                                                    "\"e\"=\"2\"\r\n"
	                                                    "\"A\"=\"3\"\n");
	// Only two entries survive. "garbage", the short dword, the unterminated string and the
	// unknown \q escape are dropped, and a CRLF line end is accepted. "A" overwrites "a" in its
	// first slot.
	ASSERT_EQ(values.size(), 2u);
	EXPECT_EQ(values[0].Text, "3") << "a later line of the same name wins";
	EXPECT_EQ(values[1].Name, "e");

	// Empty or bare keys, "." or ".." components, empty components and forward slashes all map to
	// no folder, and writes to them fail.
	for (const char* bad : {"", "Software", "Software\\..\\x", "Software\\a\\\\b", "Software\\a/b", "..", "Software\\."})
	{
		EXPECT_EQ(store->folderOf(bad), "") << bad;
		EXPECT_FALSE(store->writeString(bad, "v", "x")) << bad;
	}
	EXPECT_EQ(store->folderOf("Software\\A\\B"), root + "/A/B");
}

TEST_F(SettingsStoreTest, ConcurrentWritersKeepEachOthersValues)
{
	// Several processes write distinct names at once; the folder lock makes
	// every read-modify-write complete before the next starts.
	const int writers = 4, perWriter = 25;
	for (int w = 0; w < writers; ++w)
	{
		// Each child opens its own store over the shared root. _exit ends the child without
		// running the test framework's exit handlers or static destructors.
		const pid_t pid = ::fork();
		ASSERT_GE(pid, 0);
		if (pid == 0)
		{
			CFileSettingsStore s(root);
			for (int i = 0; i < perWriter; ++i)
				s.writeDword(Key, ("w" + std::to_string(w) + "_" + std::to_string(i)).c_str(), static_cast<u32>(i));
			::_exit(0);
		}
	}
	// The parent waits for all four children before it checks that each of the 100 names holds its
	// value.
	for (int w = 0; w < writers; ++w)
	{
		int status = 0;
		::wait(&status);
	}
	for (int w = 0; w < writers; ++w)
		for (int i = 0; i < perWriter; ++i)
		{
			// The start value 999 matches no written value, so a lookup that left v untouched
			// fails the check on the next line.
			u32 v = 999;
			EXPECT_TRUE(store->readDword(Key, ("w" + std::to_string(w) + "_" + std::to_string(i)).c_str(), v));
			EXPECT_EQ(v, static_cast<u32>(i));
		}
}
