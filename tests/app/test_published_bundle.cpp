// A published document as a user receives it: a bundle folder (the
// executable named after the title, lib/ with the libraries a desktop may
// lack, a desktop entry) and the same as a .tar.gz, started from another
// folder without LD_LIBRARY_PATH under the test's X display.
#include <gtest/gtest.h>

#include <filesystem>

#include "PublishedPlayerSupport.h"
#include "tools/publish/BundleLibraries.h"

using namespace orv;
using namespace orv::apptest;
namespace fs = std::filesystem;

namespace
{
struct SFileCopy
{
	fs::perms Mode;
	std::string Bytes;
	bool operator==(const SFileCopy& o) const { return Mode == o.Mode && Bytes == o.Bytes; }
};

//! Every file and folder below `root` (relative path -> mode and content).
std::map<std::string, SFileCopy> readTree(const std::string& root)
{
	std::map<std::string, SFileCopy> tree;
	for (const fs::directory_entry& e : fs::recursive_directory_iterator(root))
	{
		const std::string name = fs::relative(e.path(), root).string();
		tree[name] = {e.status().permissions(), e.is_regular_file() ? readText(e.path().string()) : std::string()};
	}
	return tree;
}

//! The dynamic loader's report for `executable`, run without LD_LIBRARY_PATH.
tools::SLoaderReport loaderReport(const std::string& executable, const std::string& name)
{
	std::string output;
	EXPECT_TRUE(runToEnd("env", {"-u", "LD_LIBRARY_PATH", "/lib64/ld-linux-x86-64.so.2", "--list", executable},
	                     outPath(name + ".ldlist.log"), output))
	    << output;
	return tools::parseLoaderList(output);
}
} // namespace

// The title holds quotes, a slash and non-ASCII letters: the file names keep
// what is safe, the desktop entry keeps the title.
TEST(PublishedBundle, RunsFromAnotherFolderWithTheLibrariesOfItsLibFolder)
{
	REQUIRE_DISPLAY();
	const std::string title = "Bundle \"test\" 1/2 \xc3\xbc";
	const std::string docPath = outPath("bundle.kelv");
	writeBytes(docPath, makeTwoSceneDocument("", title));
	const std::string folder = outPath("bundle");
	const std::string archive = outPath("bundle.tar.gz");
	fs::remove_all(folder);
	fs::remove(archive);
	std::string output;
	ASSERT_TRUE(runToEnd(VANTORIX_PUBLISH_EXE,
	                     {"--player", VANTORIX_PLAYER_EXE, "--document", docPath, "--bundle", folder, "--archive",
	                      archive, "--driver", "5"},
	                     outPath("bundle.publish.log"), output))
	    << output;

	const std::string name = "Bundle-test-1-2-\xc3\xbc";
	const std::string executable = folder + "/" + name;
	ASSERT_TRUE(fs::is_regular_file(executable)) << output;
	EXPECT_NE(fs::status(executable).permissions() & fs::perms::owner_exec, fs::perms::none);
	const std::string entry = readText(folder + "/" + name + ".desktop");
	EXPECT_NE(entry.find("\nName=" + title + "\n"), std::string::npos) << entry;
	EXPECT_NE(entry.find("/" + name + "\\\\\"\" %k\n"), std::string::npos) << entry;
	for (const char* library : {"libmozjs-102.so.0", "libSDL2-2.0.so.0", "libvorbisfile.so.3", "libdumb.so.1"})
		EXPECT_TRUE(fs::is_regular_file(folder + "/lib/" + library)) << library;
	EXPECT_FALSE(fs::exists(folder + "/lib/libc.so.6")) << "baseline libraries stay out";
	EXPECT_FALSE(fs::exists(folder + "/lib/libX11.so.6"));

	// The loader's own report: whatever the executable or a carried library
	// needs comes from lib/, unless it is a baseline library. Libraries from
	// elsewhere are those only baseline libraries need.
	const tools::SLoaderReport report = loaderReport(executable, "bundle");
	EXPECT_TRUE(report.Missing.empty());
	std::vector<std::string> neededByBundle, runPaths;
	std::string error;
	ASSERT_TRUE(tools::readDynamicSection(executable, neededByBundle, runPaths, error)) << error;
	for (const fs::directory_entry& e : fs::directory_iterator(folder + "/lib"))
		ASSERT_TRUE(tools::readDynamicSection(e.path().string(), neededByBundle, runPaths, error)) << error;
	for (const auto& library : report.Resolved)
	{
		const bool inLib = library.second.rfind(folder + "/lib/", 0) == 0;
		const bool needed =
		    std::find(neededByBundle.begin(), neededByBundle.end(), library.first) != neededByBundle.end();
		EXPECT_TRUE(inLib || tools::isBaselineLibrary(library.first) || !needed)
		    << library.first << " comes from " << library.second;
	}

	// Started from another folder, with an empty LD_LIBRARY_PATH.
	const std::string elsewhere = outPath("bundle_elsewhere");
	fs::create_directories(elsewhere);
	const SCapture c = runAndCapture("env", "bundle", {"-C", elsewhere, "LD_LIBRARY_PATH=", executable, "-windowed"}, 3);
	ASSERT_TRUE(c.image);
	EXPECT_TRUE(colorNear(c.pixel(320, 240), CubeColor)) << "the cube in the middle";
	EXPECT_TRUE(colorNear(c.pixel(2, 2), SceneABackground));
	EXPECT_EQ(c.title, title);

	// The archive unpacks to the same tree, under the folder's name.
	const std::string unpacked = outPath("bundle_unpacked");
	fs::remove_all(unpacked);
	fs::create_directories(unpacked);
	ASSERT_TRUE(runToEnd("tar", {"-xzf", archive, "-C", unpacked}, outPath("bundle.tar.log"), output)) << output;
	EXPECT_TRUE(readTree(folder) == readTree(unpacked + "/" + fs::path(folder).filename().string()))
	    << "the archive differs from the folder";

	if (!::testing::Test::HasFailure())
	{
		fs::remove_all(folder);
		fs::remove_all(unpacked);
		fs::remove(archive);
	}
}
