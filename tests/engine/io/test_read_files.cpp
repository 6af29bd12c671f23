// Disk, window, memory and write files.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/io/CReadFile.h"
#include "engine/io/CWriteFile.h"
#include "engine/io/IReadFile.h"
#include "engine/io/IWriteFile.h"
#include "engine/io/IoTestHelpers.h"

using namespace orv;
using namespace orv::io;

namespace
{
//! A memory file over the bytes 0, 1, 2, ... (mod 256).
Ref<IReadFile> countingFile(s32 size)
{
	// Byte i holds i & 0xFF, so a read byte shows its offset modulo 256; offset 1000, for example,
	// holds 232.
	auto* data = new c8[static_cast<size_t>(size)];
	for (s32 i = 0; i < size; ++i)
		data[i] = static_cast<c8>(i & 0xFF);
	return Ref<IReadFile>::adopt(createMemoryReadFile(data, size, "counting", true));
}
} // namespace

TEST(ReadFile, DiskFileReadsSeeksAndMeasures)
{
	test::TempDir dir;
	// The name has non-ASCII UTF-8 bytes, so both the narrow and the UTF-16 factory must carry
	// such paths through to the file system.
	const std::string path = dir / "d\xC3\xA4t\xC3\xA4.bin"; // non-ASCII UTF-8 name
	ASSERT_TRUE(test::writeWholeFile(path, "0123456789"));

	auto file = Ref<IReadFile>::adopt(createReadFile(path.c_str()));
	ASSERT_TRUE(file);
	EXPECT_EQ(file->getSize(), 10);
	EXPECT_STREQ(file->getFileName(), path.c_str());
	char buf[16] = {};
	EXPECT_EQ(file->read(buf, 4), 4);
	EXPECT_EQ(std::string(buf, 4), "0123");
	// A relative seek adds to the position left by the read: 4 + 2 = 6.
	EXPECT_TRUE(file->seek(2, true));
	EXPECT_EQ(file->getPos(), 6);
	// Only 10 - 6 = 4 bytes remain, so a 16-byte request returns 4.
	EXPECT_EQ(file->read(buf, 16), 4);
	EXPECT_EQ(std::string(buf, 4), "6789");
	// Beyond the end the runtime library's seek succeeds and reads give nothing.
	EXPECT_TRUE(file->seek(50));
	EXPECT_EQ(file->read(buf, 4), 0);

	// The UTF-16 factory opens the same file and converts the name back.
	const core::stringw wide = core::utf8ToUtf16(path);
	auto wfile = Ref<IReadFile>::adopt(createReadFile(wide.c_str()));
	ASSERT_TRUE(wfile);
	EXPECT_STREQ(wfile->getFileName(), path.c_str());
	// The cast holds because the wide factory hands back a CReadFile, which also keeps the UTF-16
	// form of the name.
	EXPECT_EQ(static_cast<CReadFile*>(wfile.get())->getFileNameW(), wide);
}

TEST(ReadFile, MissingOrEmptyNamesOpenNothing)
{
	EXPECT_EQ(createReadFile(""), nullptr);
	EXPECT_EQ(createReadFile(static_cast<const c8*>(nullptr)), nullptr);
	EXPECT_EQ(createReadFile("/nonexistent/orv/file"), nullptr);
	// Constructing CReadFile on a missing path leaves an object that reports itself closed; read
	// gives 0 and seek fails.
	CReadFile closed("/nonexistent/orv/file");
	char buf[4];
	EXPECT_FALSE(closed.isOpen());
	EXPECT_EQ(closed.read(buf, 4), 0);
	EXPECT_FALSE(closed.seek(0));
}

TEST(ReadFile, FileBeyondSignedPositionsIsRefusedWithLog)
{
	test::TempDir dir;
	const std::string path = dir / "huge.bin";
	FILE* f = fopen(path.c_str(), "wb");
	ASSERT_NE(f, nullptr);
	// A sparse file of 2 GiB + 1 byte takes no real space.
	const int truncated = ftruncate(fileno(f), 0x80000001LL);
	fclose(f);
	if (truncated != 0)
		GTEST_SKIP() << "cannot make a sparse file here";

	test::RecordingLogger log;
	EXPECT_EQ(createReadFile(path.c_str()), nullptr);
	ASSERT_EQ(log.Entries.size(), 1u);
	EXPECT_EQ(log.Entries[0].Level, ELL_ERROR);
	EXPECT_EQ(log.Entries[0].Hint, path);
}

TEST(LimitReadFile, WindowOfHundredBytesAtThousand)
{
	auto base = countingFile(2000);
	ASSERT_TRUE(base->seek(1000));
	// The window begins at the base file's current position, so window offset 0 is base offset
	// 1000 and the window is 100 bytes long.
	auto window = Ref<IReadFile>::adopt(createLimitReadFile("win", base.get(), 100));
	ASSERT_TRUE(window);
	EXPECT_EQ(window->getSize(), 100);
	EXPECT_EQ(window->getPos(), 0);
	EXPECT_STREQ(window->getFileName(), "win");

	unsigned char buf[150];
	// The read is cut to the 100 bytes left in the window: byte 0 is 1000 & 0xFF = 232 and byte 99
	// is 1099 & 0xFF = 75.
	EXPECT_EQ(window->read(buf, 150), 100);
	EXPECT_EQ(buf[0], 1000 & 0xFF);
	EXPECT_EQ(buf[99], 1099 & 0xFF);
	EXPECT_EQ(window->getPos(), 100);
	EXPECT_EQ(window->read(buf, 1), 0);

	// Seeking exactly to the end is allowed. One byte past it fails and leaves the position
	// unchanged.
	EXPECT_TRUE(window->seek(100));
	EXPECT_FALSE(window->seek(101));
	EXPECT_EQ(window->getPos(), 100);

	ASSERT_TRUE(window->seek(80));
	// A relative seek past the end, 80 + 50 = 130, is clamped to 100 and still reports success,
	// unlike the absolute seek to 101.
	EXPECT_TRUE(window->seek(50, true));
	EXPECT_EQ(window->getPos(), 100);

	// Nothing before the window can be reached through it.
	ASSERT_TRUE(window->seek(10));
	// 10 - 11 = -1 lies before the window, so both the relative and the absolute seek fail and the
	// position stays at 10.
	EXPECT_FALSE(window->seek(-11, true));
	EXPECT_FALSE(window->seek(-1));
	EXPECT_EQ(window->getPos(), 10);
}

