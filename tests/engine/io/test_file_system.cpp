// Paths, file lists, folder archives and the file system's search order.
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/io/IFileSystem.h"
#include "engine/io/IoTestHelpers.h"

using namespace orv;
using namespace orv::io;

namespace
{
//! Changes the working directory for one test and restores it afterwards.
class WorkingDirectoryGuard
{
public:
	explicit WorkingDirectoryGuard(const std::string& dir)
	{
		char buf[4096];
		// If getcwd fails, Saved stays empty and the destructor does not try to restore anything.
		if (getcwd(buf, sizeof(buf)))
			Saved = buf;
		// Changed records whether chdir succeeded; tests assert changed() before relying on the
		// new directory.
		Changed = chdir(dir.c_str()) == 0;
	}
	~WorkingDirectoryGuard()
	{
		// ADD_FAILURE records the failed restore without stopping, so the guard's destructor still
		// finishes.
		if (!Saved.empty() && chdir(Saved.c_str()) != 0)
			ADD_FAILURE() << "could not restore the working directory";
	}
	bool changed() const { return Changed; }

private:
	std::string Saved;
	bool Changed = false;
};

class FileSystemTest : public ::testing::Test
{
protected:
	Ref<IFileSystem> fs = Ref<IFileSystem>::adopt(createFileSystem());
	test::TempDir dir;
};
} // namespace

TEST_F(FileSystemTest, FolderPartAndBaseName)
{
	struct Case
	{
		const char* name;
		const char* dir;
		const char* base;
		const char* baseNoExt;
	};
	// Both slash kinds count as separators, a name with no folder has "." as its folder, only the
	// last extension is removed, and a trailing slash gives an empty base name.
	const Case cases[] = {
		{"a/b\\c.txt", "a/b", "c.txt", "c"},
		{"a\\b/c.txt", "a\\b", "c.txt", "c"},
		{"c.txt", ".", "c.txt", "c"},
		{"dir/archive.tar.gz", "dir", "archive.tar.gz", "archive.tar"},
		{"noext", ".", "noext", "noext"},
		{"/abs/", "/abs", "", ""},
		{"", ".", "", ""},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(fs->getFileDir(c.name), c.dir);
		EXPECT_EQ(fs->getFileBasename(c.name), c.base);
		EXPECT_EQ(fs->getFileBasename(c.name, false), c.baseNoExt);
	}
}

TEST_F(FileSystemTest, AbsolutePathResolvesDotsForMissingFiles)
{
	WorkingDirectoryGuard cwd(dir.path());
	ASSERT_TRUE(cwd.changed());
	// The expected paths are built from fs's own spelling of the working directory, not from
	// dir.path().
	const std::string base = fs->getWorkingDirectory();
	EXPECT_EQ(fs->getAbsolutePath("missing.txt"), base + "/missing.txt");
	EXPECT_EQ(fs->getAbsolutePath("./a/../b/./c.txt"), base + "/b/c.txt");
	// Doubled slashes collapse, and ".." at the root stays at the root, so "/.." gives "/".
	EXPECT_EQ(fs->getAbsolutePath("/x/y/../../z//w"), "/z/w");
	EXPECT_EQ(fs->getAbsolutePath("/.."), "/");
}

TEST_F(FileSystemTest, WorkingDirectoryAndFolders)
{
	const std::string sub = dir / "sub";
	EXPECT_TRUE(fs->createFolder(sub.c_str()));
	// Creating a folder that already exists still succeeds. Creating one over a file fails, and so
	// does creating one whose parent does not exist; parents are not made.
	EXPECT_TRUE(fs->createFolder(sub.c_str())); // exists already
	ASSERT_TRUE(test::writeWholeFile(dir / "file", "x"));
	EXPECT_FALSE(fs->createFolder((dir / "file").c_str()));
	EXPECT_FALSE(fs->createFolder((dir / "no/such/parent").c_str()));

	WorkingDirectoryGuard cwd(dir.path());
	ASSERT_TRUE(cwd.changed());
	EXPECT_TRUE(fs->changeWorkingDirectoryTo("sub"));
	EXPECT_EQ(std::string(fs->getWorkingDirectory()), sub);
	// A failed change leaves the working directory where it was.
	EXPECT_FALSE(fs->changeWorkingDirectoryTo("no-such-folder"));
	EXPECT_EQ(std::string(fs->getWorkingDirectory()), sub);
}

