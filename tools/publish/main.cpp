// vantorix-publish: makes a playable executable from the player and a document.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/publish/BundlePublisher.h"
#include "tools/publish/CPublisher.h"

using namespace orv;

namespace
{
// Prints the help text to stderr; main calls it for -h and --help (exit 0) and for an unknown
// option or missing required arguments (exit 2).
void usage()
{
	std::fputs(
	    "usage: vantorix-publish --player PLAYER --document DOC -o OUTPUT [options]\n"
	    "       vantorix-publish --player PLAYER --document DOC --bundle FOLDER [--archive FILE.tar.gz] [options]\n"
	    "  DOC is a document file or an executable that already carries one.\n"
	    "outputs (one or more):\n"
	    "  -o OUTPUT                   one executable, for machines that have the player's libraries\n"
	    "  --bundle FOLDER             a folder to zip and send: the executable named after the\n"
	    "                              document's title, lib/ with the libraries a desktop may\n"
	    "                              lack, and a .desktop entry\n"
	    "  --archive FILE.tar.gz       the same folder as one archive\n"
	    "  --force                     replace a bundle folder that holds files\n"
	    "options:\n"
	    "  --width N --height N        window size (default 640 x 480)\n"
	    "  --fullscreen                switch the display mode\n"
	    "  --driver N                  0 null, 1/2 software, 3/4 Direct3D, 5 OpenGL (default 4)\n"
	    "  --stencil --vsync --anti-alias\n"
	    "  --depth-bits N --color-bits N   (default 16 and 16)\n"
	    "  --loading-color 0xAARRGGBB  loading-screen background\n"
	    "  --loading-text TEXT         loading-screen text ($PROGRESS$ shows the progress)\n"
	    "  --desktop-resolution        use the desktop resolution as window size\n"
	    "  --head-mounted-display      render for a head-mounted display\n",
	    stderr);
}

// Base 0 lets strtoll take decimal, 0x hex or a leading-0 octal number, so "0xFF000000" gives
// 4278190080, inside 0..0xFFFFFFFF for --loading-color, while "08" stops at '8' and fails the *end
// test. An empty string, trailing characters, an overflow or a value outside [min, max] return
// false and leave out unchanged.
bool parseNumber(const char* text, long long min, long long max, long long& out)
{
	char* end = nullptr;
	// strtoll sets errno only when it fails, so a leftover nonzero errno would wrongly reject a
	// good number.
	errno = 0;
	const long long v = std::strtoll(text, &end, 0);
	if (errno != 0 || end == text || *end != '\0' || v < min || v > max)
		return false;
	out = v;
	return true;
}
} // namespace