TEST(LimitReadFile, NestedWindowsReadTheOuterWindowsBytes)
{
	auto base = countingFile(300);
	ASSERT_TRUE(base->seek(100));
	// The outer window starts at base offset 100. The inner one starts at the outer's position 10,
	// which is base offset 110, so its 20 bytes are 110 to 129.
	auto outer = Ref<IReadFile>::adopt(createLimitReadFile("outer", base.get(), 100));
	ASSERT_TRUE(outer->seek(10));
	auto inner = Ref<IReadFile>::adopt(createLimitReadFile("inner", outer.get(), 20));

	unsigned char buf[64];
	EXPECT_EQ(inner->read(buf, 64), 20);
	EXPECT_EQ(buf[0], 110);
	EXPECT_EQ(buf[19], 129);
	EXPECT_EQ(inner->getPos(), 20);
	// A read through the inner window also moves the outer window, and a seek moves the base file:
	// inner 5 is base 100 + 10 + 5 = 115.
	EXPECT_EQ(outer->getPos(), 30);
	EXPECT_TRUE(inner->seek(5));
	EXPECT_EQ(base->getPos(), 115);
}

TEST(LimitReadFile, KeepsItsFileAliveAndSurvivesOddSizes)
{
	auto base = countingFile(10);
	// A negative size gives an empty window. The raw pointer is not wrapped in Ref, so it is
	// dropped by hand further down.
	IReadFile* window = createLimitReadFile("w", base.get(), -5);
	EXPECT_EQ(window->getSize(), 0);
	// Releasing the test's reference must not free the base file, because the window took its own
	// reference.
	base = Ref<IReadFile>(); // the window still holds a reference
	char c;
	EXPECT_EQ(window->read(&c, 1), 0);
	window->drop();
	EXPECT_EQ(createLimitReadFile("w", nullptr, 5), nullptr);
}

TEST(MemoryReadFile, ReadAndSeekBounds)
{
	char data[10] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'};
	auto file = Ref<IReadFile>::adopt(createMemoryReadFile(data, 10, "mem", false));
	ASSERT_TRUE(file);
	char buf[20];
	// Twenty bytes are asked for and ten exist, so the read stops at the end.
	EXPECT_EQ(file->read(buf, 20), 10);
	EXPECT_EQ(file->getPos(), 10);
	EXPECT_TRUE(file->seek(10));
	EXPECT_EQ(file->read(buf, 1), 0);
	EXPECT_FALSE(file->seek(11));
	EXPECT_FALSE(file->seek(-1));
	EXPECT_EQ(file->getPos(), 10);
	// From position 10, -3 lands on index 7, so the next two bytes are 'h' and 'i'.
	EXPECT_TRUE(file->seek(-3, true));
	EXPECT_EQ(file->read(buf, 2), 2);
	EXPECT_EQ(std::string(buf, 2), "hi");
	// The position is 9 after that read, so -10 would reach -1 and is refused. A negative byte
	// count reads nothing.
	EXPECT_FALSE(file->seek(-10, true));
	EXPECT_EQ(file->read(buf, -4), 0);
	EXPECT_EQ(createMemoryReadFile(nullptr, 10, "none", false), nullptr);
}

TEST(WriteFile, WritesAppendsAndReportsNames)
{
	test::TempDir dir;
	const std::string path = dir / "out.bin";
	{
		// Without append the file is opened fresh. The seek back to 0 lets "J" overwrite the first
		// byte, giving "Jello".
		auto file = Ref<IWriteFile>::adopt(createWriteFile(path.c_str(), false));
		ASSERT_TRUE(file);
		EXPECT_EQ(file->write("hello", 5), 5);
		EXPECT_EQ(file->getPos(), 5);
		EXPECT_TRUE(file->seek(0));
		EXPECT_EQ(file->write("J", 1), 1);
		EXPECT_STREQ(file->getFileName(), path.c_str());
	}
	EXPECT_EQ(test::readWholeFile(path), "Jello");
	{
		const core::stringw wide = core::utf8ToUtf16(path);
		// The UTF-16 factory with append set adds to the existing contents instead of replacing
		// them.
		auto file = Ref<IWriteFile>::adopt(createWriteFile(wide.c_str(), true));
		ASSERT_TRUE(file);
		EXPECT_EQ(file->write(" world", 6), 6);
	}
	EXPECT_EQ(test::readWholeFile(path), "Jello world");
	{
		// Opening again without append empties the file, even though nothing is written.
		auto file = Ref<IWriteFile>::adopt(createWriteFile(path.c_str(), false));
		ASSERT_TRUE(file);
	}
	EXPECT_EQ(test::readWholeFile(path), "");

	EXPECT_EQ(createWriteFile("", false), nullptr);
	EXPECT_EQ(createWriteFile((dir / "missing/dir/out.bin").c_str(), false), nullptr);
	// A CWriteFile on an empty name stays closed, so write returns 0 and seek fails.
	CWriteFile closed("", false);
	EXPECT_EQ(closed.write("x", 1), 0);
	EXPECT_FALSE(closed.seek(0));
}