TEST_F(FileSystemTest, FileListOrdersFoldersFirstThenNamesIgnoringCase)
{
	ASSERT_TRUE(fs->createFolder((dir / "Zeta").c_str()));
	ASSERT_TRUE(fs->createFolder((dir / "alpha").c_str()));
	ASSERT_TRUE(test::writeWholeFile(dir / "b.txt", "12345"));
	ASSERT_TRUE(test::writeWholeFile(dir / "A.txt", ""));
	ASSERT_TRUE(test::writeWholeFile(dir / "c", "1"));

	WorkingDirectoryGuard cwd(dir.path());
	ASSERT_TRUE(cwd.changed());
	auto list = Ref<IFileList>::adopt(fs->createFileList());
	ASSERT_TRUE(list);
	// "." and ".." come first, then folders, then files, each group sorted ignoring case, so alpha
	// comes before Zeta and A.txt before b.txt; only the first 4 entries are directories.
	const char* expected[] = {".", "..", "alpha", "Zeta", "A.txt", "b.txt", "c"};
	ASSERT_EQ(list->getFileCount(), 7u);
	for (u32 i = 0; i < 7; ++i)
	{
		EXPECT_STREQ(list->getFileName(i), expected[i]) << i;
		EXPECT_EQ(list->isDirectory(i), i < 4) << i;
	}
	EXPECT_EQ(std::string(list->getFullFileName(5)), dir / "b.txt");
	// Index 7 equals the count, so it is out of range: both names are null and isDirectory is
	// false.
	EXPECT_EQ(list->getFileName(7), nullptr);
	EXPECT_EQ(list->getFullFileName(7), nullptr);
	EXPECT_FALSE(list->isDirectory(7));
}

TEST_F(FileSystemTest, FileListAtTheRootAddsNoSecondSlash)
{
	WorkingDirectoryGuard cwd("/");
	ASSERT_TRUE(cwd.changed());
	auto list = Ref<IFileList>::adopt(fs->createFileList());
	ASSERT_GT(list->getFileCount(), 2u);
	// Index 2 is the first entry after "." and "..", and at the root its full name must be "/"
	// followed by its name, with no doubled slash.
	EXPECT_EQ(std::string(list->getFullFileName(2)), std::string("/") + list->getFileName(2));
}

TEST_F(FileSystemTest, FolderArchivesReportTheRequestedName)
{
	ASSERT_TRUE(fs->createFolder((dir / "assets").c_str()));
	ASSERT_TRUE(test::writeWholeFile(dir / "assets/tex.png", "png!"));
	// Before the archive is added, the bare name is not found relative to the working directory.
	// Afterwards the folder archive supplies it, and the opened file reports the name that was
	// asked for.
	EXPECT_FALSE(fs->existFile("tex.png"));
	EXPECT_TRUE(fs->addFolderFileArchive((dir / "assets").c_str()));
	EXPECT_TRUE(fs->existFile("tex.png"));
	EXPECT_TRUE(fs->existFile(core::stringc("tex.png")));
	auto file = Ref<IReadFile>::adopt(fs->createAndOpenFile("tex.png"));
	ASSERT_TRUE(file);
	EXPECT_STREQ(file->getFileName(), "tex.png");
	EXPECT_EQ(test::readRest(file.get()), "png!");
	EXPECT_EQ(fs->createAndOpenFile("other.png"), nullptr);
}

TEST_F(FileSystemTest, DiskFilesAndWriteFiles)
{
	const std::string path = dir / "plain.txt";
	{
		// The inner scope destroys out's Ref before the file is checked and read back.
		auto out = Ref<IWriteFile>::adopt(fs->createAndWriteFile(path.c_str()));
		ASSERT_TRUE(out);
		out->write("abc", 3);
	}
	EXPECT_TRUE(fs->existFile(path.c_str()));
	EXPECT_FALSE(fs->existFile((dir / "nothing").c_str()));
	auto in = Ref<IReadFile>::adopt(fs->createAndOpenFile(path.c_str()));
	ASSERT_TRUE(in);
	EXPECT_EQ(test::readRest(in.get()), "abc");
	// Null and empty names, and null memory, make the factory functions return null.
	EXPECT_EQ(fs->createAndOpenFile(nullptr), nullptr);
	EXPECT_EQ(fs->createAndOpenFile(""), nullptr);
	EXPECT_EQ(fs->createAndWriteFile(nullptr), nullptr);
	EXPECT_EQ(fs->createMemoryReadFile(nullptr, 4, "m"), nullptr);
}