int main(int argc, char** argv)
{
	tools::SBundleOptions bundle;
	// o is a reference into bundle.Publish, so every option set through o is also what
	// publishBundle later sees.
	tools::SPublishOptions& o = bundle.Publish;
	for (int i = 1; i < argc; ++i)
	{
		const std::string a = argv[i];
		// Takes the next argument as this option's value by advancing i, so the loop skips it;
		// with no argument left the program exits with status 2.
		auto value = [&](const char* what) -> const char* {
			if (i + 1 >= argc)
			{
				std::fprintf(stderr, "vantorix-publish: %s needs a value\n", what);
				std::exit(2);
			}
			return argv[++i];
		};
		// Exits with status 2 on a bad number. Each caller's bounds fit its target type (driver
		// 0..5 in s8, bits up to 32 in u8), so the casts below keep the value.
		auto number = [&](const char* what, long long min, long long max) -> long long {
			long long v = 0;
			const char* text = value(what);
			if (!parseNumber(text, min, max, v))
			{
				std::fprintf(stderr, "vantorix-publish: %s must be a number from %lld to %lld, not \"%s\"\n", what, min,
				             max, text);
				std::exit(2);
			}
			return v;
		};
		// A repeated option overwrites the earlier value; the two flag options are ORed in, so
		// repeating them changes nothing.
		if (a == "--player")
			o.playerPath = value("--player");
		else if (a == "--document")
			o.documentPath = value("--document");
		else if (a == "-o" || a == "--output")
			o.outputPath = value("-o");
		else if (a == "--bundle")
			bundle.Folder = value("--bundle");
		else if (a == "--archive")
			bundle.Archive = value("--archive");
		else if (a == "--force")
			bundle.Force = true;
		else if (a == "--width")
			o.trailer.width = static_cast<s32>(number("--width", 1, 65535));
		else if (a == "--height")
			o.trailer.height = static_cast<s32>(number("--height", 1, 65535));
		else if (a == "--fullscreen")
			o.trailer.fullscreen = true;
		else if (a == "--driver")
			o.trailer.driverType = static_cast<s8>(number("--driver", 0, 5));
		else if (a == "--stencil")
			o.trailer.stencil = true;
		else if (a == "--vsync")
			o.trailer.vsync = true;
		else if (a == "--anti-alias")
			o.trailer.antiAlias = true;
		else if (a == "--depth-bits")
			o.trailer.depthBits = static_cast<u8>(number("--depth-bits", 0, 32));
		else if (a == "--color-bits")
			o.trailer.colorBits = static_cast<u8>(number("--color-bits", 8, 32));
		else if (a == "--loading-color")
			o.trailer.loadingColor = static_cast<u32>(number("--loading-color", 0, 0xFFFFFFFFLL));
		else if (a == "--loading-text")
			o.trailer.loadingText = value("--loading-text");
		else if (a == "--desktop-resolution")
			o.trailer.flags |= app::TRAILER_FLAG_DESKTOP_RESOLUTION;
		else if (a == "--head-mounted-display")
			o.trailer.flags |= app::TRAILER_FLAG_HEAD_MOUNTED_DISPLAY;
		else if (a == "-h" || a == "--help")
		{
			usage();
			return 0;
		}
		else
		{
			std::fprintf(stderr, "vantorix-publish: unknown option \"%s\"\n", a.c_str());
			usage();
			return 2;
		}
	}
	// The player, the document and at least one output (-o, --bundle or --archive) are all
	// required.
	if (o.playerPath.empty() || o.documentPath.empty() ||
	    (o.outputPath.empty() && bundle.Folder.empty() && bundle.Archive.empty()))
	{
		usage();
		return 2;
	}
	// This only warns: the text is kept as given and publishing goes on.
	if (o.trailer.loadingText.size() > app::PLAYER_TRAILER_TEXT_SIZE - 1)
		std::fprintf(stderr, "vantorix-publish: warning: the loading text is cut to %u bytes\n",
		             app::PLAYER_TRAILER_TEXT_SIZE - 1);

	std::string error;
	// The single executable is made first; if it fails the program returns 1 and no bundle is
	// attempted.
	if (!o.outputPath.empty())
	{
		if (!tools::publish(o, error))
		{
			std::fprintf(stderr, "vantorix-publish: %s\n", error.c_str());
			return 1;
		}
		std::printf("published %s\n", o.outputPath.c_str());
	}
	// With only -o given, the work is done here.
	if (bundle.Folder.empty() && bundle.Archive.empty())
		return 0;
	tools::SBundleResult result;
	// Runs when --bundle, --archive or both are given; an archive alone is accepted with no bundle
	// folder named.
	if (!tools::publishBundle(bundle, result, error))
	{
		std::fprintf(stderr, "vantorix-publish: %s\n", error.c_str());
		return 1;
	}
	// Stays empty when only --archive was given, so the message names no folder.
	const std::string where = bundle.Folder.empty() ? "" : " " + bundle.Folder;
	std::printf("published bundle%s: %s (%llu bytes), %s, %zu libraries in lib/; %llu bytes in all\n", where.c_str(),
	            result.ExecutableName.c_str(), static_cast<unsigned long long>(result.ExecutableBytes),
	            result.DesktopEntryName.c_str(), result.Libraries.size(),
	            static_cast<unsigned long long>(result.TotalBytes));
	// ArchiveBytes is printed only when an archive was asked for.
	if (!bundle.Archive.empty())
		std::printf("published archive %s (%llu bytes)\n", bundle.Archive.c_str(),
		            static_cast<unsigned long long>(result.ArchiveBytes));
	return 0;
}
