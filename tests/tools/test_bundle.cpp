// Publishing as a bundle: the names and the desktop entry made from a title,
// reading the dynamic loader's report, the baseline libraries, and the inputs
// that are refused with nothing left behind. A bundle that plays is checked
// end to end in tests/app/test_published_bundle.cpp.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/docwriter/CKelvDocumentWriter.h"
#include "tools/docwriter/KelvRecordWriters.h"
#include "tools/publish/BundleLibraries.h"
#include "tools/publish/BundlePublisher.h"
#include "tools/publish/DesktopEntry.h"

using namespace orv;
using namespace orv::tools;
namespace fs = std::filesystem;

namespace
{
// The UTF-8 bytes of U+FFFD, the replacement character the desktop entry is expected to hold in
// place of invalid input bytes.
const std::string Fffd = "\xef\xbf\xbd";

std::string tempPath(const std::string& name)
{
	// Paths live under the test build folder with a bundle_ prefix, so they do not clash with
	// other tests' files.
	return std::string(ORV_TEST_BINARY_DIR) + "/bundle_" + name;
}

std::string readText(const std::string& path)
{
	// Reads the whole file in binary mode; a missing file gives an empty string.
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeText(const std::string& path, const std::string& text)
{
	// The stream is a temporary, so the file is flushed and closed at the end of this statement.
	std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

//! A document with `title` in `folder`; its path.
std::string writeDocument(const std::string& folder, const std::string& title)
{
	// Writes a minimal document: the file header, a document chunk holding only the settings with
	// the title, then the end chunk. The file name is fixed, so a folder holds one document.
	CKelvDocumentWriter w;
	w.writeFileHeader();
	w.beginChunk(CKelvDocumentWriter::TAG_DOCUMENT);
	kelv::SDocumentSettings settings;
	settings.Title = title;
	writeSettings(w, settings);
	w.endChunk();
	w.writeEndChunk();
	const std::string path = folder + "/document.kelv";
	const std::vector<u8> bytes = w.takeData();
	writeText(path, std::string(bytes.begin(), bytes.end()));
	return path;
}

//! A new empty folder for one test (tests may run at once).
std::string freshFolder(const std::string& name)
{
	const std::string path = tempPath(name);
	// Removing first clears anything an earlier, interrupted run left behind.
	fs::remove_all(path);
	fs::create_directories(path);
	return path;
}

//! What a failed publish could have left in `folder`: the folders bundles
//! are made in, and archive pieces.
std::vector<std::string> leftovers(const std::string& folder)
{
	std::vector<std::string> found;
	for (const fs::directory_entry& e : fs::directory_iterator(folder))
	{
		const std::string name = e.path().filename().string();
		// rfind with position 0 tests for a prefix: names that start with the working-folder
		// prefix, or that contain the archive-piece infix, count.
		if (name.rfind(".vantorix-bundle-", 0) == 0 || name.find(".tar.gz.") != std::string::npos)
			found.push_back(name);
	}
	return found;
}
} // namespace

TEST(BundleNames, FileNamesKeepWhatIsSafeInAPathAndOnACommandLine)
{
	const struct
	{
		std::string Title;
		std::string Name;
	} cases[] = {
	    {"Vantorix demo", "Vantorix-demo"},
	    {"A/B\\C \"quoted\" 'single' $HOME `cmd`", "A-B-C-quoted-single-HOME-cmd"},
	    {"\xc3\x9c" "ber Stra\xc3\x9f" "e", "\xc3\x9c" "ber-Stra\xc3\x9f" "e"}, // non-ASCII letters stay
	    {"bad\xff\xc0" "bytes", "bad-bytes"},                              // invalid UTF-8 goes
	    {"../../etc/passwd", "etc-passwd"},
	    {"-rf .", "rf"},
	    {"line\nbreak\ttab", "line-break-tab"},
	    {"", "game"},
	    {"///", "game"},
	    {"lib", "lib-game"}, // the library folder's name
	    {std::string(100, 'x'), std::string(64, 'x')},
	    {std::string(63, 'x') + "\xc3\xbc", std::string(63, 'x')}, // a letter is not cut in two
	};
	// Expected names: separators, quotes and shell characters become single hyphens; leading dots
	// and hyphens go; an empty result becomes "game"; "lib" gets "-game" appended; and length is
	// cut to 64 bytes without splitting a multi-byte letter.
	for (const auto& c : cases)
		EXPECT_EQ(bundleFileName(c.Title), c.Name) << c.Title;
}

TEST(BundleNames, DesktopEntryKeepsTheTitleEscapedAndStartsTheGameBesideIt)
{
	const struct
	{
		std::string Title;
		std::string Name;
	} cases[] = {
	    {"Quest \"2\" 1/2 \xc3\xbc", "Quest \"2\" 1/2 \xc3\xbc"},
	    {"back\\slash", "back\\\\slash"},
	    {"two\nlines\ttab\rcr", "two\\nlines\\ttab\\rcr"},
	    {" leading", "\\sleading"},
	    {"bell\x07", "bell "},
	    {"bad\xff", "bad" + Fffd},
	    {"", "Vantorix game"},
	};
	for (const auto& c : cases)
	{
		// Each entry must begin with the group header and type, and carry the title on a Name line
		// escaped as the cases show: backslash doubled, control letters written as \n \t \r, a
		// leading space as \s, other control bytes as a space, invalid bytes as U+FFFD, and an
		// empty title replaced.
		const std::string entry = desktopEntryText(c.Title, "Game");
		EXPECT_EQ(entry.rfind("[Desktop Entry]\nType=Application\n", 0), 0u) << entry;
		EXPECT_NE(entry.find("\nName=" + c.Name + "\n"), std::string::npos) << entry;
	}
	// sh -c 'exec "$(dirname "$0")/Game"' with the entry's own path as $0:
	// an argument quoted for the Exec key, then its backslashes doubled.
	EXPECT_NE(desktopEntryText("x", "Game").find("\nExec=sh -c \"exec \\\\\"\\\\$(dirname \\\\\"\\\\$0\\\\\")/Game\\\\\"\" %k\n"),
	          std::string::npos);
}

TEST(BundleLibraries, TheLoadersReportIsRead)
{
	// Lines follow the dynamic loader's list format. Only "name => absolute path" lines are
	// expected as resolved, so the arrowless vdso and loader lines, the garbage line and the
	// relative path are left out, and "not found" goes to Missing.
	const SLoaderReport r = parseLoaderList("\tlinux-vdso.so.1 (0x00007ffd1c5f2000)\n"
	                                        "\tlibSDL2-2.0.so.0 => /lib/x86_64-linux-gnu/libSDL2-2.0.so.0 (0x00007f)\n"
	                                        "\tlibspace.so => /opt/with space/libspace.so (0x1)\n"
	                                        "\tlibgone.so.3 => not found\n"
	                                        "\t/lib64/ld-linux-x86-64.so.2 (0x00007f71eccc3000)\n"
	                                        "garbage without an arrow\n"
	                                        "\tlibrelative.so => relative/path (0x2)\n");
	EXPECT_FALSE(r.Static);
	ASSERT_EQ(r.Resolved.size(), 2u);
	EXPECT_EQ(r.Resolved.at("libSDL2-2.0.so.0"), "/lib/x86_64-linux-gnu/libSDL2-2.0.so.0");
	// A path containing a space is kept whole up to the address in parentheses.
	EXPECT_EQ(r.Resolved.at("libspace.so"), "/opt/with space/libspace.so");
	EXPECT_EQ(r.Missing, std::vector<std::string>{"libgone.so.3"});
	// A report that says statically linked sets Static, unlike the one above.
	EXPECT_TRUE(parseLoaderList("\tstatically linked\n").Static);
}

TEST(BundleLibraries, BaselineLibrariesAreThoseEveryDesktopHas)
{
	// System, graphics, sound and desktop libraries that must count as baseline.
	for (const char* name : {"libc.so.6", "ld-linux-x86-64.so.2", "libm.so.6", "libstdc++.so.6", "libgcc_s.so.1",
	                         "libX11.so.6", "libXext.so.6", "libxcb-dri3.so.0", "libwayland-client.so.0", "libGL.so.1",
	                         "libEGL.so.1", "libOpenGL.so.0", "libGLdispatch.so.0", "libasound.so.2",
	                         "libpulse.so.0", "libfontconfig.so.1", "libfreetype.so.6", "libdbus-1.so.3"})
		EXPECT_TRUE(isBaselineLibrary(name)) << name;
	// These must not count as baseline, so a bundle would have to carry them.
	for (const char* name : {"libSDL2-2.0.so.0", "libmozjs-102.so.0", "libvorbis.so.0", "libdumb.so.1",
	                         "libpng16.so.16", "libjpeg.so.62", "libdw.so.1", "libunwind.so.8", "libxml2.so.2"})
		EXPECT_FALSE(isBaselineLibrary(name)) << name;
}

// Inputs that cannot give a bundle are refused with a reason; the target is
// not touched and no working folder or archive piece is left behind.
TEST(BundlePublisher, RefusedInputsLeaveNothingBehind)
{
	// Each target kind is prepared once: a folder with a file to keep, a folder holding a copy of
	// the document, a symbolic link to the full folder, a plain file, and two paths that must
	// never be created.
	const std::string base = freshFolder("refused");
	const std::string document = writeDocument(base, "Refused");
	const std::string full = base + "/full";
	fs::create_directories(full);
	writeText(full + "/mine.txt", "keep me");
	const std::string holdsDocument = base + "/holds_document";
	fs::create_directories(holdsDocument);
	writeText(holdsDocument + "/doc.kelv", readText(document));
	const std::string link = base + "/link";
	fs::create_directory_symlink(full, link);
	const std::string file = base + "/plain_file";
	writeText(file, "a file");
	const std::string fresh = base + "/fresh";
	const std::string freshArchive = base + "/fresh.tar.gz";

	const struct
	{
		const char* Label;
		std::string Player;
		std::string Document;
		std::string Folder;
		std::string Archive;
		bool Force;
		std::string Error;
	} cases[] = {
	    {"folder with files", VANTORIX_PLAYER_EXE, document, full, "", false,
	     "the folder exists and holds files (use --force to replace its contents)"},
	    {"folder is a link", VANTORIX_PLAYER_EXE, document, link, "", true, "it exists and is a symbolic link"},
	    {"folder is a file", VANTORIX_PLAYER_EXE, document, file, "", true, "it exists and is not a folder"},
	    {"forced over the input", VANTORIX_PLAYER_EXE, holdsDocument + "/doc.kelv", holdsDocument, "", true,
	     "refusing to replace"},
	    {"archive name", VANTORIX_PLAYER_EXE, document, "", base + "/out.zip", false, "must be named *.tar.gz"},
	    {"missing library", FIXTURE_MISSING_LIBRARY, document, fresh, freshArchive, false,
	     "needs libraries that cannot be found on this machine: libbundle_fixture_library.so"},
	    {"no run path to lib/", FIXTURE_NO_BUNDLE_PATH, document, fresh, "", false,
	     "does not look for libraries in lib/ beside itself"},
	    {"not a player", document, document, fresh, "", false, "is not executable"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Label);
		SBundleOptions o;
		o.Publish.playerPath = c.Player;
		o.Publish.documentPath = c.Document;
		o.Folder = c.Folder;
		o.Archive = c.Archive;
		o.Force = c.Force;
		SBundleResult result;
		std::string error;
		// Every case must fail with its reason; after each one, the checks below confirm no
		// leftovers, no new folder or archive, the kept file unchanged and the document copy still
		// in place.
		EXPECT_FALSE(publishBundle(o, result, error));
		EXPECT_NE(error.find(c.Error), std::string::npos) << error;
		EXPECT_EQ(leftovers(base), std::vector<std::string>{});
		EXPECT_FALSE(fs::exists(fresh));
		EXPECT_FALSE(fs::exists(freshArchive));
		EXPECT_EQ(readText(full + "/mine.txt"), "keep me");
		EXPECT_TRUE(fs::is_regular_file(holdsDocument + "/doc.kelv"));
	}
	// Removes the whole test folder.
	fs::remove_all(base);
}

// With --force, a folder that holds files is replaced by the bundle as a
// whole: nothing of the old contents stays.
TEST(BundlePublisher, ForceReplacesAFolderThatHoldsFiles)
{
	const std::string base = freshFolder("forced");
	const std::string folder = base + "/bundle";
	fs::create_directories(folder + "/lib");
	writeText(folder + "/old.txt", "old");
	writeText(folder + "/lib/libold.so", "old");
	SBundleOptions o;
	o.Publish.playerPath = VANTORIX_PLAYER_EXE;
	o.Publish.documentPath = writeDocument(base, "Forced");
	// A trailing slash names the same folder; with Force set, its old files, including those in
	// lib/, must be gone afterwards.
	o.Folder = folder + "/"; // the same folder
	o.Force = true;
	SBundleResult result;
	std::string error;
	ASSERT_TRUE(publishBundle(o, result, error)) << error;
	// The executable is named after the title, "Forced", with a .desktop file beside it.
	EXPECT_EQ(result.ExecutableName, "Forced");
	EXPECT_FALSE(fs::exists(folder + "/old.txt"));
	EXPECT_FALSE(fs::exists(folder + "/lib/libold.so"));
	EXPECT_TRUE(fs::is_regular_file(folder + "/Forced"));
	EXPECT_TRUE(fs::is_regular_file(folder + "/Forced.desktop"));
	// The bundle must have copied at least one library, and checkBundleLibraries must accept the
	// result.
	EXPECT_FALSE(result.Libraries.empty());
	EXPECT_EQ(leftovers(base), std::vector<std::string>{});
	EXPECT_TRUE(checkBundleLibraries(folder + "/Forced", error)) << error;
	fs::remove_all(base);
}
